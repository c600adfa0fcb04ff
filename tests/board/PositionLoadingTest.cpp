// Placing positions, scripted moves (the engine's and the test bot's), the two-step capture
// booking into the tray and the face-down reveal.
#include <gtest/gtest.h>

#include "ControllerTestUtil.h"
#include "runtime/FrameTime.h"
#include "runtime/Scheduler.h"

namespace vexaquz::test {
namespace {

using M = TableMarkers;
using PositionLoadingTest = ControllerTest;

SfsBoardFEN Fen(const char* text) {
    return GamePlayManager::GetBoardPieceFromFEN(text);
}

TEST_F(PositionLoadingTest, NewPuzzleIsPlacedWithGlyphsHiddenAndWaitsForTheStart) {
    // A stale turn number, so that the 1 expected below can only come from the load.
    GamePlayManager::currentTurn = 7;
    ASSERT_TRUE(board.PuzzleLoadBoard(Fen(START_FEN), false, true));
    EXPECT_FALSE(GamePlayManager::isGameRuning);
    EXPECT_TRUE(GamePlayManager::isMyTurn);
    EXPECT_TRUE(board.isPuzzleChess);
    EXPECT_EQ(GamePlayManager::currentTurn, 1);
    EXPECT_EQ(board.playerTurn, ChessPlayer::RED);
    EXPECT_EQ(board.chessKing->itemNow, At("e0"));
    EXPECT_EQ(board.chessEnemyKing->itemNow, At("e9"));
    int live = 0;
    for (const auto& chess : board.chesses) {
        // The pool also holds pieces that are not in play, so only live ones are counted and
        // checked.
        if (!chess->isLive) continue;
        ++live;
        EXPECT_FALSE(chess->isTextShown);
        EXPECT_TRUE(chess->isShown);
        EXPECT_EQ(chess->animState, "Idle");
    }
    EXPECT_EQ(live, 32);
    board.ShowAllChessText();
    EXPECT_TRUE(PieceAt("a0")->isTextShown);
    Check();
}

// A good position is loaded first, so a refused load that had already cleared or moved something
// would show up in the FEN comparison.
TEST_F(PositionLoadingTest, PositionWithoutBothGeneralsIsRefusedAndNothingChanges) {
    ASSERT_TRUE(board.PuzzleLoadBoard(Fen(START_FEN), true, false));
    const std::string before = board.GetFENFromBoard();
    for (const char* fen : {"3k5/9/9/9/9/9/9/9/9/9 w", "9/9/9/9/9/9/9/9/9/4K4 w", "", "garbage",
                            // A general standing on an occupied point is dropped: none remains.
                            "3k5/9/9/9/9/9/9/9/9/4A4 w"}) {
        std::string error;
        SfsBoardFEN parsed = Fen(fen);
        // Only the last text contains a capital A. Its guard already stands on e0 when the added
        // general's record (column 4, row 0) is reached, so that general finds its point taken.
        if (std::string(fen).find('A') != std::string::npos)
            parsed.pieces.push_back({4, 0, true, false, "KING"});
        EXPECT_FALSE(board.PuzzleLoadBoard(parsed, true, false, &error)) << fen;
        EXPECT_NE(error.find("general"), std::string::npos) << fen << ": " << error;
        EXPECT_EQ(board.GetFENFromBoard(), before) << fen;
    }
    Check();
}

TEST_F(PositionLoadingTest, RecordsBeyondThePoolAreDroppedInTextOrder) {
    // Six Red soldiers stand on a4 to f4, but a side has five in the pool. Records are placed from
    // left to right, so the one on f4 is left over.
    ASSERT_TRUE(board.PuzzleLoadBoard(Fen("3k5/9/9/9/9/PPPPPP3/9/9/9/4K4 w"), true, false));
    EXPECT_NE(PieceAt("e4"), nullptr);
    EXPECT_EQ(PieceAt("f4"), nullptr);
    Check();
}

// The flags true, false reload a game in progress: it keeps running and the glyphs are visible at
// once. A new puzzle is loaded with false, true and waits for its start.
TEST_F(PositionLoadingTest, UndoReloadWithThePlayerInCheckShowsTheCheck) {
    StartPuzzle(START_FEN);
    // Cleared so that the single "checkmate" sound counted below belongs to this load and not to
    // the start of the puzzle.
    sounds.sounds.clear();
    // Black's chariot on e1 checks Red's general.
    ASSERT_TRUE(board.PuzzleLoadBoard(Fen("3k5/9/9/9/9/9/9/9/4r4/3AKA3 w"), true, false));
    EXPECT_TRUE(GamePlayManager::isGameRuning);
    EXPECT_TRUE(GamePlayManager::isMyTurn);
    EXPECT_EQ(Marked(&M::attack), "e0");
    EXPECT_EQ(sounds.Count("checkmate"), 1);
    EXPECT_TRUE(PieceAt("e1")->isTextShown);
    EXPECT_TRUE(puzzle.endgames.empty());  // the general takes the chariot

    // Undo into a position where Black is in check: its general is marked instead.
    sounds.sounds.clear();
    // Red's chariot on d0 looks up the open d-file to the general on d9, so the mark belongs on
    // Black's general although Red is to move.
    ASSERT_TRUE(board.PuzzleLoadBoard(Fen("3k5/9/9/9/9/9/9/9/9/3RK4 w"), true, false));
    EXPECT_EQ(Marked(&M::attack), "d9");
    EXPECT_EQ(sounds.Count("checkmate"), 1);
}

// The turn number rises with each side's move, not with each pair: 1 at the start, 2 after the
// cannon's move, 3 after the reply.
TEST_F(PositionLoadingTest, PlayerMoveThenEngineReplyHandTheTurnBackAndForth) {
    StartPuzzle(START_FEN);
    Tap("h2");
    Tap("e2");
    EXPECT_EQ(board.playerTurn, ChessPlayer::BLACK);
    EXPECT_FALSE(GamePlayManager::isMyTurn);
    // The move is complete as far as the board's state goes once the second tap returns; no frame
    // has to pass in this fixture.
    EXPECT_EQ(GamePlayManager::currentTurn, 2);
    EXPECT_EQ(board.GetFENFromBoard(), "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b");

    ASSERT_TRUE(board.PuzzleAIMoveChess(SfsMove("h9g7")));
    EXPECT_EQ(board.playerTurn, ChessPlayer::RED);
    EXPECT_TRUE(GamePlayManager::isMyTurn);
    EXPECT_EQ(GamePlayManager::currentTurn, 3);
    // The two marks split the engine's move: the frame goes to the point reached, the dot to the
    // point left.
    EXPECT_EQ(Marked(&M::lastMove), "g7");
    EXPECT_EQ(Marked(&M::lastMoveDot), "h9");
    // Selecting the cannon again shows that taps are accepted once the turn is back with the
    // player.
    Tap("e2");
    EXPECT_EQ(board.itemLastSelected, At("e2"));
    Check();
}

TEST_F(PositionLoadingTest, EngineMovesWithoutAMoverOfTheSideToMoveAreIgnored) {
    // The engine answers for Black.
    StartPuzzle("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b");
    // The FEN holds both the pieces and the side to move, so one comparison per refused text
    // covers them together.
    const std::string before = board.GetFENFromBoard();
    // Wrong length, empty source, no move, ranks that are no digits, a Red piece, and a Black
    // piece landing on another Black piece.
    for (const char* move : {"h2e", "e4e5", "e9e9", "hxe2", "h7ex", "zzzz", "h2h9", "a9b9"}) {
        EXPECT_FALSE(board.PuzzleAIMoveChess(SfsMove(move))) << move;
        EXPECT_EQ(board.GetFENFromBoard(), before) << move;
        EXPECT_EQ(GamePlayManager::currentTurn, 1) << move;
        EXPECT_EQ(board.playerTurn, ChessPlayer::BLACK) << move;
        EXPECT_TRUE(board.chessBooties.empty()) << move;
    }
    // A move of a Black piece is played as given, without the move rules.
    EXPECT_TRUE(board.PuzzleAIMoveChess(SfsMove("a9b5")));
    EXPECT_EQ(PieceAt("b5")->type, ChessType::ROOK);
    EXPECT_EQ(board.playerTurn, ChessPlayer::RED);
    Check();
}

// The tray groups captures by type, side and face-down state. A repeat raises `number` on the
// existing entry, so the view is asked to place a display once and not twice.
TEST_F(PositionLoadingTest, TwoCapturedChariotsShareOneTrayEntryWithACount) {
    StartPuzzle("r2k4r/9/9/9/9/9/9/9/9/R3K3R w");
    Tap("a0");
    Tap("a9");
    // Black has to move between the two captures to give the turn back. The general steps off the
    // rank that the chariot on a9 now attacks.
    ASSERT_TRUE(board.PuzzleAIMoveChess(SfsMove("d9d8")));
    Tap("i0");
    Tap("i9");
    ASSERT_EQ(board.chessBooties.size(), 1u);
    const ChessBooty& entry = *board.chessBooties[0];
    EXPECT_EQ(entry.type, ChessType::ROOK);
    EXPECT_EQ(entry.player, ChessPlayer::BLACK);
    EXPECT_EQ(entry.number, 2);
    // The count is shown from 2 upwards; a single capture keeps it hidden, as the next test
    // checks.
    EXPECT_TRUE(entry.NumberShown());
    EXPECT_TRUE(entry.isDown);
    ASSERT_EQ(view.placed.size(), 1u);
    // Captured Black pieces go to the player's row, captured Red pieces to the enemy row.
    EXPECT_FALSE(view.placed[0].where.enemyRow);
    EXPECT_FALSE(view.placed[0].where.overflowShown);
    // The captured pieces are off the board for good.
    for (const auto& chess : board.chesses) {
        if (chess->type == ChessType::ROOK && chess->player == ChessPlayer::BLACK) {
            EXPECT_FALSE(chess->isLive);
            EXPECT_EQ(chess->itemNow, nullptr);
        }
    }
    Check();
}

// A capture has two steps. The move puts the chariot on its new point at once and keeps the taken
// piece aside; the arrival on screen then books it into the tray and plays the sound.
TEST_F(PositionLoadingTest, CaptureReachesTheTrayWhenTheMoveArrives) {
    UseSlowViews();
    StartPuzzle("r2k5/9/9/9/9/9/9/9/9/R3K4 w");
    Tap("a0");
    Tap("a9");
    ChessBase& rook = *PieceAt("a9");
    // The slow view holds the piece in motion until Arrive() is called, which keeps the state
    // between the two steps open for inspection.
    ASSERT_TRUE(rook.isMoving);
    EXPECT_TRUE(board.chessBooties.empty());
    EXPECT_TRUE(board.sfsPieceToCache.has_value());
    // While the capture is pending, the taken piece hangs on the point as `chessLast` and its
    // record waits in `sfsPieceToCache`. Both must be empty again after the arrival.
    ASSERT_NE(At("a9")->chessLast, nullptr);
    EXPECT_EQ(sounds.Count("capture"), 0);
    Check();

    SlowView(rook).Arrive();
    ASSERT_EQ(board.chessBooties.size(), 1u);
    EXPECT_EQ(board.chessBooties[0]->number, 1);
    EXPECT_FALSE(board.chessBooties[0]->NumberShown());
    EXPECT_EQ(At("a9")->chessLast, nullptr);
    EXPECT_FALSE(board.sfsPieceToCache.has_value());
    EXPECT_EQ(sounds.Count("capture"), 1);
    Check();
}

// Only one capture can wait at a time, so the second one must book the first before taking its
// place. Otherwise the Black chariot would never reach the tray.
TEST_F(PositionLoadingTest, CaptureAnnouncedWhileThePreviousOneIsMovingBooksBoth) {
    UseSlowViews();
    StartPuzzle("r2k5/9/1n7/9/9/9/9/9/9/R3K4 w");
    Tap("a0");
    Tap("a9");
    ASSERT_TRUE(PieceAt("a9")->isMoving);
    // The engine's horse takes back before the chariot has arrived on screen.
    ASSERT_TRUE(board.PuzzleAIMoveChess(SfsMove("b7a9")));
    // One entry already, though nothing has arrived yet: the engine's capture pushed the waiting
    // one through.
    EXPECT_EQ(board.chessBooties.size(), 1u);
    // The piece on a9 is now the horse, so this arrival completes the second capture.
    SlowView(*PieceAt("a9")).Arrive();
    ASSERT_EQ(board.chessBooties.size(), 2u);
    EXPECT_EQ(board.chessBooties[0]->type, ChessType::ROOK);
    EXPECT_EQ(board.chessBooties[0]->player, ChessPlayer::BLACK);
    EXPECT_EQ(board.chessBooties[1]->type, ChessType::ROOK);
    EXPECT_EQ(board.chessBooties[1]->player, ChessPlayer::RED);
    ASSERT_EQ(view.placed.size(), 2u);
    EXPECT_FALSE(view.placed[0].where.enemyRow);
    EXPECT_TRUE(view.placed[1].where.enemyRow);
    EXPECT_EQ(sounds.Count("capture"), 2);
    Check();
}

// A reload must drop the pending capture as well as the pieces. A record left over would be booked
// by the next capture, before that one has arrived.
TEST_F(PositionLoadingTest, ReloadDuringACaptureLeavesNothingWaitingForTheNewPosition) {
    UseSlowViews();
    StartPuzzle("r2k5/9/9/9/9/9/9/9/9/R3K4 w");
    Tap("a0");
    Tap("a9");
    ASSERT_TRUE(PieceAt("a9")->isMoving);
    // Undo while the chariot is still on its way: its capture belongs to the old position.
    ASSERT_TRUE(board.PuzzleLoadBoard(Fen("r2k5/9/9/9/9/9/9/9/9/R3K4 w"), true, false));
    EXPECT_TRUE(board.chessBooties.empty());

    // The same capture again reaches the tray when it arrives, not before, and the taken
    // chariot leaves the board for good.
    Tap("a0");
    Tap("a9");
    // Kept in a local because the arrival clears `chessLast`, and the piece is checked after that.
    ChessBase* taken = At("a9")->chessLast;
    ASSERT_NE(taken, nullptr);
    // Still empty with the second capture under way, which shows that the load left no old record
    // behind to be booked now.
    EXPECT_TRUE(board.chessBooties.empty());
    SlowView(*PieceAt("a9")).Arrive();
    ASSERT_EQ(board.chessBooties.size(), 1u);
    EXPECT_EQ(board.chessBooties[0]->number, 1);
    EXPECT_EQ(taken->itemNow, nullptr);
    EXPECT_FALSE(board.sfsPieceToCache.has_value());
    Check();
}

// Six entries fit in a row. From the seventh on, the view is told to show the overflow marker and
// where to put it.
TEST_F(PositionLoadingTest, SeventhDistinctEntryOfASideShowsTheOverflowMarker) {
    StartPuzzle(START_FEN);
    const char* codes[] = {"ROOK", "KNIGHT", "BISHOP", "GUARD", "CANNON", "PAWN"};
    for (bool red : {false, true}) {
        view.placed.clear();
        for (const char* code : codes)
            board.AddBooty({0, 0, red, false, code}, false);
        board.AddBooty({0, 0, red, true, "ROOK"}, false);  // taken face down: a distinct entry
        // A second face-down chariot joins the entry just made, so it raises a count and places
        // nothing. Nine captures therefore give eight placements.
        board.AddBooty({0, 0, red, true, "ROOK"}, false);
        board.AddBooty({0, 0, red, true, "PAWN"}, false);
        ASSERT_EQ(view.placed.size(), 8u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_FALSE(view.placed[i].where.overflowShown) << i;
        EXPECT_TRUE(view.placed[6].where.overflowShown);
        EXPECT_TRUE(view.placed[7].where.overflowShown);
        EXPECT_EQ(view.placed[6].where.enemyRow, red);
        // The own side's row puts the marker after the newest entries, the other's after six.
        EXPECT_EQ(view.placed[6].where.overflowIndex, red ? 1 : 6);
        // Red's captured pieces fill the enemy row, where the index counts the entries past six: 7
        // - 6 = 1, then 8 - 6 = 2. For the other row it stays at 6.
        EXPECT_EQ(view.placed[7].where.overflowIndex, red ? 2 : 6);
    }
    EXPECT_EQ(board.chessBooties.size(), 16u);
    // The face-down flag is part of the search, so this finds the two hidden chariots and not the
    // face-up one with number 1.
    EXPECT_EQ(board.FindChessBooty(ChessPlayer::RED, ChessType::ROOK, true)->number, 2);
    EXPECT_EQ(board.FindChessBooty(ChessPlayer::RED, ChessType::KING, false), nullptr);

    // A new position empties the tray and gives every display back.
    const int givenBack = view.givenBack;
    ASSERT_TRUE(board.PuzzleLoadBoard(Fen(START_FEN), false, true));
    EXPECT_TRUE(board.chessBooties.empty());
    EXPECT_EQ(view.givenBack, givenBack + 1);
}

TEST_F(PositionLoadingTest, TestBotTapsTheSourceThenTheTargetHalfASecondLater) {
    vx::Scheduler scheduler;
    board.scheduler = &scheduler;
    StartPuzzle(START_FEN);
    board.BotMoveChess(SfsMove("h2e2"));
    EXPECT_EQ(board.itemLastSelected, At("h2"));
    // The first tap only selects the source; the move reaches the puzzle with the second tap.
    EXPECT_TRUE(puzzle.moves.empty());
    double now = 0;
    for (uint64_t frame = 1; frame <= 40; ++frame) {
        now += 1.0 / 60;
        scheduler.Tick({now, 1.0 / 60, frame});
        // Frame 29 is at 29 / 60 = 0.483 s, just short of the half second. The loop runs on to
        // frame 40, 0.667 s, so rounding in the summed time cannot hide the second tap.
        if (frame == 29) {
            EXPECT_TRUE(puzzle.moves.empty());
        }
    }
    EXPECT_EQ(puzzle.moves, std::vector<std::string>{"h2e2"});
    // An empty move does nothing.
    board.BotMoveChess(SfsMove(""));
    EXPECT_EQ(board.itemLastSelected, nullptr);
}

// An X in the text makes the game a CO_UP game. Until it is revealed, the piece moves as the kind
// whose opening point it stands on, here a chariot on a0.
TEST_F(PositionLoadingTest, FaceDownPieceMovesAsItsPointsKindAndIsRevealedByARecord) {
    StartPuzzle("3k5/9/9/9/9/9/9/9/9/X3K4 w");
    ASSERT_EQ(GamePlayManager::gameType, GamePlayType::CO_UP);
    ChessBase* hidden = PieceAt("a0");
    ASSERT_TRUE(hidden->isUp);
    // Nine points up the a-file, then b0 to d0; the own general on e0 blocks the rest of the rank.
    EXPECT_EQ(Targets("a0"), "a1 a2 a3 a4 a5 a6 a7 a8 a9 b0 c0 d0");

    // The reveal record names a chariot: the face-down piece turns into one on arrival.
    board.itemLastSelected = At("a0");
    GamePlayManager::isMyTurn = false;
    board.LessonMoveChess(*At("a5"), SfsPiece(0, 0, true, false, "ROOK"));
    // The revealed chariot is another piece from the pool, not the hidden one changed in place. It
    // takes over the point, the origin and the last-move role, while the old piece leaves play.
    ChessBase* revealed = PieceAt("a5");
    ASSERT_NE(revealed, nullptr);
    EXPECT_FALSE(revealed->isUp);
    EXPECT_EQ(revealed->type, ChessType::ROOK);
    EXPECT_EQ(revealed->itemLast, At("a0"));
    EXPECT_EQ(board.chessLastMove, revealed);
    EXPECT_FALSE(hidden->isLive);
    EXPECT_EQ(hidden->itemNow, nullptr);
    EXPECT_FALSE(board.sfsPieceFromCache.has_value());
    EXPECT_EQ(board.GetFENFromBoard(), "3k5/9/9/9/R8/9/9/9/9/4K4 b");
    Check();

    // Without a record the piece stays face down.
    StartPuzzle("3k5/9/9/9/9/9/9/9/9/X3K4 w");
    // Played by taps, the move carries no reveal record, so nothing is cached and the same
    // face-down state is expected on a5.
    Tap("a0");
    Tap("a5");
    EXPECT_TRUE(PieceAt("a5")->isUp);
    EXPECT_FALSE(board.sfsPieceFromCache.has_value());
    Check();
}

}  // namespace
}  // namespace vexaquz::test
