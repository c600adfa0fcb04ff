// vexaquz-cli bestmove "<FEN>" [depth] [--time SECONDS]: one query of the analysis engine,
// printed as the service would answer it, with the search figures.
#include <cstdio>
#include <string>

#include "analysis/Engine.h"
#include "cli/Cli.h"

namespace {

// The first plain word is the FEN and a later one sets the depth, so the last number given wins;
// --time may stand anywhere among them. One engine query follows. Bad arguments and any answer
// whose status is not 200 both exit with 2, so a script can read 0 as "a move was printed".
int RunBestmove(const vexaquz::cli::CliArgs& args) {
    using namespace vexaquz::analysis;
    std::string fen;
    int depth = 10;
    double cap = 1.5;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            // The value is consumed by advancing i. In "FEN --time" with nothing after it, the
            // word falls through to the depth branch, where stoi throws and the command exits with
            // 2.
            if (args[i] == "--time" && i + 1 < args.size())
                cap = std::stod(args[++i]);
            else if (fen.empty())
                fen = args[i];
            else
                depth = std::stoi(args[i]);
        }
    } catch (const std::exception&) {
        std::fprintf(stderr, "bestmove: depth and --time must be numbers\n");
        return 2;
    }
    if (fen.empty()) {
        std::fprintf(stderr, "usage: vexaquz-cli bestmove \"<FEN>\" [depth] [--time SECONDS]\n");
        return 2;
    }
    Engine engine;
    const EngineAnswer answer = engine.BestMove(fen, depth, cap);
    if (answer.statusCode != 200) {
        std::fprintf(stderr, "bestmove: %s\n", answer.message.c_str());
        return 2;
    }
    const SearchResult& s = answer.search;
    std::string pv;
    // The parentheses are needed because + binds tighter than ?:.
    for (Move m : s.pv)
        pv += (pv.empty() ? "" : " ") + MoveToString(m);
    std::printf("bestmove %s\n", answer.bestMove.c_str());
    // Zero means the score is no mate score, and it is then printed as centipawns.
    const int mate = MateInMoves(s.score);
    if (mate)
        std::printf("score mate %d%s\n", mate,
                    s.mateProven ? "" : " (longer/shorter lines beyond the horizon)");
    else
        std::printf("score cp %d\n", s.score);
    std::printf("depth %d nodes %llu time %.3f s nps %.0f\npv %s\n", s.depth, (unsigned long long)s.nodes,
                s.seconds, s.seconds > 0 ? double(s.nodes) / s.seconds : 0.0, pv.c_str());
    return 0;
}

}  // namespace

VX_CLI_COMMAND("bestmove", "bestmove \"<FEN>\" [depth] [--time S]", "best move of the analysis engine",
               RunBestmove);
