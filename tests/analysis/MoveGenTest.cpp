/*
 * Tests move generation and FEN reading on small hand-made positions. A table of single moves
 * states what each Xiangqi rule allows, and each table position is also used to compare the legal
 * move list with a slower method that makes a move, looks for an attack on the mover's general and
 * takes it back. The remaining tests cover positions without a legal move, FEN text that must be
 * refused, and positions that can be read but break a rule of the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalysisTestUtil.h"
#include "analysis/MoveGen.h"

using namespace vexaquz::analysis;
using vexaquz::analysis::test::Build;

namespace {

// One move in one position with the verdict expected; rule is only a label for failure messages.
struct LegalityCase {
    const char* rule;
    Position pos;
    const char* move;
    bool legal;
};

// Squares are a file letter a to i and a rank 0 to 9, with Red at the bottom and to move unless
// BLACK is given. Most cases put the generals on d0 and f9, or e0 and f9, so that they do not
// share a file and only the rule under test decides.
std::vector<LegalityCase> Cases() {
    // Some cases turn on a piece other than the one moving. In "freeing a horse leg" the chariot
    // on d1 blocks the horse on c1 from reaching e0, so d1d5 exposes the general. In "no screen
    // for an enemy cannon" the horse landing on e4 becomes the one piece between the cannon on e8
    // and the general on e0, which gives check. In "cannon check: second screen" a chariot on e3
    // joins the horse on e4, and with two pieces between them the cannon no longer attacks.
    return {
        {"general steps", Build({{'K', "d0"}, {'k', "f9"}}), "d0d1", true},
        {"general stays in palace", Build({{'K', "d0"}, {'k', "f9"}}), "d0c0", false},
        {"general stays in palace (rank)", Build({{'K', "e2"}, {'k', "f9"}}), "e2e3", false},
        {"generals never face", Build({{'K', "d0"}, {'k', "e9"}}), "d0e0", false},
        {"a piece between generals", Build({{'K', "d0"}, {'k', "e9"}, {'p', "e6"}}), "d0e0", true},
        {"last piece between generals", Build({{'K', "e0"}, {'k', "e9"}, {'R', "e5"}}), "e5a5", false},
        {"along the generals' file", Build({{'K', "e0"}, {'k', "e9"}, {'R', "e5"}}), "e5e6", true},
        {"advisor diagonal", Build({{'K', "d0"}, {'k', "f9"}, {'A', "e1"}}), "e1f2", true},
        {"advisor not orthogonal", Build({{'K', "d0"}, {'k', "f9"}, {'A', "e1"}}), "e1e2", false},
        {"advisor stays in palace", Build({{'K', "d0"}, {'k', "f9"}, {'A', "f2"}}), "f2g3", false},
        {"elephant two diagonal", Build({{'K', "d0"}, {'k', "f9"}, {'B', "c0"}}), "c0e2", true},
        {"elephant eye blocked", Build({{'K', "d0"}, {'k', "f9"}, {'B', "c0"}, {'N', "d1"}}), "c0e2", false},
        {"elephant never crosses", Build({{'K', "d0"}, {'k', "f9"}, {'B', "c4"}}), "c4e6", false},
        {"black elephant never crosses", Build({{'K', "d0"}, {'k', "f9"}, {'b', "c5"}}, BLACK), "c5e3",
         false},
        {"horse", Build({{'K', "d0"}, {'k', "f9"}, {'N', "b0"}}), "b0c2", true},
        {"horse leg blocked", Build({{'K', "d0"}, {'k', "f9"}, {'N', "b0"}, {'p', "b1"}}), "b0c2", false},
        {"horse other leg free", Build({{'K', "d0"}, {'k', "f9"}, {'N', "b0"}, {'p', "b1"}}), "b0d1", true},
        {"horse side leg blocked", Build({{'K', "d0"}, {'k', "f9"}, {'N', "b0"}, {'p', "c0"}}), "b0d1",
         false},
        {"chariot slides", Build({{'K', "d0"}, {'k', "f9"}, {'R', "a0"}, {'p', "a5"}}), "a0a4", true},
        {"chariot captures", Build({{'K', "d0"}, {'k', "f9"}, {'R', "a0"}, {'p', "a5"}}), "a0a5", true},
        {"chariot stops", Build({{'K', "d0"}, {'k', "f9"}, {'R', "a0"}, {'p', "a5"}}), "a0a6", false},
        {"cannon slides", Build({{'K', "d0"}, {'k', "f9"}, {'C', "b2"}, {'p', "b5"}, {'r', "b8"}}), "b2b4",
         true},
        {"cannon needs a screen", Build({{'K', "d0"}, {'k', "f9"}, {'C', "b2"}, {'p', "b5"}, {'r', "b8"}}),
         "b2b5", false},
        {"cannon over one screen", Build({{'K', "d0"}, {'k', "f9"}, {'C', "b2"}, {'p', "b5"}, {'r', "b8"}}),
         "b2b8", true},
        {"cannon only the first behind",
         Build({{'K', "d0"}, {'k', "f9"}, {'C', "b2"}, {'p', "b5"}, {'n', "b7"}, {'r', "b8"}}), "b2b8",
         false},
        {"cannon no quiet jump", Build({{'K', "d0"}, {'k', "f9"}, {'C', "b2"}, {'p', "b5"}}), "b2b6", false},
        {"soldier forward", Build({{'K', "d0"}, {'k', "f9"}, {'P', "a3"}}), "a3a4", true},
        {"soldier no side before river", Build({{'K', "d0"}, {'k', "f9"}, {'P', "a3"}}), "a3b3", false},
        {"soldier side after river", Build({{'K', "d0"}, {'k', "f9"}, {'P', "a5"}}), "a5b5", true},
        {"soldier never back", Build({{'K', "d0"}, {'k', "f9"}, {'P', "a5"}}), "a5a4", false},
        {"black soldier forward", Build({{'K', "d0"}, {'k', "f9"}, {'p', "a6"}}, BLACK), "a6a5", true},
        {"black soldier no side", Build({{'K', "d0"}, {'k', "f9"}, {'p', "a6"}}, BLACK), "a6b6", false},
        {"black soldier side across", Build({{'K', "d0"}, {'k', "f9"}, {'p', "a4"}}, BLACK), "a4b4", true},
        {"pinned chariot", Build({{'K', "e0"}, {'k', "f9"}, {'R', "e3"}, {'r', "e8"}}), "e3d3", false},
        {"pinned chariot along the pin", Build({{'K', "e0"}, {'k', "f9"}, {'R', "e3"}, {'r', "e8"}}), "e3e8",
         true},
        {"no screen for an enemy cannon", Build({{'K', "e0"}, {'k', "f9"}, {'c', "e8"}, {'N', "c3"}}), "c3e4",
         false},
        {"horse off the line is fine", Build({{'K', "e0"}, {'k', "f9"}, {'c', "e8"}, {'N', "c3"}}), "c3d5",
         true},
        {"freeing a horse leg", Build({{'K', "e0"}, {'k', "f9"}, {'n', "c1"}, {'R', "d1"}}), "d1d5", false},
        {"taking the horse", Build({{'K', "e0"}, {'k', "f9"}, {'n', "c1"}, {'R', "d1"}}), "d1c1", true},
        {"check: block", Build({{'K', "e0"}, {'k', "f9"}, {'r', "e8"}, {'R', "a3"}}), "a3e3", true},
        {"check: ignore", Build({{'K', "e0"}, {'k', "f9"}, {'r', "e8"}, {'R', "a3"}}), "a3a4", false},
        {"check: step aside", Build({{'K', "e0"}, {'k', "f9"}, {'r', "e8"}, {'R', "a3"}}), "e0d0", true},
        {"check: step along", Build({{'K', "e0"}, {'k', "f9"}, {'r', "e8"}, {'R', "a3"}}), "e0e1", false},
        {"cannon check: remove screen", Build({{'K', "e0"}, {'k', "f9"}, {'c', "e8"}, {'N', "e4"}}), "e4c5",
         true},
        {"cannon check: second screen",
         Build({{'K', "e0"}, {'k', "f9"}, {'c', "e8"}, {'N', "e4"}, {'R', "a3"}}), "a3e3", true},
        {"horse check: block the leg", Build({{'K', "e0"}, {'k', "f9"}, {'n', "c1"}, {'R', "d5"}}), "d5d1",
         true},
        {"pawn check", Build({{'K', "e1"}, {'k', "f9"}, {'p', "e2"}, {'R', "a3"}}), "a3a4", false},
        {"chariot takes the checking pawn", Build({{'K', "e1"}, {'k', "f9"}, {'p', "e2"}, {'R', "a2"}}),
         "a2e2", true},
        {"take the checking pawn", Build({{'K', "e1"}, {'k', "f9"}, {'p', "e2"}, {'R', "a3"}}), "e1e2", true},
    };
}

}  // namespace

TEST(MoveGen, RuleTable) {
    // The loop variable is a non-const reference because the moves below are made and undone on
    // the case's own position.
    for (LegalityCase& c : Cases()) {
        const Move m = MoveFromString(c.move);
        // Catches a mistyped move in the table, which would otherwise look like a correctly
        // refused one.
        ASSERT_NE(m, MOVE_NONE) << c.move;
        EXPECT_EQ(IsLegalMove(c.pos, m), c.legal) << c.rule << ": " << c.pos.Fen() << " " << c.move;
        // Every generated legal move passes the full make/check test too, and vice versa.
        MoveList legal;
        GenerateLegal(c.pos, GenType::ALL, legal);
        // Pseudo-legal moves follow how the pieces move but may leave the mover's own general
        // attacked, so they are the candidates to be sorted by the make and check test.
        MoveList pseudo;
        GeneratePseudo(c.pos, GenType::ALL, pseudo);
        for (Move p : pseudo) {
            // DoMove and UndoMove share this record, so it has to live until the move is taken
            // back.
            StateInfo st;
            c.pos.DoMove(p, st);
            // DoMove has passed the turn, so SideToMove is now the opponent and its complement is
            // the side that moved. The question is whether the opponent attacks the mover's
            // general.
            const bool safe = !c.pos.IsAttacked(c.pos.KingSquare(~c.pos.SideToMove()), c.pos.SideToMove());
            // The position must be restored before the next candidate, since the whole list was
            // generated for the original one.
            c.pos.UndoMove(p, st);
            const bool listed = std::find(legal.begin(), legal.end(), p) != legal.end();
            // Equality works in both directions: a candidate that exposes the general must be
            // absent from the legal list, and one that does not must be present.
            EXPECT_EQ(safe, listed) << c.rule << ": " << MoveToString(p);
        }
    }
}

TEST(MoveGen, NoMoveMeansLost) {
    // Stalemate (no check, no move) and checkmate both leave no legal move.
    Position stalemate = Build({{'K', "d0"}, {'k', "e9"}, {'R', "a8"}, {'N', "g7"}}, BLACK);
    // The general on e9 is not attacked, but each step is covered: d9 by the red general up the
    // open d-file, e8 by the chariot on rank 8, and f9 by the horse on g7.
    EXPECT_FALSE(stalemate.InCheck());
    EXPECT_FALSE(HasLegalMove(stalemate));
    Position mate = Build({{'K', "d0"}, {'k', "e9"}, {'R', "a9"}, {'R', "a8"}}, BLACK);
    // The chariot on a9 gives check along the top rank and also covers d9 and f9, while the one on
    // a8 covers e8. Black has no other piece to block or capture with.
    EXPECT_TRUE(mate.InCheck());
    EXPECT_FALSE(HasLegalMove(mate));
}

TEST(Fen, RejectsGarbage) {
    // Each text is paired with a fragment of its error. A placement needs ten ranks of nine
    // points: the fourth case has nine ranks and the fifth eleven, "91" adds up to ten points and
    // "8" falls one short. The last four read well as text but have a missing general or too many
    // pieces of one kind.
    const std::pair<const char*, const char*> cases[] = {
        {"", "placement"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR", "side"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR x", "side"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/RNBAKABNR w", "10 ranks"},
        {"rnbakabnr/9/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "more than 10"},
        {"rnbakabnr/91/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "more than 9"},
        {"rnbakabnr/8/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "9 points"},
        {"rnbakabnx/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "unknown piece"},
        {"3k5/9/9/9/9/9/9/9/9/9 w", "red general"},
        {"9/9/9/9/9/9/9/9/9/4K4 w", "black general"},
        {"3k5/9/9/9/9/9/9/9/9/RRR1K4 w", "too many red chariots"},
        {"3k5/9/9/9/9/9/9/9/9/3KK4 w", "too many red generals"},
    };
    for (const auto& [fen, expected] : cases) {
        Position pos;
        std::string error;
        EXPECT_FALSE(pos.SetFen(fen, &error)) << fen;
        EXPECT_NE(error.find(expected), std::string::npos) << fen << " -> " << error;
        EXPECT_EQ(pos.PieceCount(), 0);  // a failed read leaves the position untouched
    }
}

// These positions pass SetFen, which looks at the format and the piece counts. Where the generals
// stand and who is in check is left to Validate, so a caller that needs a playable position has to
// call both.
TEST(Fen, ValidateNamesTheProblem) {
    // The side that has just moved may not be in check. In the third case the chariot on d0
    // attacks d9 with Red to move; in the fourth the generals face each other on the open e-file,
    // which counts as check against Red. An empty expectation marks a valid position, and the last
    // case shows that extra fields after the side are accepted.
    const std::pair<const char*, const char*> cases[] = {
        {"3k5/9/9/9/9/9/9/9/9/K8 w", "red general is outside"},
        {"k8/9/9/9/9/9/9/9/9/4K4 w", "black general is outside"},
        {"3k5/9/9/9/9/9/9/9/9/3RK4 w", "side not to move (black) is in check"},
        {"4k4/9/9/9/9/9/9/9/9/4K4 b", "side not to move (red) is in check"},
        {"3k5/9/9/9/9/9/9/9/9/4K4 w", ""},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1", ""},
    };
    for (const auto& [fen, expected] : cases) {
        Position pos;
        std::string error;
        ASSERT_TRUE(pos.SetFen(fen, &error)) << fen << ": " << error;
        const std::string problem = pos.Validate();
        // An empty expectation needs its own comparison, because find("") succeeds on any text and
        // would let every problem through.
        if (*expected == '\0')
            EXPECT_EQ(problem, "") << fen;
        else
            EXPECT_NE(problem.find(expected), std::string::npos) << fen << " -> " << problem;
    }
}
