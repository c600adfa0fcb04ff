// Analysis engine benchmarks: perft speed, the fixed search workload, the time to answer
// mate puzzles by mate length (the game's query: depth 10, 1.5 s cap), and the wall time of a
// whole `vexaquz-cli bestmove` process (start-up included; the target is under 10 ms).
//   analysis_bench --benchmark_filter=Perft      perft(5) of the start position
//   analysis_bench --benchmark_filter=MateIn     time to the fastest mate per length (1..7
//                                                from puzzles.json, 8..12 from puzzles-long.json)
//   analysis_bench --benchmark_filter=Cli        vexaquz-cli bestmove of a mate in 1
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/Bench.h"
#include "analysis/Engine.h"
#include "analysis/MoveGen.h"
#include "analysis/Puzzles.h"

using namespace vexaquz::analysis;

static void BM_PerftStart(benchmark::State& state) {
    Position pos;
    pos.SetFen(Position::START_FEN, nullptr);
    std::uint64_t nodes = 0;
    for (auto _ : state)
        nodes += Perft(pos, int(state.range(0)));
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftStart)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

static void BM_SearchBench(benchmark::State& state) {
    std::uint64_t nodes = 0;
    for (auto _ : state)
        nodes = RunBench(int(state.range(0))).nodes;
    state.counters["signature"] = double(nodes);
    state.counters["nodes/s"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsRate | benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SearchBench)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(1);

// Answers every catalogue puzzle of the length once; reports median and max answer time.
static void BM_MateIn(benchmark::State& state) {
    std::vector<PuzzleRecord> records, selected;
    std::string path = VX_SOURCE_DATA_DIR;
    path += state.range(0) >= 8 ? "/puzzles/puzzles-long.json" : "/puzzles/puzzles.json";
    LoadPuzzles(path, records, nullptr);
    for (const PuzzleRecord& r : records)
        if (r.mate_in == state.range(0)) selected.push_back(r);
    Engine engine(16);
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (const PuzzleRecord& r : selected)
            ms.push_back(engine.BestMove(r.fen, 10, 1.5).search.seconds * 1000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["puzzles"] = double(ms.size());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
}
BENCHMARK(BM_MateIn)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->Iterations(1);

// One `vexaquz-cli bestmove` process of a mate in 1, from spawn to exit (output discarded).
static void BM_CliBestmoveMateIn1(benchmark::State& state) {
    const std::vector<std::string> words = {VX_CLI_PATH, "bestmove",
                                            "2ba1kb2/4P4/3R1a3/9/9/5R3/9/3K1A3/9/3A5 w"};
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start vexaquz-cli");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("vexaquz-cli bestmove failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_CliBestmoveMateIn1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

BENCHMARK_MAIN();
