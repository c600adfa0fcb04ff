// vexaquz-cli moves "<FEN>": the legal moves of the side to move by the board rules.
#include <algorithm>
#include <cstdio>
#include <string>

#include "board/BoardPerft.h"
#include "board/GamePlayManager.h"
#include "cli/Cli.h"

namespace vexaquz::cli {
namespace {

// Prints one move per line on standard output. A position without moves is still a success: the
// list is empty, the reason goes to standard error and the exit code is 0.
int RunMoves(const CliArgs& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vexaquz-cli moves \"<FEN>\"\n");
        return 2;
    }
    std::string error;
    const auto position = SfsBoardFEN::ParseStrict(args[0], error);
    // The manager keeps static state such as myPlayer, so it is reset before the board is built.
    GamePlayManager::ResetStatics();
    GamePlayManager board;
    // The short circuit keeps *position from being read after a failed parse; either failure
    // leaves its text in error.
    if (!position || !board.PlaceBoard(*position, &error)) {
        std::fprintf(stderr, "vexaquz-cli moves: bad position: %s\n", error.c_str());
        return 2;
    }
    std::vector<std::string> lines;
    for (const BoardMove& move : LegalMoves(board))
        lines.push_back(move.ToIccs());
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    if (lines.empty()) {
        // chessKing belongs to myPlayer and chessEnemyKing to the other side, so this picks the
        // king of the side to move.
        ChessKing* king =
            board.playerTurn == GamePlayManager::myPlayer ? board.chessKing : board.chessEnemyKing;
        std::fprintf(stderr, "no legal move: %s\n", king->IsCheckmate() ? "checkmate" : "stalemate");
    }
    return 0;
}

}  // namespace

VX_CLI_COMMAND("moves", "moves \"<FEN>\"", "legal moves of the side to move (ICCS, sorted)", RunMoves);

}  // namespace vexaquz::cli
