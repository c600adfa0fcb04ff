// vexaquz-cli perft "<FEN>" N [--divide]: leaf nodes of the move tree by the board rules.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/BoardPerft.h"
#include "board/GamePlayManager.h"
#include "cli/Cli.h"

namespace vexaquz::cli {
namespace {

constexpr int MAX_DEPTH = 8;

struct PerftOptions {
    std::string fen;
    int depth = -1;
    bool divide = false;  // one line per root move with its own count
};

bool ParseDepth(const std::string& text, int& depth) {
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
    depth = std::stoi(text);
    return depth >= 0 && depth <= MAX_DEPTH;
}

// Positional: FEN then depth; flags anywhere.
bool ParseOptions(const CliArgs& args, PerftOptions& options, std::string& error) {
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        if (arg == "--divide") {
            options.divide = true;
        } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        error = "expected a FEN and a depth";
        return false;
    }
    options.fen = positional[0];
    if (!ParseDepth(positional[1], options.depth)) {
        error = "depth must be a number from 0 to " + std::to_string(MAX_DEPTH);
        return false;
    }
    return true;
}

int RunPerft(const CliArgs& args) {
    PerftOptions options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        std::fprintf(stderr, "vexaquz-cli perft: %s\nusage: vexaquz-cli perft \"<FEN>\" N [--divide]\n",
                     error.c_str());
        return 2;
    }
    const auto position = SfsBoardFEN::ParseStrict(options.fen, error);
    GamePlayManager::ResetStatics();
    GamePlayManager board;
    if (!position || !board.PlaceBoard(*position, &error)) {
        std::fprintf(stderr, "vexaquz-cli perft: bad position: %s\n", error.c_str());
        return 2;
    }
    if (options.divide && options.depth > 0) {
        std::vector<std::pair<std::string, std::uint64_t>> lines;
        std::uint64_t total = 0;
        for (const BoardMove& move : LegalMoves(board)) {
            const BoardMoveRecord record = board.ApplyMove(*move.from, *move.to);
            const std::uint64_t nodes = Perft(board, options.depth - 1);
            board.RevertMove(record);
            lines.emplace_back(move.ToIccs(), nodes);
            total += nodes;
        }
        std::sort(lines.begin(), lines.end());
        for (const auto& [iccs, nodes] : lines)
            std::printf("%s %" PRIu64 "\n", iccs.c_str(), nodes);
        std::printf("%" PRIu64 "\n", total);
        return 0;
    }
    std::printf("%" PRIu64 "\n", Perft(board, options.depth));
    return 0;
}

}  // namespace

VX_CLI_COMMAND("perft", "perft \"<FEN>\" N [--divide]", "count leaf nodes of the board rules' move tree",
               RunPerft);

}  // namespace vexaquz::cli
