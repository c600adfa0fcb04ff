// vexaquz-cli notation "<FEN>" MOVE | --parse "TEXT" [--system chinese|wxf|vi|iccs] [--simplified]:
// a legal move as text in one of the notations, or the ICCS move a text names.
#include <cstdio>
#include <string>

#include "board/BoardPerft.h"
#include "board/GamePlayManager.h"
#include "board/MoveNotation.h"
#include "cli/Cli.h"

namespace vexaquz::cli {
namespace {

constexpr const char* USAGE =
    "usage: vexaquz-cli notation \"<FEN>\" MOVE [--system chinese|wxf|vi|iccs] [--simplified]\n"
    "       vexaquz-cli notation \"<FEN>\" --parse \"TEXT\" [--system chinese|wxf|vi|iccs]\n";

// Both directions share the setup: the FEN is parsed and placed on a board, the board gives the
// legal moves, and MoveNotation::Parse picks one of them. With --parse the text is read in the
// chosen system and the move is printed with ToString; otherwise MOVE is read as ICCS and written
// in that system. Bad usage, a bad position and an unmatched move all exit with 2.
int RunNotation(const CliArgs& args) {
    // The comma operator prints the usage and then yields 2 as the return value.
    if (args.empty()) return std::fputs(USAGE, stderr), 2;
    std::string move, parse;
    bool parsing = false, simplified = false;
    NotationSystem system = NotationSystem::CHINESE;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--simplified") {
            simplified = true;
        } else if ((a == "--system" || a == "--parse") && i + 1 < args.size()) {
            const std::string& v = args[++i];
            if (a == "--parse") {
                // A flag apart from the text, so that --parse "" still counts as a request to
                // parse.
                parsing = true;
                parse = v;
            } else if (auto s = NotationSystemFromName(v)) {
                system = *s;
            } else {
                std::fprintf(stderr, "vexaquz-cli notation: unknown system '%s' (chinese, wxf, vi, iccs)\n",
                             v.c_str());
                return 2;
            }
        } else if (move.empty() && !parsing && a.rfind("--", 0) != 0) {
            move = a;
        } else {
            return std::fputs(USAGE, stderr), 2;
        }
    }
    // Exactly one of MOVE and --parse must be given. With neither, both sides are true; with both,
    // both are false; either way they are equal and the usage is shown.
    if (move.empty() == !parsing) return std::fputs(USAGE, stderr), 2;

    std::string error;
    const auto fen = SfsBoardFEN::ParseStrict(args[0], error);
    GamePlayManager::ResetStatics();
    GamePlayManager board;
    if (!fen || !board.PlaceBoard(*fen, &error)) {
        std::fprintf(stderr, "vexaquz-cli notation: bad position: %s\n", error.c_str());
        return 2;
    }
    // The board rules decide legality; the notation code is handed their result as a list of ICCS
    // moves.
    std::vector<SfsMove> legal;
    for (const BoardMove& m : LegalMoves(board))
        legal.emplace_back(m.ToIccs());
    const NotationPosition position = NotationPosition::FromFen(*fen);

    if (parsing) {
        const auto named = MoveNotation::Parse(position, parse, system, legal, error);
        if (!named) {
            std::fprintf(stderr, "vexaquz-cli notation: %s\n", error.c_str());
            return 2;
        }
        std::printf("%s\n", named->ToString().c_str());
        return 0;
    }
    std::string iccsError;
    // The typed move is ICCS whatever --system says; that option affects only the output here.
    const auto chosen = MoveNotation::Parse(position, move, NotationSystem::ICCS, legal, iccsError);
    if (!chosen) {
        std::fprintf(stderr, "vexaquz-cli notation: %s\n", iccsError.c_str());
        return 2;
    }
    // --simplified matters only on this path, as parsing returns earlier without using it.
    std::printf("%s\n", MoveNotation::Write(position, *chosen, system, {simplified}).c_str());
    return 0;
}

}  // namespace

VX_CLI_COMMAND("notation", "notation \"<FEN>\" MOVE | --parse TEXT [--system S] [--simplified]",
               "a move in Chinese, WXF, Vietnamese or ICCS notation, and back", RunNotation);

}  // namespace vexaquz::cli
