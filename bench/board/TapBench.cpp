// A tap on a piece as the player makes it: the previous selection lets go, the tapped piece
// builds its targets for a new turn and marks them. Without a display (the rules' part) and
// with the board's display on the scene graph (markers, lift into the top layer, clip).
#include <benchmark/benchmark.h>

#include "board/GamePlayManager.h"
#include "board/view/GamePlayBoardView.h"
#include "board/view/TableItemNode.h"
#include "runtime/MainLoop.h"
#include "runtime/VirtualClock.h"

namespace {

using namespace vexaquz;

constexpr const char* START_FEN = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
constexpr const char* MIDDLEGAME = "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w";

// Styles without pictures: the display's work without a renderer.
class NoStyles : public ChessStyleCatalog {
public:
    void LoadChessResource(const std::string&, ChessLoaded) override {}
    void LoadBackgroundResource(const std::string&, BackgroundLoaded) override {}
    std::shared_ptr<const ChessTextResource> GetChessTextName(const std::string&) override { return nullptr; }
};

struct Position {
    const char* fen;
    BoardPos a, b;  // two own pieces tapped in turn
};
// The opening (cannons h2 and b2) and a middlegame (chariot f3 and cannon d2).
constexpr Position POSITIONS[] = {{START_FEN, {7, 2}, {1, 2}}, {MIDDLEGAME, {5, 3}, {3, 2}}};

void Prepare(GamePlayManager& board, const Position& position) {
    board.PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(position.fen), true, false);
}

// Alternates between two own pieces, each tap on a new turn so the targets are built again.
void TapLoop(benchmark::State& state, GamePlayManager& board, TableItem& a, TableItem& b, vx::MainLoop* loop,
             vx::VirtualClock* clock) {
    int64_t taps = 0;
    for (auto _ : state) {
        ++GamePlayManager::currentTurn;
        board.SelectTableItem((taps & 1) ? b : a);
        if (loop && (++taps & 31) == 0) {
            clock->Advance(loop->FrameInterval());
            loop->Frame();
        } else if (!loop) {
            ++taps;
        }
    }
    const TableItem* selected = board.itemLastSelected;
    state.counters["targets"] =
        selected && selected->chess ? static_cast<double>(selected->chess->itemCanMoves.size()) : -1;
}

void BM_TapRules(benchmark::State& state) {
    GamePlayManager::ResetStatics();
    GamePlayManager board;
    const Position& p = POSITIONS[state.range(0)];
    Prepare(board, p);
    TapLoop(state, board, *board.GetTableItem(p.a.x, p.a.y), *board.GetTableItem(p.b.x, p.b.y), nullptr,
            nullptr);
}
BENCHMARK(BM_TapRules)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TapWithDisplay(benchmark::State& state) {
    GamePlayManager::ResetStatics();
    vx::VirtualClock clock;
    vx::MainLoop loop(clock);
    NoStyles styles;
    auto& view = loop.GetStage().Scene().Add<GamePlayBoardView>(
        BoardViewContext{loop.GetScheduler(), loop.GetTweens(), styles, nullptr});
    GamePlayManager& board = view.Board();
    const Position& p = POSITIONS[state.range(0)];
    Prepare(board, p);
    TapLoop(state, board, *board.GetTableItem(p.a.x, p.a.y), *board.GetTableItem(p.b.x, p.b.y), &loop,
            &clock);
}
BENCHMARK(BM_TapWithDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
