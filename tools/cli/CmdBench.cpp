// vexaquz-cli bench [depth]: the fixed search workload; prints nodes, signature and nodes/s.
// The signature is the node count of the main search to `depth` plus the mate search's.
#include <cstdio>
#include <string>

#include "analysis/Bench.h"
#include "cli/Cli.h"

namespace {

int RunBenchCommand(const vexaquz::cli::CliArgs& args) {
    int depth = 7;
    if (!args.empty()) {
        try {
            depth = std::stoi(args[0]);
        } catch (const std::exception&) {
            depth = 0;
        }
        if (depth < 1 || depth > 20) {
            std::fprintf(stderr, "usage: vexaquz-cli bench [depth 1..20]\n");
            return 2;
        }
    }
    const vexaquz::analysis::BenchResult r = vexaquz::analysis::RunBench(depth);
    std::printf("positions %d depth %d\nnodes %llu\nsignature %llu\ntime %.3f s\nnps %.0f\n", r.positions,
                depth, (unsigned long long)r.nodes, (unsigned long long)r.nodes, r.seconds,
                r.seconds > 0 ? double(r.nodes) / r.seconds : 0.0);
    return 0;
}

}  // namespace

VX_CLI_COMMAND("bench", "bench [depth]", "fixed search workload: nodes, signature, nodes/s", RunBenchCommand);
