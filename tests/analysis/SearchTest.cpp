/*
 * Tests the move search against MateSolver, which acts as the referee: a claimed mate length or a
 * chosen move counts as right only if the solver confirms it on the resulting position. The mate
 * table feeds three tests, covering Red's fastest mate, Black's longest defence and shallow
 * searches that must not overclaim. The remaining tests cover what Engine::BestMove returns when
 * there is no legal move, when the position is unusable and when time runs out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AnalysisTestUtil.h"
#include "analysis/Engine.h"
#include "analysis/MateSolver.h"
#include "analysis/MoveGen.h"
#include "analysis/Search.h"

using namespace vexaquz::analysis;
using vexaquz::analysis::test::Build;

namespace {

struct MateCase {
    const char* fen;
    int mateIn;  // Red's moves of the fastest mate
};

// Generated positions; the test proves each length with the exact solver before using it.
const MateCase MATES[] = {
    {"2ba1kb2/4P4/3R1a3/9/9/5R3/9/3K1A3/9/3A5 w", 1}, {"9/2R6/3k1a3/7R1/3P5/9/9/4K4/9/9 w", 1},
    {"3ak4/9/N6R1/6P1p/9/9/7p1/B3B4/9/3K5 w", 2},     {"5N3/4k4/R7b/8p/2P6/4p4/4R4/3r5/9/2BAK4 w", 2},
    {"3a5/r8/b2Ck4/5RR2/6N2/8p/9/9/4AK3/9 w", 3},     {"5k3/2R1a2P1/8b/9/1C4n2/9/9/4K4/9/6n2 w", 3},
    {"2rk5/4a4/b3P3b/n8/8R/9/9/3A5/4K4/9 w", 4},      {"3k5/9/3a3R1/9/2b4R1/9/9/5c3/9/3A1KB2 w", 4},
    {"3a5/4ak3/8b/7N1/6b2/8R/9/3KBA3/9/3C2B2 w", 5},  {"3k5/8N/2P6/8r/5R3/2B5p/2P6/5K3/7p1/9 w", 5},
};

// Uses EXPECT because a fatal ASSERT needs a function returning void; a bad FEN is reported as a
// failure and the position is still returned.
Position FromFen(const char* fen) {
    Position pos;
    std::string error;
    EXPECT_TRUE(pos.SetFen(fen, &error)) << error;
    return pos;
}

// Red's fastest mate after Black's move, full width (0: none within the limit).
int MateAfter(MateSolver& solver, Position pos, Move black, int limit) {
    StateInfo st;
    pos.DoMove(black, st);
    return solver.ShortestMate(pos, limit, {});
}

}  // namespace

TEST(Search, FindsFastestMateAndItsLength) {
    MateSolver solver(20);
    Engine engine(16);
    for (const MateCase& c : MATES) {
        const Position pos = FromFen(c.fen);
        // Getting mateIn back with mateIn as the limit proves both that the mate exists and that
        // no shorter one does.
        ASSERT_EQ(solver.ShortestMate(pos, c.mateIn, {}), c.mateIn) << c.fen;
        const EngineAnswer answer = engine.BestMove(pos, 10, 0);
        ASSERT_EQ(answer.statusCode, 200);
        EXPECT_EQ(MateInMoves(answer.search.score), c.mateIn) << c.fen;
        // The answer is a first move of a fastest mate: Black then loses within mateIn - 1.
        Position after = pos;
        StateInfo st;
        after.DoMove(answer.search.bestMove, st);
        // For a mate in 1 the limit here is 0: Black must already be lost with no further Red
        // move.
        EXPECT_EQ(solver.LosesWithin(after, c.mateIn - 1, {}), 1) << c.fen << " " << answer.bestMove;
    }
}

TEST(Search, DefenderResistsLongest) {
    MateSolver solver(20);
    Engine engine(16);
    for (const MateCase& c : MATES) {
        // Shorter mates give Black nothing to choose: after the first move of a mate in 1 there is
        // no reply, and in a mate in 2 every reply allows mate in 1.
        if (c.mateIn < 3) continue;
        // After Red's best first move, Black is lost; its reply must keep the mate as far off as any.
        Position pos = FromFen(c.fen);
        const std::vector<Move> firsts = solver.MatingMoves(pos, c.mateIn, {});
        ASSERT_FALSE(firsts.empty());
        StateInfo st;
        pos.DoMove(firsts[0], st);
        MoveList replies;
        GenerateLegal(pos, GenType::ALL, replies);
        int longest = 0;
        for (Move r : replies)
            longest = std::max(longest, MateAfter(solver, pos, r, c.mateIn));
        const EngineAnswer answer = engine.BestMove(pos, 10, 0);
        // The move is played on the board below, so an empty answer has to stop the test first.
        ASSERT_NE(answer.search.bestMove, MOVE_NONE);
        EXPECT_EQ(MateAfter(solver, pos, answer.search.bestMove, c.mateIn), longest)
            << pos.Fen() << " answered " << answer.bestMove;
        // The score is seen from the side to move, so a lost Black gets a negative length: in a
        // mate in 3, Red's first move leaves longest at 2 and the expected value is -2.
        EXPECT_EQ(MateInMoves(answer.search.score), -longest) << pos.Fen();
    }
}

TEST(Search, MateScoresAreAlwaysReal) {
    // Shallow searches must not claim a mate they have not seen to the end.
    MateSolver solver(20);
    Search search(8);
    for (const MateCase& c : MATES) {
        const Position pos = FromFen(c.fen);
        for (int depth = 1; depth <= 4; ++depth) {
            const SearchResult r = search.Run(pos, {depth, 0, 0});
            const int claimed = MateInMoves(r.score);
            // Zero means no mate was claimed, which is acceptable at a depth too small to see one.
            if (claimed == 0) continue;
            ASSERT_GT(claimed, 0) << c.fen;
            // A claim may be slower than the fastest mate but not faster. For a mate in 3, a claim
            // of 4 passes if the chosen move makes Black lose within 3 more; a claim of 2 fails.
            EXPECT_GE(claimed, c.mateIn) << c.fen;
            Position after = pos;
            StateInfo st;
            after.DoMove(r.bestMove, st);
            EXPECT_EQ(solver.LosesWithin(after, claimed - 1, {}), 1) << c.fen << " depth " << depth;
        }
    }
    const SearchResult quiet = search.Run(FromFen(Position::START_FEN), {4, 0, 0});
    EXPECT_FALSE(IsMateScore(quiet.score));
}

TEST(Search, NoMoveAnswersCheckmate) {
    Engine engine(8);
    // In the second position the general on e9 is not in check but cannot move: d9 faces the
    // general on d0 along an open file, R on a8 covers e8, and N on g7 covers f9. Both positions
    // must give the same answer.
    const std::pair<Position, const char*> cases[] = {
        {Build({{'K', "d0"}, {'k', "e9"}, {'R', "a9"}, {'R', "a8"}}, BLACK), "checkmated"},
        {Build({{'K', "d0"}, {'k', "e9"}, {'R', "a8"}, {'N', "g7"}}, BLACK), "stalemated"},
    };
    for (const auto& [pos, what] : cases) {
        const EngineAnswer answer = engine.BestMove(pos, 10, 1.0);
        EXPECT_EQ(answer.statusCode, 200) << what;
        EXPECT_EQ(answer.bestMove, "checkmate") << what;
    }
    // Stalemating is a winning move inside the search too: Red mates in 1 by taking the last squares.
    const Position before = Build({{'K', "d0"}, {'k', "e9"}, {'R', "a8"}, {'N', "h5"}}, RED);
    const EngineAnswer win = engine.BestMove(before, 4, 0);
    EXPECT_EQ(MateInMoves(win.search.score), 1) << win.bestMove;
    // Moving N from h5 to g7 produces the stalemate position tested above. Only the first four
    // characters, the move itself, are compared.
    EXPECT_EQ(win.bestMove.substr(0, 4), "h5g7");
}

TEST(Search, AnswerFormatAndBadPositions) {
    Engine engine(8);
    const EngineAnswer start = engine.BestMove(Position::START_FEN, 3, 0);
    ASSERT_EQ(start.statusCode, 200);
    // The sample moves supply only the length: 4 characters, 8 for " ponder " and 4 more make 16,
    // so the test does not depend on which moves the engine prefers.
    ASSERT_EQ(start.bestMove.size(), std::string("h2e2 ponder h9g7").size()) << start.bestMove;
    EXPECT_EQ(start.bestMove.substr(4, 8), " ponder ");
    Position pos = FromFen(Position::START_FEN);
    EXPECT_TRUE(IsLegalMove(pos, MoveFromString(start.bestMove.substr(0, 4))));

    // Each FEN is paired with a fragment of the message it must produce. In the last one Red is to
    // move although its R on d0 already attacks the general on d9.
    const std::pair<const char*, const char*> bad[] = {
        {"not a fen", "unknown piece"},
        {"3k5/9/9/9/9/9/9/9/9/9 w", "red general"},
        {"3k5/9/9/9/9/9/9/9/9/K8 w", "outside its palace"},
        {"3k5/9/9/9/9/9/9/9/9/3RK4 w", "in check"},
    };
    for (const auto& [fen, expected] : bad) {
        const EngineAnswer answer = engine.BestMove(fen, 10, 1.0);
        EXPECT_EQ(answer.statusCode, 400) << fen;
        EXPECT_NE(answer.message.find(expected), std::string::npos) << answer.message;
        EXPECT_TRUE(answer.bestMove.empty());
    }
}

TEST(Search, TimeCapAnswersWithDeepestIteration) {
    Engine engine(8);
    const EngineAnswer answer = engine.BestMove(Position::START_FEN, 30, 0.2);
    ASSERT_EQ(answer.statusCode, 200);
    EXPECT_GE(answer.search.depth, 1);
    // Stopping short of the 30 requested shows that the 0.2 second cap ended the search, while a
    // depth of at least 1 means there is a finished iteration to answer from.
    EXPECT_LT(answer.search.depth, 30);
    EXPECT_LT(answer.search.seconds, 1.5);  // generous: only catches a cap that is ignored
    Position pos = FromFen(Position::START_FEN);
    EXPECT_TRUE(IsLegalMove(pos, answer.search.bestMove));
}
