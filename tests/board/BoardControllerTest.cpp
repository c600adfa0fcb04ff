// The board controller: taps and selection, markers, moves handed to the puzzle session,
// turn flags, state cues and their sounds.
#include <gtest/gtest.h>

#include "ControllerTestUtil.h"

namespace vexaquz::test {
namespace {

using M = TableMarkers;

TEST_F(ControllerTest, TapsDoNothingUntilPlayRunsAndWhileItIsNotThePlayersTurn) {
    ASSERT_TRUE(board.PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(START_FEN), false, true));
    Tap("h2");
    EXPECT_EQ(board.itemLastSelected, nullptr);
    EXPECT_EQ(Marked(&M::selected), "");

    board.StartBattle();
    GamePlayManager::isMyTurn = false;
    Tap("h2");
    EXPECT_EQ(board.itemLastSelected, nullptr);
    EXPECT_EQ(sounds.Count("buttonclick_1"), 0);
}

TEST_F(ControllerTest, SelectingAPieceMarksItsTargetsAndCaptures) {
    StartPuzzle(START_FEN);
    Tap("h2");
    ASSERT_EQ(board.itemLastSelected, At("h2"));
    EXPECT_EQ(Marked(&M::selected), "h2");
    EXPECT_EQ(Marked(&M::canMove), Targets("h2"));
    EXPECT_EQ(Marked(&M::canMove), "c2 d2 e2 f2 g2 h1 h3 h4 h5 h6 h9 i2");
    EXPECT_EQ(Marked(&M::attack), "h9");  // over the cannon on h7
    EXPECT_EQ(PieceAt("h2")->animState, "Selected");
    EXPECT_EQ(sounds.Count("buttonclick_1"), 1);
}

TEST_F(ControllerTest, TapRulesForTheSelection) {
    StartPuzzle(START_FEN);
    // An opposing piece with nothing selected: nothing.
    Tap("h9");
    EXPECT_EQ(board.itemLastSelected, nullptr);

    // The selected piece again: unselected, markers gone.
    Tap("h2");
    Tap("h2");
    EXPECT_EQ(board.itemLastSelected, nullptr);
    EXPECT_EQ(Marked(&M::selected) + Marked(&M::canMove), "");
    EXPECT_EQ(PieceAt("h2")->animState, "UnSelected");

    // Another own piece switches the selection.
    Tap("h2");
    Tap("b0");
    EXPECT_EQ(board.itemLastSelected, At("b0"));
    EXPECT_EQ(Marked(&M::selected), "b0");
    EXPECT_EQ(Marked(&M::canMove), "a2 c2");
    EXPECT_EQ(PieceAt("h2")->animState, "UnSelected");

    // An empty point or an opposing piece out of reach keeps the selection; nothing moves.
    Tap("e5");
    Tap("a9");
    EXPECT_EQ(board.itemLastSelected, At("b0"));
    EXPECT_TRUE(puzzle.moves.empty());
    EXPECT_TRUE(GamePlayManager::isMyTurn);
}

TEST_F(ControllerTest, ALegalTapHandsTheMoveOverAndFlipsTheTurn) {
    StartPuzzle(START_FEN);
    Tap("h2");
    Tap("e2");
    ASSERT_EQ(puzzle.moves, std::vector<std::string>{"h2e2"});
    EXPECT_FALSE(GamePlayManager::isMyTurn);
    EXPECT_EQ(board.playerTurn, ChessPlayer::BLACK);
    EXPECT_EQ(GamePlayManager::currentTurn, 2);
    EXPECT_EQ(board.itemLastSelected, nullptr);
    EXPECT_EQ(board.chessLastMove, PieceAt("e2"));
    // Last move: a dot on the emptied start, a frame on the occupied end; nothing else.
    EXPECT_EQ(Marked(&M::lastMoveDot), "h2");
    EXPECT_EQ(Marked(&M::lastMove), "e2");
    EXPECT_EQ(Marked(&M::canMove) + Marked(&M::selected), "");
    EXPECT_EQ(sounds.Count("move_slide"), 1);
    EXPECT_EQ(sounds.Count("move_place"), 1);
    // Further taps wait for the reply.
    Tap("b2");
    EXPECT_EQ(board.itemLastSelected, nullptr);
    Check();
}

TEST_F(ControllerTest, TappingTheOpposingPieceCapturesOnlyWhenItIsATarget) {
    StartPuzzle(START_FEN);
    Tap("h2");
    Tap("h9");
    ASSERT_EQ(puzzle.moves, std::vector<std::string>{"h2h9"});
    EXPECT_EQ(PieceAt("h9")->type, ChessType::CANNON);
    EXPECT_EQ(sounds.Count("capture"), 1);
    ASSERT_EQ(board.chessBooties.size(), 1u);
    EXPECT_EQ(board.chessBooties[0]->type, ChessType::KNIGHT);
    Check();
}

TEST_F(ControllerTest, CaptureMarkerReplacesTheLastMoveFrameAndComesBackWithIt) {
    StartPuzzle("3k5/9/9/9/9/9/4p4/9/9/4RK3 b");
    // The engine's soldier steps within the chariot's reach: frame on e2, dot on e3.
    ASSERT_TRUE(board.PuzzleAIMoveChess(SfsMove("e3e2")));
    EXPECT_EQ(Marked(&M::lastMove), "e2");
    Tap("e0");
    EXPECT_EQ(Marked(&M::attack), "e2");
    EXPECT_EQ(Marked(&M::lastMove), "");
    // Letting go shows the last move again instead of the capture marker.
    Tap("e0");
    EXPECT_EQ(Marked(&M::attack), "");
    EXPECT_EQ(Marked(&M::lastMove), "e2");
    EXPECT_EQ(Marked(&M::lastMoveDot), "e3");
}

TEST_F(ControllerTest, ChecksAreMarkedAgainWhenTheSelectionLetsGo) {
    StartPuzzle("3k5/9/9/9/9/9/9/9/9/4K1r2 w");
    ASSERT_TRUE(board.chessKing->IsCheckmate());
    EXPECT_EQ(Marked(&M::attack), "e0");
    EXPECT_EQ(sounds.Count("checkmate"), 1);
    Tap("e0");
    Tap("e0");
    EXPECT_EQ(Marked(&M::attack), "e0");
}

TEST_F(ControllerTest, StartAndEndOfAGamePlayTheirCues) {
    class Screen : public GameOverListener {
    public:
        void ShowGameOver(bool isWin) override { results.push_back(isWin); }
        std::vector<bool> results;
    } screen;
    board.puzzleScreen = &screen;
    StartPuzzle(START_FEN);
    EXPECT_TRUE(GamePlayManager::isGameRuning);
    ASSERT_EQ(view.cues, std::vector<StateAnimKey>{StateAnimKey::START});
    EXPECT_EQ(sounds.Count("start"), 1);

    struct Case {
        bool isWin, isDraw;
        StateAnimKey cue;
        const char* sound;
    };
    for (const Case& c :
         {Case{true, false, StateAnimKey::WIN, "win"}, Case{false, false, StateAnimKey::LOSE, "lose"},
          Case{true, true, StateAnimKey::DRAW, "draw"}}) {
        GamePlayManager::isGameRuning = true;
        board.GameOver(c.isWin, c.isDraw);
        EXPECT_EQ(view.cues.back(), c.cue);
        EXPECT_EQ(sounds.sounds.back(), c.sound);
        EXPECT_FALSE(GamePlayManager::isGameRuning);
        EXPECT_EQ(screen.results.back(), c.isWin);
    }
    // Capture and check cues only sound.
    const size_t cues = view.cues.size();
    board.PlayStateAnim(StateAnimKey::ATTACK);
    board.Checkmate();
    EXPECT_EQ(view.cues.size(), cues);
    EXPECT_EQ(sounds.Count("capture"), 1);
    EXPECT_EQ(sounds.Count("checkmate"), 1);
}

TEST_F(ControllerTest, StartBattleLetsTheSelectionGoAndShowsTheOpposingCheck) {
    ASSERT_TRUE(board.PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN("4k4/9/9/9/9/9/9/9/9/3KR4 w"),
                                      false, true));
    GamePlayManager::isGameRuning = true;
    Tap("e0");
    GamePlayManager::isGameRuning = false;
    board.StartBattle();
    EXPECT_EQ(board.itemLastSelected, nullptr);
    EXPECT_EQ(PieceAt("e0")->animState, "Idle");
    // The chariot checks Black's general: its point is marked and the check cue sounds.
    EXPECT_EQ(Marked(&M::attack), "e9");
    EXPECT_EQ(sounds.Count("checkmate"), 1);
}

TEST_F(ControllerTest, AnimatedMoveArrivesAfterItsDurationAndTheNextMoveFinishesIt) {
    UseSlowViews();
    StartPuzzle("3k5/9/9/9/9/9/9/9/9/R3K4 w");
    Tap("a0");
    Tap("a8");
    ChessBase& rook = *PieceAt("a8");
    EXPECT_TRUE(rook.isMoving);
    EXPECT_NEAR(rook.moveDuration, 0.18 + 0.00015463917 * 800, 1e-9);
    EXPECT_EQ(sounds.Count("move_place"), 0);
    // The board state is final before the piece arrives on screen.
    EXPECT_EQ(board.GetFENFromBoard(), "3k5/R8/9/9/9/9/9/9/9/4K4 b");
    EXPECT_EQ(Marked(&M::lastMove), "");
    EXPECT_EQ(Marked(&M::lastMoveDot), "a0");
    SlowView(rook).Arrive();
    EXPECT_FALSE(rook.isMoving);
    EXPECT_EQ(sounds.Count("move_place"), 1);
    EXPECT_EQ(Marked(&M::lastMove), "a8");

    // The reply starts while it would still be moving: the first move arrives at once.
    StartPuzzle("3k5/9/9/9/9/9/9/9/9/R3K4 w");
    Tap("a0");
    Tap("a8");
    ASSERT_TRUE(board.PuzzleAIMoveChess(SfsMove("d9d8")));
    EXPECT_FALSE(PieceAt("a8")->isMoving);
    EXPECT_TRUE(PieceAt("d8")->isMoving);
    EXPECT_EQ(sounds.Count("move_place"), 2);
    // StopMove without completion drops the arrival.
    PieceAt("d8")->StopMove(false);
    EXPECT_FALSE(PieceAt("d8")->isMoving);
    EXPECT_EQ(Marked(&M::lastMove), "");
    Check();
}

}  // namespace
}  // namespace vexaquz::test
