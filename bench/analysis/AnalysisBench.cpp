// Analysis engine benchmarks: perft speed, the fixed search workload, and the time to answer
// mate puzzles by mate length (the game's query: depth 10, 1.5 s cap).
//   analysis_bench --benchmark_filter=Perft      perft(5) of the start position
//   analysis_bench --benchmark_filter=MateIn     time to the fastest mate per length
#include <benchmark/benchmark.h>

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
    LoadPuzzles(std::string(VX_SOURCE_DATA_DIR) + "/puzzles/puzzles.json", records, nullptr);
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
BENCHMARK(BM_MateIn)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
