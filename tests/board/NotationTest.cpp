// Board notation: the FEN writer against the reader, engine moves and the point mapping.
#include <gtest/gtest.h>

#include "BoardTestUtil.h"

namespace vexaquz::test {
namespace {

using NotationTest = BoardTest;

TEST_F(NotationTest, WritingTheBoardGivesBackWhatWasRead) {
    const char* const positions[] = {
        START_FEN,
        "3k5/9/9/9/9/9/9/9/9/4K4 w",
        "2bakab2/9/2n1c1n2/p1p1p1p1p/9/2P3r2/P3P1P1P/1CN1C1N2/4R4/2BAKAB2 w",
        "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w",
    };
    for (const char* fen : positions) {
        Place(fen);
        GamePlayManager::isMyTurn = true;
        EXPECT_EQ(board.GetFENFromBoard(), fen);
    }
    // Counters are never read nor written; a text that ends after the placement reads as
    // Black to move and is written with the side letter of the turn.
    Place("3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1");
    GamePlayManager::isMyTurn = true;
    EXPECT_EQ(board.GetFENFromBoard(), "3k5/9/9/9/9/9/9/9/9/4K4 w");
    Place("3k5/9/9/9/9/9/9/9/9/4K4");
    EXPECT_EQ(board.playerTurn, ChessPlayer::BLACK);
    EXPECT_EQ(board.GetFENFromBoard(), "3k5/9/9/9/9/9/9/9/9/4K4 w");
    // The side letter follows the player's turn, not the text read.
    Place("3k5/9/9/9/9/9/9/9/9/4K4 b");
    GamePlayManager::isMyTurn = true;
    EXPECT_EQ(board.GetFENFromBoard(), "3k5/9/9/9/9/9/9/9/9/4K4 w");
    GamePlayManager::isMyTurn = false;
    EXPECT_EQ(board.GetFENFromBoard(), "3k5/9/9/9/9/9/9/9/9/4K4 b");
}

TEST_F(NotationTest, FaceDownPiecesWriteNothingAndShortenTheirRow) {
    // Face-down records on a chariot's and a cannon's opening points.
    Place("x2k5/9/1x7/9/9/9/9/9/9/X3K4 w");
    EXPECT_EQ(GamePlayManager::gameType, GamePlayType::CO_UP);
    ASSERT_NE(PieceAt("a0"), nullptr);
    EXPECT_TRUE(PieceAt("a0")->isUp);
    EXPECT_EQ(PieceAt("a0")->type, ChessType::ROOK);
    EXPECT_EQ(PieceAt("b7")->type, ChessType::CANNON);
    GamePlayManager::isMyTurn = true;
    // The count before a face-down piece is written and restarts after it: "1" then "7".
    EXPECT_EQ(board.GetFENFromBoard(), "2k5/9/17/9/9/9/9/9/9/3K4 w");
}

TEST_F(NotationTest, OwnSideBlackWritesTheTurnedBoard) {
    Place("4k4/9/9/9/9/9/9/9/9/3K5 w");
    GamePlayManager::myPlayer = ChessPlayer::BLACK;
    GamePlayManager::isMyTurn = true;
    EXPECT_EQ(board.GetFENFromBoard(), "5K3/9/9/9/9/9/9/9/9/4k4 b");
    GamePlayManager::isMyTurn = false;
    EXPECT_EQ(board.GetFENFromBoard().back(), 'w');
    EXPECT_EQ(board.GetFlipTableItem(0, 0), board.GetTableItem(8, 9));
    EXPECT_EQ(board.GetFlipTableItem(9, 0), nullptr);
    EXPECT_EQ(board.GetFlipTableItem(0, -1), nullptr);
}

TEST(SfsMoveTest, ParsesEngineMoves) {
    struct Case {
        const char* text;
        int fromCol, fromRow, toCol, toRow;
    };
    const Case cases[] = {
        {"h2e2", 7, 2, 4, 2},    {"a0a1", 0, 0, 0, 1},
        {"j0a1", 0, 0, 0, 1},  // unknown file reads as a
        {"i9B0", 8, 9, 0, 0},    {"hxe2", 7, -1, 4, 2},
        {"h2e?", 7, 2, 4, -1},  // non-digit ranks name no row
        {"h2e", -1, -1, -1, -1}, {"h2e2q", -1, -1, -1, -1},
        {"", -1, -1, -1, -1},  // wrong lengths: empty move
    };
    for (const Case& c : cases) {
        const SfsMove move(c.text);
        EXPECT_EQ(move.fromCol, c.fromCol) << c.text;
        EXPECT_EQ(move.fromRow, c.fromRow) << c.text;
        EXPECT_EQ(move.toCol, c.toCol) << c.text;
        EXPECT_EQ(move.toRow, c.toRow) << c.text;
        EXPECT_FALSE(move.isCheck);
        EXPECT_TRUE(move.userName.empty());
    }
    EXPECT_TRUE(SfsMove("h2e2q").IsEmpty());
    EXPECT_EQ(SfsMove("h2e2").ToString(), "h2e2");
    EXPECT_EQ(SfsMove("hxe2").ToString(), "");
}

TEST_F(NotationTest, MovePointsFollowTheOwnSide) {
    const auto points = board.GetMoveTableFromSfsMove(SfsMove("h2e2"));
    EXPECT_EQ(points[0], board.GetTableItem(7, 2));
    EXPECT_EQ(points[1], board.GetTableItem(4, 2));

    const auto empty = board.GetMoveTableFromSfsMove(SfsMove("h2e"));
    EXPECT_EQ(empty[0], nullptr);
    EXPECT_EQ(empty[1], nullptr);
    const auto offBoard = board.GetMoveTableFromSfsMove(SfsMove("h2ex"));
    EXPECT_EQ(offBoard[0], board.GetTableItem(7, 2));
    EXPECT_EQ(offBoard[1], nullptr);

    GamePlayManager::myPlayer = ChessPlayer::BLACK;
    const auto turned = board.GetMoveTableFromSfsMove(SfsMove("h2e2"));
    EXPECT_EQ(turned[0], board.GetTableItem(1, 7));
    EXPECT_EQ(turned[1], board.GetTableItem(4, 7));
}

TEST_F(NotationTest, RecordOfABoardPieceCarriesSideCodeAndFace) {
    Place("x2k5/9/9/9/9/9/9/9/9/3AK4 w");
    const SfsPiece guard(*PieceAt("d0"), {});
    EXPECT_TRUE(guard.isRed);
    EXPECT_EQ(guard.rank, "GUARD");
    EXPECT_FALSE(guard.isUp);
    EXPECT_EQ(guard.col, 0);
    const SfsPiece hidden(*PieceAt("a9"), {2, 3});
    EXPECT_FALSE(hidden.isRed);
    EXPECT_EQ(hidden.rank, "NONE");
    EXPECT_TRUE(hidden.isUp);
    EXPECT_EQ(hidden.col, 2);
    EXPECT_EQ(hidden.row, 3);
}

}  // namespace
}  // namespace vexaquz::test
