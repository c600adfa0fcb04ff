// Move-tree counts: the opening's known figures, and the board against the oracle's tree.
#include <gtest/gtest.h>

#include "BoardTestUtil.h"
#include "XiangqiOracle.h"

namespace vexaquz::test {
namespace {

using PerftTest = BoardTest;

// Each leaf count must match exactly, so one wrongly allowed or refused move anywhere in the tree
// changes a figure.
TEST_F(PerftTest, OpeningPositionCounts) {
    Place(START_FEN);
    EXPECT_EQ(Perft(board, 1), 44u);
    EXPECT_EQ(Perft(board, 2), 1920u);
    EXPECT_EQ(Perft(board, 3), 79666u);
#if !defined(__SANITIZE_ADDRESS__)
    // About 3.3 million leaves, so this depth is compiled only when AddressSanitizer's macro is
    // not defined.
    EXPECT_EQ(Perft(board, 4), 3290240u);
#endif
    // Depth 0 counts the position itself as one node.
    EXPECT_EQ(Perft(board, 0), 1u);
    // 44 moves of four characters with 43 separators between them: 176 + 43 = 219.
    EXPECT_EQ(Moves().size(), 44u * 5 - 1);
    EXPECT_TRUE(board.IsOk()) << "the tree walk leaves the position as it was";
}

// Depth must be at least 1. The last level adds the number of legal moves without playing them,
// and a position with no moves adds 0.
std::uint64_t OraclePerft(const OraclePosition& pos, int depth) {
    const std::vector<std::string> moves = XiangqiOracle::LegalMoves(pos);
    if (depth == 1) return moves.size();
    std::uint64_t nodes = 0;
    for (const std::string& m : moves) {
        OraclePosition next = pos;
        // A point's index is rank * 9 + file, so "h2e2" goes from 2 * 9 + 7 = 25 to 2 * 9 + 4 =
        // 22.
        const int from = (m[1] - '0') * 9 + (m[0] - 'a');
        const int to = (m[3] - '0') * 9 + (m[2] - 'a');
        next.cells[to] = next.cells[from];
        next.cells[from] = OracleCell{};
        next.redToMove = !pos.redToMove;
        nodes += OraclePerft(next, depth - 1);
    }
    return nodes;
}

// The text goes through the game's own reader, so only move generation is independent of the board
// here. `ordinary` keeps its default of true.
OraclePosition FromFen(const std::string& text) {
    OraclePosition pos;
    const SfsBoardFEN fen = SfsBoardFEN::Parse(text);
    for (const SfsPiece& p : fen.pieces) {
        static const std::pair<const char*, char> KINDS[] = {{"KING", 'k'},   {"GUARD", 'a'}, {"BISHOP", 'b'},
                                                             {"KNIGHT", 'n'}, {"ROOK", 'r'},  {"CANNON", 'c'},
                                                             {"PAWN", 'p'}};
        for (const auto& [code, kind] : KINDS) {
            // A record whose rank is not in the table leaves its point empty. The last field,
            // false, marks the piece as face up.
            if (p.rank == code) pos.At(p.col, p.row) = {kind, p.isRed, false};
        }
    }
    pos.redToMove = fen.isRedMove;
    return pos;
}

TEST_F(PerftTest, MiddlegameTreesMatchTheOracle) {
#if defined(__SANITIZE_ADDRESS__)
    const int depth = 2;
#else
    const int depth = 3;
#endif
    const char* positions[] = {
        "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w",
        "3k5/4a4/4ba3/4N4/2b2P3/9/9/3AB4/4A4/2C1K4 w",
        "2bak4/4a4/4b4/2p1N1R2/9/2n6/9/4c4/4A4/3AK4 b",
    };
    for (const char* fen : positions) {
        Place(fen);
        EXPECT_EQ(Perft(board, depth), OraclePerft(FromFen(fen), depth)) << fen;
    }
}

}  // namespace
}  // namespace vexaquz::test
