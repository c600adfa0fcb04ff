// Board rules costs: one side's legal moves with the general's scan, and perft.
#include <benchmark/benchmark.h>

#include "board/BoardPerft.h"
#include "board/GamePlayManager.h"

namespace {

using namespace vexaquz;

// Middlegame positions with most pieces still on the board.
constexpr const char* MIDDLEGAME[] = {
    "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN3NC1/9/R1BAKAB1R w",
    "2bakab2/9/2n1c1n2/p1p1p1p1p/9/2P3r2/P3P1P1P/1CN1C1N2/4R4/2BAKAB2 w",
    "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w",
};

// Everything a new turn costs the side to move: restrictions cleared, the general's scan,
// and every piece's lists built under them with the final safety test.
void BM_SideMovesWithScan(benchmark::State& state) {
    GamePlayManager::ResetStatics();
    GamePlayManager board;
    board.PlaceBoard(SfsBoardFEN::Parse(MIDDLEGAME[state.range(0)]));
    ChessKing& king = *board.chessKing;
    std::vector<BoardMove> moves;
    for (auto _ : state) {
        ++GamePlayManager::currentTurn;
        for (ChessBase* mate : king.chessTeammates)
            mate->Unlock();
        king.LoadTeammateLock();
        CollectLegalMoves(board, moves);
        benchmark::DoNotOptimize(moves.data());
    }
    state.counters["moves"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_SideMovesWithScan)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_PerftOpening(benchmark::State& state) {
    GamePlayManager::ResetStatics();
    GamePlayManager board;
    board.PlaceBoard(SfsBoardFEN::Parse("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w"));
    std::uint64_t nodes = 0;
    for (auto _ : state)
        nodes = Perft(board, static_cast<int>(state.range(0)));
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftOpening)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
