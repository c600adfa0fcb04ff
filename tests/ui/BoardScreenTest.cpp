// The board screen headless: the opening position in the built-in style, a cannon selected
// and moved, a capture reaching the tray, a horse hint arrow and full trays, with a
// screenshot at each stage (under $VX_TEST_OUTPUT_DIR: board_0_cue.png ... board_6_trays.png).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/GamePlayManager.h"
#include "board/view/BuiltinChessStyles.h"
#include "board/view/ChessBootyNode.h"
#include "board/view/ChessLessonArrow.h"
#include "board/view/ChessNode.h"
#include "board/view/GamePlayBoardView.h"
#include "board/view/StateAnimator.h"
#include "board/view/TableItemNode.h"
#include "platform/HeadlessApp.h"
#include "ui_kit/NxObjectPoolManager.h"

namespace vexaquz {
namespace {

constexpr const char* SERIF_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";
constexpr const char* START_FEN = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

// The puzzle session's part of a tap: book a capture and play the move.
class PlayingPuzzle : public PuzzleMoveListener {
public:
    explicit PlayingPuzzle(GamePlayManager& board) : board_(board) {}
    void PuzzleMoveChess(TableItem& from, TableItem& to) override {
        ++moves;
        board_.PlayTappedMove(from, to);
    }
    int moves = 0;

private:
    GamePlayManager& board_;
};

class BoardScreenTest : public ::testing::Test {
protected:
    BoardScreenTest() {
        GamePlayManager::ResetStatics();
        // Piece glyphs in a bold serif Traditional Chinese face.
        app.Fonts().RegisterFont(BuiltinChessStyles::GLYPH_FONT, SERIF_CJK_BOLD, 3, false);
        app.Fonts().RegisterFont(BuiltinChessStyles::GLYPH_FONT, SERIF_CJK_BOLD, 3, true);
        app.Fonts().SetFallbacks(BuiltinChessStyles::GLYPH_FONT, {"cjk"});
        styles = std::make_unique<BuiltinChessStyles>(&app.GetRenderer(), &app.Text());
        view = &app.Scene().Add<GamePlayBoardView>(
            BoardViewContext{app.GetScheduler(), app.GetTweens(), *styles, &app.GetRenderer()});
        puzzle = std::make_unique<PlayingPuzzle>(board());
        board().puzzleMove = puzzle.get();
        board().scheduler = &app.GetScheduler();
        view->LoadChessResource(BuiltinChessStyles::BOARD_DEFAULT, BuiltinChessStyles::BACKGROUND_DEFAULT);
    }
    ~BoardScreenTest() override { GamePlayManager::ResetStatics(); }

    GamePlayManager& board() { return view->Board(); }
    TableItem& At(const char* point) { return *board().GetTableItem(point[0] - 'a', point[1] - '0'); }
    TableItemNode& Node(const char* point) { return view->PointNode(At(point)); }
    void Tap(const char* point) { app.TapNode(Node(point)); }
    void Shot(const std::string& name) {
        app.Step();
        EXPECT_TRUE(app.SavePng(vx::HeadlessApp::OutputPath(name))) << name;
    }
    // The on-screen colour at a board point's centre (offset in units).
    vx::Color PixelAt(const char* point, vx::Vec2 offset = {}) {
        const vx::Vec2 p = Node(point).LocalToWorld(offset);
        return app.Capture().At(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    vx::HeadlessApp app;
    std::unique_ptr<BuiltinChessStyles> styles;
    GamePlayBoardView* view = nullptr;
    std::unique_ptr<PlayingPuzzle> puzzle;
};

TEST_F(BoardScreenTest, CannonMoveCaptureAndHintArrow) {
    ASSERT_TRUE(board().PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(START_FEN), false, true));
    board().StartBattle();
    board().ShowAllChessText();
    app.StepSeconds(0.5);
    EXPECT_TRUE(view->stateAnimator->ActiveInHierarchy());
    Shot("board_0_cue.png");
    app.StepSeconds(1.5);  // the start cue has gone
    EXPECT_FALSE(view->stateAnimator->ActiveInHierarchy());
    Shot("board_1_start.png");
    // Red's chariot on a0 shows a red glyph on an ivory face.
    const vx::Color face = PixelAt("a0", {12, 14});
    EXPECT_GT(face.r, 200);
    EXPECT_GT(face.g, 150);

    // Select the cannon on h2: its targets are marked, the capture of h9 too.
    Tap("h2");
    EXPECT_EQ(board().itemLastSelected, &At("h2"));
    for (const char* target : {"h1", "h3", "h6", "e2", "c2", "i2"})
        EXPECT_TRUE(Node(target).imgCanMove->ActiveSelf()) << target;
    EXPECT_TRUE(Node("h9").imgAttack->ActiveSelf());
    EXPECT_TRUE(Node("h2").imgSelected->ActiveSelf());
    EXPECT_FALSE(Node("g2").imgAttack->ActiveSelf());
    ChessNode& cannon = view->PieceNode(*At("h2").chess);
    EXPECT_EQ(cannon.Parent(), &view->TopLayer());
    app.StepSeconds(0.3);
    Shot("board_2_selected.png");

    // Move it to e2: it glides for t = 0.18 + 0.00015463917 * 228 s, then lands on e2.
    Tap("e2");
    ASSERT_EQ(puzzle->moves, 1);
    ChessBase& moved = *At("e2").chess;
    EXPECT_TRUE(moved.isMoving);
    const double t = ChessBase::MoveDuration(3 * 76);
    EXPECT_NEAR(moved.moveDuration, t, 1e-6);
    app.StepSeconds(t - 0.06);
    EXPECT_TRUE(moved.isMoving);
    app.StepSeconds(0.1);
    EXPECT_FALSE(moved.isMoving);
    app.StepSeconds(0.2);
    EXPECT_EQ(cannon.Parent(), &Node("e2"));
    EXPECT_TRUE(Node("h2").imgLastMoveDot->ActiveSelf());
    EXPECT_TRUE(Node("e2").imgLastMove->ActiveSelf());
    EXPECT_EQ(board().GetFENFromBoard(), "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b");
    Shot("board_3_moved.png");

    // The engine answers with a horse; the central cannon takes the soldier on e6.
    ASSERT_TRUE(board().PuzzleAIMoveChess(SfsMove("h9g7")));
    app.StepSeconds(0.6);
    Tap("e2");
    Tap("e6");
    ASSERT_EQ(puzzle->moves, 2);
    EXPECT_TRUE(board().chessBooties.empty());  // booked when the move arrives
    app.StepSeconds(0.6);
    ASSERT_EQ(board().chessBooties.size(), 1u);
    const ChessBooty& booty = *board().chessBooties[0];
    EXPECT_EQ(booty.type, ChessType::SOLDIER);
    EXPECT_EQ(booty.player, ChessPlayer::BLACK);
    auto* entry = dynamic_cast<ChessBootyNode*>(booty.view);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Parent(), view->goMyBooty);
    EXPECT_TRUE(entry->ActiveInHierarchy());
    EXPECT_FALSE(entry->goNumber->ActiveSelf());
    ASSERT_TRUE(board().PuzzleAIMoveChess(SfsMove("g6g5")));
    app.StepSeconds(0.6);
    Shot("board_4_capture.png");

    // A hint: Red's horse from b0 to c2, drawn with the bent arrow, no number, no button.
    NxSdk::NxObjectPoolManager& arrows =
        view->ArrowLayer().Add<NxSdk::NxObjectPoolManager>("arrowPool", "arrow", view->ArrowTemplate());
    auto* arrow = arrows.BorrowObject<ChessLessonArrow>(&view->ArrowLayer());
    ASSERT_NE(arrow, nullptr);
    arrow->LoadArrow(1, 0, 2, 2, true, -9, false, ChessArrowAction::PUZZLE);
    EXPECT_EQ(arrow->tranArrow, arrow->goArrows[0]);
    EXPECT_EQ(arrow->tranArrow->Scale(), (vx::Vec2{-1, 1}));
    EXPECT_FALSE(arrow->tranNumber->ActiveSelf());
    EXPECT_FALSE(arrow->goButtons[0]->ActiveInHierarchy());
    Shot("board_5_hint.png");
    // The arrow's picture covers the horse's leg point b1.
    const vx::Color leg = PixelAt("b1");
    EXPECT_GT(leg.r, 200);
    EXPECT_LT(leg.b, 120);

    // Full trays: each row shows its six oldest kinds from its own end, then the marker.
    for (const char* code : {"ROOK", "KNIGHT", "BISHOP", "GUARD", "CANNON", "PAWN", "KING"}) {
        board().AddBooty({0, 0, true, false, code}, false);
        board().AddBooty({0, 0, false, false, code}, false);
    }
    board().AddBooty({0, 0, true, false, "ROOK"}, false);
    EXPECT_TRUE(view->goMyBootyNone->ActiveInHierarchy());
    EXPECT_TRUE(view->goEnemyBootyNone->ActiveInHierarchy());
    Shot("board_6_trays.png");
}

}  // namespace
}  // namespace vexaquz
