// Moves written and read in the four notations: a table of positions that show each rule, the
// refusals of parsing, and a round trip over every legal move of random games.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/BoardTestUtil.h"
#include "board/MoveNotation.h"

namespace vexaquz::test {
namespace {

// Checks that writing a move and reading it back agree in each notation, working from a position
// and a list of legal moves. Use places a FEN and calls Load, which copies both from the board;
// Write needs the position alone, while Parse is also given the legal list. The copies do not
// follow the board, so Load has to run again after an applied move, as the random games do each
// ply. Parse folds a failure into its returned text, so one comparison covers success and refusal.
class MoveNotationTest : public BoardTest {
protected:
    void Use(const std::string& fen) {
        Place(fen);
        Load();
    }
    // The notation's view of the board as it stands.
    void Load() {
        position = NotationPosition::FromFen(SfsBoardFEN::Parse(board.GetFENFromBoard()));
        legal.clear();
        for (const BoardMove& m : LegalMoves(board))
            legal.emplace_back(m.ToIccs());
    }
    std::string Write(const std::string& iccs, NotationSystem system, bool simplified = false) {
        return MoveNotation::Write(position, SfsMove(iccs), system, {simplified});
    }
    // The ICCS move a text names, or "error: ..." with the reason.
    std::string Parse(const std::string& text, NotationSystem system) {
        std::string error;
        auto move = MoveNotation::Parse(position, text, system, legal, error);
        return move ? move->ToString() : "error: " + error;
    }

    NotationPosition position;
    std::vector<SfsMove> legal;
};

struct Row {
    const char* rule;
    const char* fen;
    const char* move;
    const char* chinese;
    // Same as the traditional text where no character differs, as in 炮二平五; otherwise 俥, 馬 and 後,
    // for instance, become 车, 马 and 后.
    const char* simplified;
    // A dot means across here: C2.5 takes the cannon from file 2 to file 5. Plus and minus after
    // the file are forward and back.
    const char* wxf;
    // A dot means forward here, a slash back and a hyphen across, so X1.6 is six ranks forward
    // where WXF has R1+6.
    const char* vietnamese;
};

// Each row: a position that shows the rule, and the move's text in every system.
const Row ROWS[] = {
    {"cannon across", START_FEN, "h2e2", "炮二平五", "炮二平五", "C2.5", "P2-5"},
    {"black horse advances to a file", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b",
     "h9g7", "馬８進７", "马８进７", "H8+7", "M8.7"},
    {"chariot retreats by ranks", "3k5/9/9/9/8R/9/9/9/9/4K4 w", "i5i4", "俥一退一", "车一退一", "R1-1",
     "X1/1"},
    {"tandem chariots: front", "3k5/9/9/2R6/9/9/2R6/9/9/4K4 w", "c6d6", "前俥平六", "前车平六", "R+.6",
     "Xt-6"},
    {"tandem chariots: rear", "3k5/9/9/2R6/9/9/2R6/9/9/4K4 w", "c3c1", "後俥退二", "后车退二", "R--2",
     "Xs/2"},
    {"black horses on one file: front is nearer Red", "3k5/9/1n7/9/1n7/9/9/9/9/4K4 b", "b5c3", "前馬進３",
     "前马进３", "H++3", "Mt.3"},
    {"tandem cannons: rear retreats", "3k5/9/9/9/7C1/9/9/7C1/9/4K4 w", "h2h1", "後炮退一", "后炮退一", "C--1",
     "Ps/1"},
    {"three pawns: front", "5k3/9/4P4/4P4/4P4/9/9/9/9/3K5 w", "e7d7", "前兵平六", "前兵平六", "P+.6", "Bt-6"},
    {"three pawns: middle", "5k3/9/4P4/4P4/4P4/9/9/9/9/3K5 w", "e6f6", "中兵平四", "中兵平四", "P5.4",
     "Bg-4"},
    {"three pawns: rear", "5k3/9/4P4/4P4/4P4/9/9/9/9/3K5 w", "e5d5", "後兵平六", "后兵平六", "P-.6", "Bs-6"},
    {"five pawns: first", "2P2k3/2P6/2P6/2P6/2P6/9/9/9/9/3K5 w", "c9b9", "一兵平八", "一兵平八", "++.8",
     "Btt-8"},
    {"five pawns: second", "2P2k3/2P6/2P6/2P6/2P6/9/9/9/9/3K5 w", "c8b8", "二兵平八", "二兵平八", "P+.8",
     "Bt-8"},
    {"five pawns: third", "2P2k3/2P6/2P6/2P6/2P6/9/9/9/9/3K5 w", "c7b7", "三兵平八", "三兵平八", "P7.8",
     "Bg-8"},
    {"five pawns: fourth", "2P2k3/2P6/2P6/2P6/2P6/9/9/9/9/3K5 w", "c6b6", "四兵平八", "四兵平八", "P-.8",
     "Bs-8"},
    {"five pawns: last", "2P2k3/2P6/2P6/2P6/2P6/9/9/9/9/3K5 w", "c5b5", "五兵平八", "五兵平八", "--.8",
     "Bss-8"},
    {"two files of pawns: front", "3k5/9/6P2/2P3P2/2P3P2/9/9/9/9/4K4 w", "g7f7", "三前平四", "三前平四",
     "3+.4", "3t-4"},
    {"two files of pawns: middle", "3k5/9/6P2/2P3P2/2P3P2/9/9/9/9/4K4 w", "g6f6", "三中平四", "三中平四",
     "33.4", "3g-4"},
    {"two files of pawns: rear of the other file", "3k5/9/6P2/2P3P2/2P3P2/9/9/9/9/4K4 w", "c5d5", "七後平六",
     "七后平六", "7-.6", "7s-6"},
    {"advisor advances to a file", "3k5/9/9/9/9/9/9/9/9/3AK4 w", "d0e1", "仕六進五", "仕六进五", "A6+5",
     "S6.5"},
    {"elephant advances to a file", "3k5/9/9/9/9/9/9/9/9/2B1K4 w", "c0e2", "相七進五", "相七进五", "E7+5",
     "T7.5"},
    {"black elephant", "3k2b2/9/9/9/9/9/9/9/9/4K4 b", "g9e7", "象７進５", "象７进５", "E7+5", "T7.5"},
    {"general steps forward", "3k5/9/9/9/9/9/9/9/9/4K4 w", "e0e1", "帥五進一", "帅五进一", "K5+1", "Tg5.1"},
    {"black chariot advances by ranks", "r2k5/9/9/9/9/9/9/9/9/4K4 b", "a9a3", "車１進６", "车１进６", "R1+6",
     "X1.6"},
};

// Each row is written in all systems first, then its texts are read back to the same ICCS move.
// Both Chinese scripts are parsed under one system value, so the reader must accept either without
// being told which.
TEST_F(MoveNotationTest, EveryRuleInEverySystem) {
    for (const Row& row : ROWS) {
        SCOPED_TRACE(std::string(row.rule) + ": " + row.fen + " " + row.move);
        ASSERT_NO_FATAL_FAILURE(Use(row.fen));
        EXPECT_EQ(Write(row.move, NotationSystem::CHINESE), row.chinese);
        EXPECT_EQ(Write(row.move, NotationSystem::CHINESE, true), row.simplified);
        EXPECT_EQ(Write(row.move, NotationSystem::WXF), row.wxf);
        EXPECT_EQ(Write(row.move, NotationSystem::VIETNAMESE), row.vietnamese);
        EXPECT_EQ(Write(row.move, NotationSystem::ICCS), row.move);
        for (auto [text, system] :
             {std::pair{row.chinese, NotationSystem::CHINESE},
              std::pair{row.simplified, NotationSystem::CHINESE}, std::pair{row.wxf, NotationSystem::WXF},
              std::pair{row.vietnamese, NotationSystem::VIETNAMESE},
              std::pair{row.move, NotationSystem::ICCS}})
            EXPECT_EQ(Parse(text, system), row.move) << text;
    }
}

TEST_F(MoveNotationTest, ReadsWhatPlayersTypeLoosely) {
    Use(START_FEN);
    EXPECT_EQ(Parse("炮2平5", NotationSystem::CHINESE), "h2e2");       // ASCII digits
    EXPECT_EQ(Parse(" 炮二 平五 ", NotationSystem::CHINESE), "h2e2");  // spaces
    EXPECT_EQ(Parse("c2=5", NotationSystem::WXF), "h2e2");             // the other across sign, any case
    EXPECT_EQ(Parse("p2-5", NotationSystem::VIETNAMESE), "h2e2");
    EXPECT_EQ(Parse("H2-E2", NotationSystem::ICCS), "h2e2");
}

// The chariots on c6 and c3 can both step to the d file, which is file 6 counted from Red's right.
// The file number alone cannot tell them apart; a front or rear sign can.
TEST_F(MoveNotationTest, RefusesTextThatNamesNoMoveOrMoreThanOne) {
    Use("3k5/9/9/2R6/9/9/2R6/9/9/4K4 w");  // two chariots on file 7
    // Searching backwards from position 0 can match only a prefix, so whatever follows "is
    // ambiguous" is left open.
    for (auto [text, system] :
         {std::pair{"R7.6", NotationSystem::WXF}, std::pair{"俥七平六", NotationSystem::CHINESE},
          std::pair{"X7-6", NotationSystem::VIETNAMESE}})
        EXPECT_EQ(Parse(text, system).rfind("error: '" + std::string(text) + "' is ambiguous", 0), 0u)
            << Parse(text, system);
    EXPECT_EQ(Parse("R+.6", NotationSystem::WXF), "c6d6");
    // The front chariot stands on rank 6; nine ranks more would be rank 15, past the last rank 9.
    EXPECT_EQ(Parse("R++9", NotationSystem::WXF), "error: 'R++9' names no legal move");  // off the board
    EXPECT_EQ(Parse("H2+3", NotationSystem::WXF), "error: 'H2+3' names no legal move");  // no horse
    EXPECT_EQ(Parse("e0e2", NotationSystem::ICCS), "error: 'e0e2' is not a legal move here");
    // Empty, unknown or cut short, a zero or ten as the last number, and bytes that are not UTF-8.
    // Only the prefix is compared, so the reasons may be reworded.
    for (const char* garbage : {"", "xyz", "炮", "R7+", "R7+0", "炮二平十", "\xff\xfe"})
        EXPECT_EQ(Parse(garbage, NotationSystem::CHINESE).rfind("error: ", 0), 0u) << garbage;
    // Write is not given the legal list; an empty string is how it reports that it has no text.
    EXPECT_EQ(Write("a0a1", NotationSystem::WXF), "");  // no piece there: no text
}

// Every legal move of positions from random play: text and back in every system.
TEST_F(MoveNotationTest, RoundTripOverRandomGames) {
    // The standard fixes this engine's sequence for a given seed, and taking a remainder instead
    // of using a distribution keeps the choices independent of the standard library.
    std::mt19937 rng(77031);
    int positions = 0, moves = 0;
    for (int game = 0; game < 12; ++game) {
        Place(START_FEN);
        for (int ply = 0; ply < 120; ++ply) {
            Load();
            // Ends the game and also keeps the remainder below from dividing by zero, as both
            // lists come from the same position.
            if (legal.empty()) break;
            ++positions;
            for (const SfsMove& m : legal) {
                const std::string iccs = m.ToString();
                for (NotationSystem system : {NotationSystem::CHINESE, NotationSystem::WXF,
                                              NotationSystem::VIETNAMESE, NotationSystem::ICCS}) {
                    for (bool simplified : {false, true}) {
                        // The script flag is tried for Chinese alone, so a move yields five texts:
                        // two Chinese and one for each other system.
                        if (simplified && system != NotationSystem::CHINESE) continue;
                        const std::string text = Write(iccs, system, simplified);
                        ASSERT_FALSE(text.empty()) << iccs;
                        // An ambiguous text fails here too, since Parse then returns an error
                        // string; a written text must therefore be unique among the legal moves.
                        ASSERT_EQ(Parse(text, system), iccs) << board.GetFENFromBoard() << " " << text;
                    }
                }
                ++moves;
            }
            // The legal list holds coordinates, while ApplyMove needs the board's own points, so
            // the moves are asked for again.
            const std::vector<BoardMove> all = LegalMoves(board);
            const BoardMove move = all[rng() % all.size()];
            board.ApplyMove(*move.from, *move.to);
        }
    }
    // Floors against games that end far too early: 12 games of 120 plies give at most 1440
    // positions.
    EXPECT_GT(positions, 300);
    EXPECT_GT(moves, 8000);
}

TEST(NotationSystemNames, RoundTrip) {
    for (NotationSystem s :
         {NotationSystem::CHINESE, NotationSystem::WXF, NotationSystem::VIETNAMESE, NotationSystem::ICCS})
        EXPECT_EQ(NotationSystemFromName(NotationSystemName(s)), s);
    EXPECT_FALSE(NotationSystemFromName("pinyin"));
}

}  // namespace
}  // namespace vexaquz::test
