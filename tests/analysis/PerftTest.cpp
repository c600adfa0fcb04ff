/*
 * Checks the legal move generator and make/unmake from two sides. The first test compares Perft
 * counts at growing depths with fixed tables for two positions; the second walks the same
 * positions move by move and tests the board after every make and undo. The counts reveal missing
 * or extra moves, the walk reveals state that undo leaves changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/MoveGen.h"
#include "analysis/Position.h"

using namespace vexaquz::analysis;

namespace {

struct PerftCase {
    const char* fen;
    std::vector<std::uint64_t> nodes;  // depth 1, 2, ...
};

const char* MIDDLEGAME = "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w";

// Depth 5 (130M leaves) only in optimised builds without sanitizers; bench/ times it.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr int MAX_DEPTH = 3;
#else
constexpr int MAX_DEPTH = 5;
#endif

const PerftCase CASES[] = {
    {Position::START_FEN, {44, 1920, 79666, 3290240, 133312995}},
    {MIDDLEGAME, {38, 1128, 43929, 1339047, 53112976}},
};

}  // namespace

TEST(Perft, KnownTables) {
    for (const PerftCase& c : CASES) {
        Position pos;
        std::string error;
        ASSERT_TRUE(pos.SetFen(c.fen, &error)) << error;
        // The size bound keeps nodes[depth - 1] inside the table; depth 3 from the start position
        // reads nodes[2], 79666.
        for (int depth = 1; depth <= MAX_DEPTH && depth <= int(c.nodes.size()); ++depth)
            EXPECT_EQ(Perft(pos, depth), c.nodes[depth - 1]) << c.fen << " depth " << depth;
        EXPECT_EQ(pos.Fen(), c.fen);
        EXPECT_TRUE(pos.IsOk());
    }
}

// Walks the tree checking that make/unmake restores everything and keys stay consistent.
static void WalkChecked(Position& pos, int depth) {
    if (depth == 0) return;
    MoveList list;
    GenerateLegal(pos, GenType::ALL, list);
    const std::string fen = pos.Fen();
    const std::uint64_t key = pos.Key();
    for (Move m : list) {
        // One record per move, alive until the UndoMove that takes it; deeper calls fill their
        // own.
        StateInfo st;
        pos.DoMove(m, st);
        ASSERT_TRUE(pos.IsOk()) << fen << " " << MoveToString(m);
        ASSERT_TRUE(pos.Validate().empty()) << fen << " " << MoveToString(m) << ": " << pos.Validate();
        WalkChecked(pos, depth - 1);
        pos.UndoMove(m, st);
        ASSERT_EQ(pos.Key(), key);
    }
    ASSERT_EQ(pos.Fen(), fen);
}

TEST(Perft, MakeUnmakeKeepsInvariants) {
    for (const PerftCase& c : CASES) {
        Position pos;
        ASSERT_TRUE(pos.SetFen(c.fen, nullptr));
        WalkChecked(pos, 3);
    }
}
