// The general's scan (checks, blocks, forbidden points, pins), the exact legal sets it leads
// to, and the hand-over of a position without legal move to the puzzle session.
#include <gtest/gtest.h>

#include "BoardTestUtil.h"
#include "runtime/SoundPlayer.h"

namespace vexaquz::test {
namespace {

class RecordingEndgame : public PuzzleEndgameListener {
public:
    void PuzzleCheckmateEndgame(bool isWin) override {
        ++calls;
        lastIsWin = isWin;
    }
    int calls = 0;
    bool lastIsWin = true;
};

class RecordingView : public GamePlayView, public TableItemView {
public:
    void ShowMarkers(const TableItem& item) override { attackMarkers += item.markers.attack ? 1 : 0; }
    int attackMarkers = 0;
};

class RecordingSounds : public vx::SoundPlayer {
public:
    void PlaySound(std::string_view name) override { checkCues += name == "checkmate" ? 1 : 0; }
    void PlayMusic(std::string_view) override {}
    int checkCues = 0;
};

using KingSafetyTest = BoardTest;

TEST_F(KingSafetyTest, FacingGeneralsCheckBothWithoutBlockingPoints) {
    Place("4k4/9/9/9/9/9/9/9/9/4K4 w");
    EXPECT_TRUE(board.chessKing->IsCheckmate());
    EXPECT_TRUE(board.chessEnemyKing->IsCheckmate());
    EXPECT_TRUE(board.chessKing->itemBlocks.empty());
    // Neither general may stay on or step onto a facing file.
    Place("4k4/9/9/9/9/9/9/9/9/3K5 w");
    EXPECT_EQ(Targets("d0"), "d1");
}

TEST_F(KingSafetyTest, OnlyPieceBetweenTheGeneralsIsPinnedWhoeverOwnsIt) {
    Place("4k4/9/9/9/9/4R4/9/9/9/4K4 w");
    EXPECT_EQ(Targets("e4"), "e1 e2 e3 e5 e6 e7 e8 e9");
    Place("4k4/9/9/9/9/4N4/9/9/9/4K4 w");
    EXPECT_EQ(Targets("e4"), "");
    Place("4k4/9/9/9/9/4n4/9/9/9/4K4 b");
    EXPECT_EQ(Targets("e4"), "");
}

TEST_F(KingSafetyTest, OpenCannonFileIsForbiddenToEveryPieceButTheGeneral) {
    Place("3k5/9/4c4/9/9/9/9/R8/9/4K4 w");
    EXPECT_EQ(Join(Names(board.chessKing->itemTeamateNotMoves)), "e1 e2 e3 e4 e5 e6");
    EXPECT_EQ(Targets("a2"), "a0 a1 a3 a4 a5 a6 a7 a8 a9 b2 c2 d2 f2 g2 h2 i2");
    EXPECT_EQ(Targets("e0"), "e1 f0");
}

struct SetCase {
    const char* name;
    const char* fen;
    const char* moves;  // every legal move of the side to move, sorted
};

// Positions where the scan's restrictions alone give a wrong set; the lists must be exact.
const SetCase EXACT_SET_CASES[] = {
    {"cannon screen chariot leaves the file or takes, never slides", "3k5/9/4c4/9/9/4R4/9/9/9/4K4 w",
     "e0f0 e4a4 e4b4 e4c4 e4d4 e4e7 e4f4 e4g4 e4h4 e4i4"},
    {"cannon screen horse keeps all its moves", "3k5/9/4c4/9/9/4N4/9/9/9/4K4 w",
     "e0f0 e4c3 e4c5 e4d2 e4d6 e4f2 e4f6 e4g3 e4g5"},
    {"cannon screen cannon jumps the checking cannon", "3k5/4r4/4c4/9/9/4C4/9/9/9/4K4 w",
     "e0f0 e4a4 e4b4 e4c4 e4d4 e4e8 e4f4 e4g4 e4h4 e4i4"},
    // Own chariot and enemy horse both screen a cannon: taking the horse leaves one screen,
    // and the chariot cannot reach the cannon over the horse.
    {"two screens, own piece nearer", "3k5/9/4c4/9/9/4n4/9/4R4/9/4K4 w", "e0e1 e0f0 e2e1 e2e3"},
    {"two screens, own piece farther", "3k5/9/4c4/9/4R4/9/4n4/9/9/4K4 w", "e0e1 e0f0 e5e4 e5e6 e5e7"},
    // The only screen, a cannon, jumps over its own general off the guarded stretch.
    {"screen cannon jumps its own general", "2N1kc2C/9/9/9/9/9/9/9/9/3K5 b",
     "f9c9 f9f0 f9f1 f9f2 f9f3 f9f4 f9f5 f9f6 f9f7 f9f8"},
    // Chariot check plus cannon check through the chariot: one block answers both.
    {"double check answered by one block", "4k4/9/9/9/4c4/9/9/4r4/9/3AKA3 w", "d0e1 f0e1"},
    // Horse check plus cannon check through the own horse: the horse takes the checker.
    {"double check answered by the screen taking", "3k5/9/9/4c4/9/9/9/4N4/6n2/3AKA3 w", "e2g1"},
    {"facing generals answered by stepping between", "4k4/9/9/9/9/R8/9/9/r8/3AKA3 w", "a4e4 d0e1 f0e1"},
    // A piece that is one of two cannon screens still has to answer a horse check.
    {"restricted piece in check from elsewhere", "9/6N2/3akar1C/2p1p3p/2b6/2P5P/1p2P2pN/Br1RK4/4A4/5AB2 b",
     "e7e8"},
    // An ordinary game's elephant across the river reaches nothing: no check, no restriction.
    {"elephant across the river gives no check", "3k5/9/9/9/R8/9/9/6b2/9/4K4 w",
     "a5a0 a5a1 a5a2 a5a3 a5a4 a5a6 a5a7 a5a8 a5a9 a5b5 a5c5 a5d5 a5e5 a5f5 a5g5 a5h5 a5i5 e0e1 e0f0"},
    // Pinned by a chariot on its file: the ray already takes the pinner, listed once.
    {"pinned chariot takes its pinner once", "3k5/9/4r4/9/9/4R4/9/9/9/4K4 w",
     "e0e1 e0f0 e4e1 e4e2 e4e3 e4e5 e4e6 e4e7"},
    {"piece on a checking horse's leg only takes the horse", "3k5/9/9/9/9/9/9/9/5Rn2/4K4 w",
     "e0e1 e0f0 f1g1"},
};

class ExactSetTest : public BoardTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(ExactSetTest, ListsEqualTheLegalMoves) {
    Place(GetParam().fen);
    EXPECT_EQ(Moves(), GetParam().moves) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Positions, ExactSetTest, ::testing::ValuesIn(EXACT_SET_CASES), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST_F(KingSafetyTest, ScanRecordsBlocksAndPins) {
    // Horse check: its leg and its point answer it.
    Place("3k5/9/9/9/9/9/9/5n3/9/4K4 w");
    EXPECT_TRUE(board.chessKing->IsCheckmate());
    EXPECT_EQ(Join(Sorted(Names(board.chessKing->itemBlocks))), "f1 f2");
    // An own piece on the leg of that horse is held in place with the horse as restriction.
    Place("3k5/9/9/9/9/9/9/5n3/5B3/4K4 w");
    EXPECT_FALSE(board.chessKing->IsCheckmate());
    ChessBase* onLeg = PieceAt("f1");
    EXPECT_TRUE(onLeg->lockVertical && onLeg->lockHorizontal);
    ASSERT_EQ(onLeg->chessDangerous.size(), 1u);
    EXPECT_EQ(onLeg->chessDangerous[0], PieceAt("f2"));
    EXPECT_EQ(Targets("f1"), "");
}

struct SoldierCase {
    const char* fen;
    bool check;
};

TEST_F(KingSafetyTest, EnemySoldierChecksBesideOrAboveNeverFromBelow) {
    const SoldierCase cases[] = {
        {"3k5/9/9/9/9/9/9/9/4p4/4K4 w", true},   // above (nearer the enemy)
        {"3k5/9/9/9/9/9/9/9/4Kp3/9 w", true},    // beside
        {"3k5/9/9/9/9/9/9/9/4K4/4p4 w", false},  // below
    };
    for (const SoldierCase& c : cases) {
        Place(c.fen);
        EXPECT_EQ(board.chessKing->IsCheckmate(), c.check) << c.fen;
    }
}

class EndgameTest : public BoardTest {
protected:
    // Places the position as the puzzle does: puzzle mode, player to move, check handling.
    void PlacePuzzle(const std::string& fen) {
        Place(fen);
        board.puzzle = &endgame;
        board.view = &view;
        board.audio = &sounds;
        board.isPuzzleChess = true;
        GamePlayManager::isMyTurn = true;
        for (auto& item : board.tableItems)
            item->view = &view;
        board.RecomputeRestrictions();
    }

    RecordingEndgame endgame;
    RecordingView view;
    RecordingSounds sounds;
};

struct EndgameCase {
    const char* name;
    const char* fen;
    bool handedOver;
    int checkCues;
};

TEST_F(EndgameTest, NoLegalMoveIsHandedOverExactly) {
    const EndgameCase cases[] = {
        {"chariot mate", "3k5/9/9/9/9/9/9/9/r8/r3K4 w", true, 1},
        {"mate answered by a block", "3k5/9/9/9/9/2R6/9/9/r8/r3K4 w", false, 1},
        {"stalemate", "4k4/9/9/9/4pr3/9/9/2n6/9/4K4 w", true, 0},
        {"double check answered by one block", "4k4/9/9/9/4c4/9/9/4r4/9/3AKA3 w", false, 1},
        {"double check answered by the screen taking", "3k5/9/9/4c4/9/9/9/4N4/6n2/3AKA3 w", false, 1},
        {"double check without answer", "4k4/9/9/9/4c4/9/9/2n1r1n2/9/4K4 w", true, 1},
        {"facing generals answered by stepping between", "4k4/9/9/9/9/R8/9/9/r8/3AKA3 w", false, 1},
        {"facing generals, soldier beside, nothing between", "4k4/9/9/9/9/9/9/3r1r3/9/3pK4 w", true, 1},
        {"quiet position with moves", START_FEN, false, 0},
    };
    for (const EndgameCase& c : cases) {
        endgame.calls = 0;
        sounds.checkCues = 0;
        view.attackMarkers = 0;
        PlacePuzzle(c.fen);
        EXPECT_EQ(endgame.calls, c.handedOver ? 1 : 0) << c.name;
        EXPECT_FALSE(endgame.lastIsWin && endgame.calls) << c.name;
        EXPECT_EQ(sounds.checkCues, c.checkCues) << c.name;
        EXPECT_EQ(view.attackMarkers, c.checkCues) << c.name << ": the general's point is marked";
    }
}

TEST_F(EndgameTest, StalemateAfterTheReplyIsFoundEvenWithAnOldGeneralList) {
    PlacePuzzle("4k4/9/6R2/9/3rpr3/7n1/9/9/9/4K4 w");
    // The player looked at his general earlier in the game: its list holds e1.
    EXPECT_EQ(Targets("e0"), "e1");
    GamePlayManager::isMyTurn = false;
    board.ApplyMove(*At("g7"), *At("g2"));
    EXPECT_EQ(endgame.calls, 0);
    // The reply takes the chariot and covers e1: no legal move is left, without check.
    GamePlayManager::isMyTurn = true;
    board.ApplyMove(*At("h4"), *At("g2"));
    EXPECT_FALSE(board.chessKing->IsCheckmate());
    EXPECT_EQ(endgame.calls, 1);
}

TEST_F(EndgameTest, OnlyThePlayersOwnGeneralOnHisTurnIsJudged) {
    PlacePuzzle("4k4/9/9/9/4pr3/9/9/2n6/9/4K4 w");
    ASSERT_EQ(endgame.calls, 1);
    endgame.calls = 0;
    GamePlayManager::isMyTurn = false;  // not the player's turn: no stalemate test
    ++GamePlayManager::currentTurn;
    board.RecomputeRestrictions();
    EXPECT_EQ(endgame.calls, 0);
    board.isPuzzleChess = false;  // outside puzzle mode the scan only records
    GamePlayManager::isMyTurn = true;
    ++GamePlayManager::currentTurn;
    board.RecomputeRestrictions();
    EXPECT_EQ(endgame.calls, 0);
    // The opposing general mated is not the board's to report.
    board.isPuzzleChess = true;
    PlacePuzzle("R3k4/R8/9/9/9/9/9/9/9/5K3 b");
    ASSERT_TRUE(board.chessEnemyKing->IsCheckmate());
    EXPECT_EQ(endgame.calls, 0);
}

TEST_F(KingSafetyTest, WithTheSettingOffTheScanChangesNothing) {
    bool suggest = true;
    board.SetSuggestSetting([&] { return suggest; });
    Place("3k5/9/4r4/9/9/9/9/9/9/4K4 w");
    ASSERT_TRUE(board.chessKing->IsCheckmate());
    const std::vector<TableItem*> blocks = board.chessKing->itemBlocks;
    suggest = false;
    // A move that ends the check is not noticed: the last scan's picture stays.
    board.ApplyMove(*At("e7"), *At("a7"));
    EXPECT_TRUE(board.chessKing->IsCheckmate());
    EXPECT_EQ(board.chessKing->itemBlocks, blocks);
    // Without a fresh scan a pinned chariot is not held, while the general keeps its own test.
    Place("3k5/9/4r4/9/9/4R4/9/9/9/4K4 w");
    EXPECT_FALSE(board.chessKing->IsCheckmate()) << "the scan did not run for this position";
    EXPECT_EQ(Targets("e4"), "a4 b4 c4 d4 e1 e2 e3 e5 e6 e7 f4 g4 h4 i4");
    EXPECT_EQ(Targets("e0"), "e1 f0");
    Place("3k5/9/4r4/9/9/9/9/9/9/4K4 w");
    EXPECT_EQ(Targets("e0"), "f0");
}

TEST_F(KingSafetyTest, HelpTestWithTheSettingOffUsesThePointTests) {
    bool suggest = true;
    board.SetSuggestSetting([&] { return suggest; });
    // Cannon check through an own horse: the horse steps away.
    Place("3k5/9/4c4/9/9/4N4/9/9/9/4K4 w");
    for (ChessBase* mate : board.chessKing->chessTeammates)
        mate->LoadChessAction();
    suggest = false;
    EXPECT_TRUE(board.HasChessCanHelp(*board.chessKing, At("e7")));
    // Chariot mate: no piece answers.
    suggest = true;
    Place("3k5/9/9/9/9/9/9/9/r8/r3K4 w");
    for (ChessBase* mate : board.chessKing->chessTeammates)
        mate->LoadChessAction();
    suggest = false;
    EXPECT_FALSE(board.HasChessCanHelp(*board.chessKing, At("a0")));
    EXPECT_FALSE(board.HasChessCanHelp(*board.chessKing, nullptr));
}

}  // namespace
}  // namespace vexaquz::test
