// Position text: the game's lenient FEN reader and the strict reading for outside input.
#include <gtest/gtest.h>

#include "BoardTestUtil.h"

namespace vexaquz::test {
namespace {

TEST(SfsBoardFENTest, ReadsTheOpeningPosition) {
    const SfsBoardFEN fen = SfsBoardFEN::Parse(START_FEN);
    EXPECT_TRUE(fen.isRedMove);
    ASSERT_EQ(fen.pieces.size(), 32u);
    // Records follow the text, which starts at the top rank and runs from file a, so the first one
    // is Black's chariot on a9, row 9.
    EXPECT_EQ(fen.pieces[0].rank, "ROOK");
    EXPECT_FALSE(fen.pieces[0].isRed);
    EXPECT_EQ(fen.pieces[0].row, 9);
    // Searched by side and rank, since both generals are in the list and Black's comes first.
    const auto general = std::find_if(fen.pieces.begin(), fen.pieces.end(),
                                      [](const SfsPiece& p) { return p.isRed && p.rank == "KING"; });
    ASSERT_NE(general, fen.pieces.end());
    EXPECT_EQ(general->col, 4);
    EXPECT_EQ(general->row, 0);
}

// This reader never reports an error: whatever it can read becomes records, and a missing side
// field leaves Black to move. Callers with outside text need ParseStrict instead.
TEST(SfsBoardFENTest, LenientReaderFollowsTheDialect) {
    struct Case {
        const char* text;
        bool isRedMove;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"4k4/9/9/9/9/9/9/9/9/4K4", false, 2},           // no side field
        {"4k4/9/9/9/9/9/9/9/9/4K4 r", false, 3},         // neither w nor b: read on as a piece
        {"4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", true, 2},  // counters never read
        {"4k4/9/9/9/9/9/9/9/9/4K4  b", false, 2},       {"", false, 0},
    };
    for (const Case& c : cases) {
        const SfsBoardFEN fen = SfsBoardFEN::Parse(c.text);
        EXPECT_EQ(fen.isRedMove, c.isRedMove) << c.text;
        EXPECT_EQ(fen.pieces.size(), c.pieces) << c.text;
    }
    // An unknown letter is a face-down piece record of the letter's side.
    const SfsBoardFEN hidden = SfsBoardFEN::Parse("4k4/9/9/9/9/9/9/9/9/X3K3x w");
    // In text order: k, X, K, x. The digits only advance the file, so the final x lands on column
    // 1 + 3 + 1 + 3 = 8.
    ASSERT_EQ(hidden.pieces.size(), 4u);
    EXPECT_EQ(hidden.pieces[1].rank, "NONE");
    EXPECT_TRUE(hidden.pieces[1].isRed);
    EXPECT_EQ(hidden.pieces[3].rank, "NONE");
    EXPECT_FALSE(hidden.pieces[3].isRed);
    EXPECT_EQ(hidden.pieces[3].col, 8);
}

// Each refused text is tied to a part of its message, so a text turned down for some other reason
// fails the test too.
TEST(SfsBoardFENTest, StrictReadingNamesWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;  // part of the message; empty when the text is accepted
    };
    // The near misses are off by one where possible: "4K3" covers 8 files and "4K5" covers 10,
    // nine and eleven ranks surround the required ten, and "PPP1K1PPP" has six soldiers where a
    // side owns five.
    const Case cases[] = {
        {START_FEN, ""},
        {"  rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1 ", ""},
        {"", "empty"},
        {"garbage", "side to move"},
        {"4k4/9/9/9/9/9/9/9/9/4K4 x", "side to move"},
        {"4k4/9/9/9/9/9/9/9/4K4 w", "ranks"},
        {"4k4/9/9/9/9/9/9/9/9/9/4K4 w", "more than 10"},
        {"4k4/9/9/9/9/9/9/9/9/4K3 w", "not 9"},
        {"4k4/9/9/9/9/9/9/9/9/4K5 w", "more than 9"},
        {"4k4/9/9/9/9/9/9/9/9/4Q4 w", "unknown piece letter"},
        {"9/9/9/9/9/9/9/9/9/4K4 w", "Black has no general"},
        {"4k4/9/9/9/9/9/9/9/9/9 w", "Red has no general"},
        {"4k4/9/9/9/9/9/9/9/9/3KK4 w", "too many"},
        {"4k4/9/9/9/9/4K4/9/9/9/9 w", "outside its palace"},
        {"4k4/9/9/9/9/9/9/9/9/PPP1K1PPP w", "too many"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto fen = SfsBoardFEN::ParseStrict(c.text, error);
        // Accepted texts need their own branch, because a search for an empty string succeeds in
        // any message and would prove nothing.
        if (*c.error == 0) {
            EXPECT_TRUE(fen.has_value()) << c.text << ": " << error;
        } else {
            EXPECT_FALSE(fen.has_value()) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        }
    }
}

TEST(SfsBoardFENTest, LetterAndCodeHelpers) {
    EXPECT_EQ(ChessBase::GetFENStringType(ChessType::KNIGHT, true), "N");
    EXPECT_EQ(ChessBase::GetFENStringType(ChessType::SOLDIER, false), "p");
    EXPECT_EQ(ChessBase::GetFENStringType(ChessType::NONE, true), "");
    EXPECT_EQ(ChessBase::GetServerStringType(ChessType::SOLDIER), "PAWN");
    // A number without a code of its own falls back to "NONE".
    EXPECT_EQ(ChessBase::GetServerStringType(static_cast<ChessType>(9)), "NONE");
    EXPECT_EQ(ChessBase::GetServerStringTypeByFEN('A'), "GUARD");
    // Letters outside the piece set give "NONE" as well, which is how face-down pieces get their
    // rank when a position is read.
    EXPECT_EQ(ChessBase::GetServerStringTypeByFEN('x'), "NONE");
    EXPECT_EQ(ChessTypeFromCode("CANNON"), ChessType::CANNON);
    // Codes are compared with their exact case, unlike FEN letters, where the case tells the side.
    EXPECT_EQ(ChessTypeFromCode("cannon"), ChessType::NONE);
    EXPECT_EQ(ChessTypeFromCode(""), ChessType::NONE);
}

class PlaceBoardTest : public BoardTest {};

// Place() fills the board first, so the move count at the end can tell a kept position from one
// that was cleared or half replaced.
TEST_F(PlaceBoardTest, RefusesAPositionWithoutBothGeneralsAndKeepsTheBoard) {
    Place(START_FEN);
    std::string error;
    EXPECT_FALSE(board.PlaceBoard(SfsBoardFEN::Parse("9/9/9/9/9/9/9/9/9/4K4 w"), &error));
    EXPECT_NE(error.find("Black"), std::string::npos);
    // A general whose point an earlier record took is not on the board either.
    EXPECT_FALSE(board.PlaceBoard(SfsBoardFEN::Parse("4r4/9/9/9/9/9/9/9/9/4K4 w"), &error));
    // 44 is the opening's number of legal moves, so both refused loads left the pieces and the
    // side to move alone.
    EXPECT_EQ(LegalMoves(board).size(), 44u) << "the earlier position stays";
}

TEST_F(PlaceBoardTest, ExtraPiecesAndRecordsOffTheBoardAreDropped) {
    // Three chariots are given but the pool holds two per side, so with the general Red ends up
    // with 3 pieces.
    Place("4k4/9/9/9/9/9/9/9/9/RRR1K4 w");
    EXPECT_EQ(board.FindAllTeammateChess(ChessPlayer::RED).size(), 3u) << "a side owns two chariots";
    SfsBoardFEN fen = SfsBoardFEN::Parse("4k4/9/9/9/9/9/9/9/9/4K4 w");
    // Column 12 is past the last file, 8, while row 3 is valid, so the column alone must get the
    // record dropped.
    fen.pieces.push_back({12, 3, true, false, "ROOK"});
    // A dropped record does not fail the load as long as both generals are placed.
    ASSERT_TRUE(board.PlaceBoard(fen));
    EXPECT_EQ(board.FindAllTeammateChess(ChessPlayer::RED).size(), 1u);
    EXPECT_TRUE(board.IsOk());
    EXPECT_EQ(GamePlayManager::currentTurn, 1);
    EXPECT_EQ(board.playerTurn, ChessPlayer::RED);
}

}  // namespace
}  // namespace vexaquz::test
