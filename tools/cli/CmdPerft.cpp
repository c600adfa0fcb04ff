// vexaquz-cli perft "<FEN>" N [--divide] [--engine]: leaf nodes of the move tree by the board
// rules, or with --engine by the analysis engine's own move generator (time and nodes/s on stderr).
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "analysis/MoveGen.h"
#include "board/BoardPerft.h"
#include "board/GamePlayManager.h"
#include "cli/Cli.h"

namespace vexaquz::cli {
namespace {

// Counts move tree leaves in one of two ways: RunPerft plays the moves on the game's board,
// RunEnginePerft on the analysis engine's position. ParseOptions runs first and picks the path,
// and MAX_DEPTH bounds the depth for both. Each path prints its count on stdout in the same
// layout, so two runs can be compared line by line, and with a divided count a mismatch narrows
// down to one root move. Bad usage or a bad position returns 2.
constexpr int MAX_DEPTH = 8;

struct PerftOptions {
    std::string fen;
    int depth = -1;
    bool divide = false;  // one line per root move with its own count
    bool engine = false;  // count with the analysis engine's generator instead
};

bool ParseDepth(const std::string& text, int& depth) {
    // At most two digits reach stoi, so it can neither throw nor overflow; "08" passes as 8, while
    // "-1", "9" and "100" are refused.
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
        } else if (arg == "--engine") {
            options.engine = true;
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

int RunEnginePerft(const PerftOptions& options) {
    namespace an = vexaquz::analysis;
    an::Position pos;
    std::string error;
    // Validate runs only once SetFen has succeeded. Its text lands in error, and an empty text
    // means the position is usable.
    if (!pos.SetFen(options.fen, &error) || !(error = pos.Validate()).empty()) {
        std::fprintf(stderr, "vexaquz-cli perft: bad position: %s\n", error.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t total = 0;
    // Depth 0 has no root moves to list and would pass -1 down to Perft, so it takes the plain
    // count even with --divide.
    if (options.divide && options.depth > 0) {
        an::MoveList moves;
        an::GenerateLegal(pos, an::GenType::ALL, moves);
        std::vector<std::pair<std::string, std::uint64_t>> lines;
        for (an::Move m : moves) {
            an::StateInfo st;
            pos.DoMove(m, st);
            // The root move itself uses up one ply: at depth 3 each line holds the leaves 2 plies
            // below its move, and the lines add up to the total.
            lines.emplace_back(an::MoveToString(m), an::Perft(pos, options.depth - 1));
            pos.UndoMove(m, st);
            total += lines.back().second;
        }
        // Sorting by move text makes the listing independent of the order in which the generator
        // yields moves.
        std::sort(lines.begin(), lines.end());
        for (const auto& [iccs, nodes] : lines)
            std::printf("%s %" PRIu64 "\n", iccs.c_str(), nodes);
    } else {
        total = an::Perft(pos, options.depth);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%" PRIu64 "\n", total);
    // Timing goes to stderr so that stdout holds nothing that changes between runs.
    std::fprintf(stderr, "time %.3f s, %.0f nodes/s\n", seconds, seconds > 0 ? double(total) / seconds : 0.0);
    return 0;
}

int RunPerft(const CliArgs& args) {
    PerftOptions options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        std::fprintf(stderr,
                     "vexaquz-cli perft: %s\nusage: vexaquz-cli perft \"<FEN>\" N [--divide] [--engine]\n",
                     error.c_str());
        return 2;
    }
    if (options.engine) return RunEnginePerft(options);
    const auto position = SfsBoardFEN::ParseStrict(options.fen, error);
    // The board class keeps static state, which is reset before this run's board is built and
    // filled.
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
            // The record undoes the move before the next root move is played, so each one starts
            // from the same position.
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

VX_CLI_COMMAND("perft", "perft \"<FEN>\" N [--divide] [--engine]",
               "count leaf nodes of the board rules' move tree", RunPerft);

}  // namespace vexaquz::cli
