// Piece move rules: each kind's targets on hand-made positions, locks, turn snapshots, pools
// and line queries.
#include <gtest/gtest.h>

#include "BoardTestUtil.h"

namespace vexaquz::test {
namespace {

// Checks where each kind of piece may go and how the board answers questions about its pieces and
// lines. The table feeds one parameterised test that places a position and compares targets and
// captures; later tests change flags, game type, turn counter or board links by hand.
// LoadChessAction keeps the lists it built for a turn, so a change to the board shows in them only
// after the counter in GamePlayManager moves on.
struct TargetCase {
    // Also the source of the test's name, so two cases must not become equal once punctuation
    // turns into underscores.
    const char* name;
    const char* fen;
    const char* point;
    const char* targets;   // sorted
    const char* captures;  // sorted
};

// Generals sit off each other's file unless a case needs otherwise.
const TargetCase TARGET_CASES[] = {
    {"horse in the open", "3k5/9/9/9/9/4N4/9/9/9/5K3 w", "e4", "c3 c5 d2 d6 f2 f6 g3 g5", ""},
    {"horse leg held by own piece closes one direction", "3k5/9/9/9/9/4N4/4P4/9/9/5K3 w", "e4",
     "c3 c5 d6 f6 g3 g5", ""},
    {"horse leg held by enemy piece", "3k5/9/9/9/4p4/4N4/9/9/9/5K3 w", "e4", "c3 c5 d2 f2 g3 g5", ""},
    {"horse on the edge file", "3k5/9/9/9/9/N8/9/9/9/5K3 w", "a4", "b2 b6 c3 c5", ""},
    {"horse in the corner", "3k5/9/9/9/9/9/9/9/9/N4K3 w", "a0", "b2 c1", ""},
    {"horse captures, never an own piece", "3k5/9/9/9/9/4N4/9/3p1P3/9/5K3 w", "e4", "c3 c5 d2 d6 f6 g3 g5",
     "d2"},
    {"elephant stays on its half", "3k5/9/9/9/9/2B6/9/9/9/5K3 w", "c4", "a2 e2", ""},
    {"elephant eye blocked", "3k5/9/9/9/9/9/9/4B4/3p5/5K3 w", "e2", "c4 g0 g4", ""},
    {"black elephant stays on its half", "3k5/9/2b6/9/9/9/9/9/9/5K3 b", "c7", "a5 a9 e5 e9", ""},
    {"advisor keeps to the palace", "3k5/9/9/9/9/9/9/9/4A4/5K3 w", "e1", "d0 d2 f2", ""},
    {"advisor in a palace corner", "3k5/9/9/9/9/9/9/9/9/3A1K3 w", "d0", "e1", ""},
    {"general keeps to the palace", "9/9/9/9/9/9/9/3K5/9/5k3 w", "d2", "d1 e2", ""},
    {"cannon without screen lists empty points only", "3k5/9/9/9/9/9/9/9/9/C4K3 w", "a0",
     "a1 a2 a3 a4 a5 a6 a7 a8 a9 b0 c0 d0 e0", ""},
    {"cannon jumps one screen, not two, never own piece", "3k5/p8/P8/9/9/9/9/n8/5K3/C2r3c1 w", "a0",
     "a1 b0 c0 h0", "h0"},
    {"cannon never takes the first piece it meets", "3k5/9/9/9/9/9/9/9/p8/C4K3 w", "a0", "b0 c0 d0 e0", ""},
    {"chariot stops at the first piece", "3k5/9/9/9/9/r3R1P2/9/9/9/5K3 w", "e4",
     "a4 b4 c4 d4 e0 e1 e2 e3 e5 e6 e7 e8 e9 f4", "a4"},
    {"soldier before the river: one forward step", "3k5/9/9/9/9/4P4/9/9/9/5K3 w", "e4", "e5", ""},
    {"soldier across the river steps sideways", "3k5/9/9/9/4P4/9/9/9/9/5K3 w", "e5", "d5 e6 f5", ""},
    {"soldier on the last rank: sideways only", "4P4/9/3k5/9/9/9/9/9/9/5K3 w", "e9", "d9 f9", ""},
    {"black soldier goes down", "3k5/9/9/9/9/4p4/9/9/9/5K3 b", "e4", "d4 e3 f4", ""},
};

class TargetsTest : public BoardTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetsTest, ListsExactlyTheRuleTargets) {
    const TargetCase& c = GetParam();
    Place(c.fen);
    std::vector<std::string> expected;
    for (std::string rest = c.targets; !rest.empty();) {
        // For "b2 c1" the first pass takes b2 and leaves c1; the second finds no space, and substr
        // with npos takes all that is left.
        const std::size_t space = rest.find(' ');
        expected.push_back(rest.substr(0, space));
        // npos plus one wraps to zero, so without this check the last point would be copied back
        // whole and the loop would never end.
        rest = space == std::string::npos ? "" : rest.substr(space + 1);
    }
    EXPECT_EQ(Targets(c.point), Join(Sorted(expected))) << c.name;
    EXPECT_EQ(Captures(c.point), c.captures) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, TargetsTest, ::testing::ValuesIn(TARGET_CASES), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        // GoogleTest wants only letters, digits and underscores in these names. Colon and space
        // are replaced one by one, so "river: one" becomes "river__one". The cast matters because
        // isalnum is undefined for negative char values.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

using MoveRulesTest = BoardTest;

TEST_F(MoveRulesTest, AdvisorAndElephantRoamInAFaceDownGameUnlessFaceDown) {
    Place("3k5/9/9/9/9/2B6/9/9/4A4/5K3 w");
    GamePlayManager::gameType = GamePlayType::CO_UP;
    // In this game type a6 and e6 across the river join a2 and e2, the two targets the table gives
    // for an elephant on c4.
    EXPECT_EQ(Targets("c4"), "a2 a6 e2 e6");
    EXPECT_EQ(Targets("e1"), "d0 d2 f2");  // f0 holds the own general

    // A face-down advisor keeps to its palace whatever the game.
    Place("3k5/9/9/9/9/9/9/9/9/3X1K3 w");
    ChessBase* hidden = PieceAt("d0");
    ASSERT_TRUE(hidden);
    // isUp is true for a face-down piece, and its type is the kind that opens on that point: d0
    // gives an advisor.
    EXPECT_TRUE(hidden->isUp);
    EXPECT_EQ(hidden->type, ChessType::GUARD);
    EXPECT_EQ(GamePlayManager::gameType, GamePlayType::CO_UP);
    // c1 is the other diagonal step from d0, but it lies outside the palace.
    EXPECT_EQ(Targets("d0"), "e1");
}

TEST_F(MoveRulesTest, LockFlagsConfineChariotAndCannon) {
    Place("3k5/9/9/9/9/4R4/9/9/9/5K3 w");
    ChessBase* rook = PieceAt("e4");
    struct Case {
        // Each flag names the direction that is closed: with vertical set, only points along rank
        // 4 remain.
        bool vertical, horizontal;
        const char* targets;
    };
    const Case cases[] = {
        {false, true, "e0 e1 e2 e3 e5 e6 e7 e8 e9"},
        {true, false, "a4 b4 c4 d4 f4 g4 h4 i4"},
        {true, true, ""},
    };
    for (const Case& c : cases) {
        rook->lockVertical = c.vertical;
        rook->lockHorizontal = c.horizontal;
        rook->LoadTableItem();
        EXPECT_EQ(Join(Sorted(Names(rook->itemCanMoves))), c.targets);
        // The flags hold for a single build, so each pass has to set them again before the next
        // one.
        EXPECT_FALSE(rook->lockVertical || rook->lockHorizontal) << "every generation unlocks";
    }
}

TEST_F(MoveRulesTest, ChariotRaysInterleaveByDistance) {
    Place("3k5/9/9/9/9/4R4/9/9/9/5K3 w");
    ChessBase* rook = PieceAt("e4");
    rook->LoadChessAction();
    // Left unsorted, since the order is what is checked: one step up, down, left and right, then
    // two steps in the same order.
    const std::vector<std::string> names = Names(rook->itemCanMoves);
    const std::vector<std::string> first(names.begin(), names.begin() + 8);
    EXPECT_EQ(Join(first), "e5 e3 d4 f4 e6 e2 c4 g4");
}

TEST_F(MoveRulesTest, ListsAreASnapshotPerTurn) {
    Place("3k5/9/9/9/9/4R4/9/9/9/5K3 w");
    ChessBase* rook = PieceAt("e4");
    rook->LoadChessAction();
    const std::size_t before = rook->itemCanMoves.size();
    // The board changes within the turn: the lists stay.
    At("e6")->chess = nullptr;
    TableItem* blocker = At("e6");
    ChessBase* pawn = board.FindChess(ChessPlayer::RED, ChessType::SOLDIER, true);
    pawn->isLive = true;
    pawn->itemNow = blocker;
    blocker->chess = pawn;
    rook->LoadChessAction();
    EXPECT_EQ(rook->itemCanMoves.size(), before);
    // A new turn rebuilds them.
    ++GamePlayManager::currentTurn;
    rook->LoadChessAction();
    // Before, the chariot had 17 targets. The own soldier on e6 closes e6, e7, e8 and e9, which
    // leaves 13.
    EXPECT_EQ(rook->itemCanMoves.size(), before - 4);
    // Clear takes the piece off the board and forgets the snapshot.
    rook->Clear(false);
    EXPECT_EQ(rook->currentTurn, 0);
    EXPECT_FALSE(rook->isLive);
    EXPECT_TRUE(rook->itemCanMoves.empty());
    rook->LoadChessAction();  // not in play: nothing is built
    EXPECT_TRUE(rook->itemCanMoves.empty());
}

TEST_F(MoveRulesTest, PoolsAndFinders) {
    Place(START_FEN);
    EXPECT_EQ(board.chesses.size(), 32u);
    EXPECT_EQ(board.chessUps.size(), 30u);
    EXPECT_EQ(board.FindChess(ChessPlayer::RED, ChessType::ROOK, true), nullptr) << "both chariots in use";
    // The last argument asks for a free piece when true and for one in play when false. Black's
    // chariots stand on a9 and i9, so the check below also fixes which one is found.
    ChessBase* rook = board.FindChess(ChessPlayer::BLACK, ChessType::ROOK, false);
    ASSERT_TRUE(rook);
    EXPECT_EQ(Name(rook->itemNow), "a9");
    EXPECT_TRUE(board.FindChessUp(ChessPlayer::RED, ChessType::CANNON, true));
    EXPECT_EQ(board.FindChessUp(ChessPlayer::RED, ChessType::KING, false), nullptr);
    EXPECT_EQ(board.FindAllEnemyChess(ChessPlayer::RED).size(), 16u);
    const std::vector<ChessBase*> mates = board.FindAllTeammateChess(ChessPlayer::RED);
    ASSERT_EQ(mates.size(), 16u);
    EXPECT_EQ(mates[0], board.chessKing) << "pool order";
    for (ChessBase* mate : mates)
        EXPECT_EQ(mate->king, board.chessKing);
    EXPECT_EQ(board.GetTableItem(9, 0), nullptr);
    EXPECT_EQ(board.GetTableItem(0, -1), nullptr);
    EXPECT_EQ(board.GetTableItem(4, 0)->defaultChessType, ChessType::KING);
    EXPECT_EQ(board.GetTableItem(7, 7)->defaultChessType, ChessType::CANNON);
    EXPECT_EQ(board.GetTableItem(1, 3)->defaultChessType, ChessType::NONE);
    // The index is y times 9 plus x, so 45 is the first point of rank 5.
    EXPECT_EQ(board.tableItems[45]->y, 5) << "row-major from the own side";
}

TEST_F(MoveRulesTest, LineQueriesWalkBetweenTheEnds) {
    Place(START_FEN);
    std::vector<TableItem*> empties;
    // Both ends are left out: the horses on b0 and b9 are not returned. Occupied points come back
    // in walking order, empty ones go to the last argument.
    const std::vector<TableItem*> column = board.GetAllItemVertical(1, 0, 9, empties);
    EXPECT_EQ(Join(Names(column)), "b2 b7");
    EXPECT_EQ(Join(Names(empties)), "b1 b3 b4 b5 b6 b8");
    // Walks from file 8 down to 0, so the result runs from g3 to c3. The b-file points of the
    // earlier call are gone from the empty list: the call replaces its contents instead of adding
    // to them.
    const std::vector<TableItem*> row = board.GetAllItemHorizontal(3, 8, 0, empties);
    EXPECT_EQ(Join(Names(row)), "g3 e3 c3");
    EXPECT_EQ(Join(Names(empties)), "h3 f3 d3 b3");
    EXPECT_TRUE(board.GetAllItemVertical(4, 4, 4, empties).empty());
    // An end beyond the board: the walk stops at the edge.
    EXPECT_EQ(Join(Names(board.GetAllItemHorizontal(0, 6, 12, empties))), "h0 i0");
}

}  // namespace
}  // namespace vexaquz::test
