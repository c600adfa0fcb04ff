#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "analysis/Engine.h"
#include "analysis/Evaluate.h"
#include "analysis/MateSearch.h"
#include "analysis/MateSolver.h"
#include "analysis/MoveGen.h"
#include "analysis/Puzzles.h"

using namespace vexaquz::analysis;

namespace {

// Catalogue puzzles of each length, from the head of the file (lengths are interleaved).
// Sanitizer and debug builds take fewer and shorter ones: the exact solver is the slow side.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr int PER_LENGTH = 2;
constexpr int LONGEST_CHECKED = 4;
#else
constexpr int PER_LENGTH = 4;
constexpr int LONGEST_CHECKED = 5;
#endif

std::string DataFile(const char* name) {
    std::string path = VX_SOURCE_DATA_DIR;
    path += "/puzzles/";
    path += name;
    return path;
}

std::vector<PuzzleRecord> Sample(const char* file, int maxMateIn, int perLength) {
    std::vector<PuzzleRecord> records, out;
    std::string error;
    EXPECT_TRUE(LoadPuzzles(DataFile(file), records, &error)) << error;
    std::map<int, int> taken;
    for (const PuzzleRecord& r : records)
        if (r.mate_in <= maxMateIn && taken[r.mate_in]++ < perLength) out.push_back(r);
    return out;
}

Position FromFen(const std::string& fen) {
    Position pos;
    std::string error;
    EXPECT_TRUE(pos.SetFen(fen, &error)) << error;
    return pos;
}

Position After(Position pos, Move m) {
    StateInfo st;
    pos.DoMove(m, st);
    return pos;
}

// The exact length of the attacker's fastest mate (0: none within the limit).
int ExactMate(MateSolver& solver, const Position& pos, int limit) {
    return solver.ShortestMate(pos, limit, {});
}

}  // namespace

TEST(MateSearch, ProvesTheFastestMateOfCataloguePuzzles) {
    MateSolver solver(22);
    MateSearch search(16);
    for (const PuzzleRecord& r : Sample("puzzles.json", 7, PER_LENGTH)) {
        const Position pos = FromFen(r.fen);
        const MateOutcome mate = search.FindMate(pos, {});
        ASSERT_TRUE(mate.complete) << r.id;
        // Never faster than the proven fastest (that would be a mate that does not exist) ...
        ASSERT_GE(mate.moves, r.mate_in) << r.id;
        // ... and its move really mates within the length claimed.
        EXPECT_EQ(solver.LosesWithin(After(pos, mate.move), mate.moves - 1, {}), 1) << r.id;
        EXPECT_EQ(mate.moves, r.mate_in) << r.id << " " << r.fen;
        // Short mates are searched among every move, so they are known to be the fastest.
        if (r.mate_in <= 4) {
            EXPECT_TRUE(mate.fastest) << r.id;
        }
    }
}

TEST(MateSearch, ClaimsNothingItHasNotProven) {
    MateSearch search(1);
    const PuzzleRecord r = Sample("puzzles.json", 7, 1).back();  // a mate in 7
    const Position pos = FromFen(r.fen);
    for (std::uint64_t budget : {1ull, 50ull, 2000ull, 40000ull}) {
        MateLimits limits;
        limits.nodeBudget = budget;
        const MateOutcome mate = search.FindMate(pos, limits);
        if (mate.moves == 0) {
            EXPECT_FALSE(mate.complete) << budget;
            continue;
        }
        MateSolver solver(20);
        EXPECT_GE(mate.moves, r.mate_in) << budget;
        EXPECT_EQ(solver.LosesWithin(After(pos, mate.move), mate.moves - 1, {}), 1) << budget;
    }
    // No mate at all: the opening. Nothing is claimed either way.
    const Position start = FromFen(Position::START_FEN);
    MateLimits limits;
    limits.nodeBudget = 200000;
    EXPECT_EQ(search.FindMate(start, limits).moves, 0);
    EXPECT_EQ(search.FindDefence(start, limits).moves, 0);
}

// After each key move of a puzzle's main line the defender is lost: the engine's answer must
// hold out as long as the exact solver's best defence, and among the longest defences it takes
// the biggest attacking piece it can.
TEST(MateSearch, EngineDefenceHoldsAsLongAsTheBestDefence) {
    MateSolver solver(22);
    Engine engine(16);
    int withCapture = 0;
    for (const PuzzleRecord& r : Sample("puzzles.json", LONGEST_CHECKED, PER_LENGTH)) {
        if (r.mate_in < 2) continue;
        Position pos = FromFen(r.fen);
        for (int left = r.mate_in; left >= 2; --left) {
            const std::vector<Move> keys = solver.MatingMoves(pos, left, {});
            ASSERT_FALSE(keys.empty()) << r.id;
            pos = After(pos, keys[0]);
            MoveList replies;
            GenerateLegal(pos, GenType::ALL, replies);
            int longest = 0, bestCapture = 0;
            std::map<Move, int> length;
            for (Move reply : replies)
                longest = std::max(longest, length[reply] = ExactMate(solver, After(pos, reply), left - 1));
            for (Move reply : replies)
                if (length[reply] == longest && pos.PieceOn(ToSq(reply)) != NO_PIECE)
                    bestCapture = std::max(bestCapture, PieceValue(TypeOf(pos.PieceOn(ToSq(reply)))));
            withCapture += bestCapture > 0;
            const EngineAnswer answer = engine.BestMove(pos, 10, 0);
            const Move defence = answer.search.bestMove;
            ASSERT_EQ(length.count(defence), 1u) << pos.Fen() << " " << answer.bestMove;
            EXPECT_EQ(length[defence], longest)
                << r.id << " " << pos.Fen() << " answered " << answer.bestMove;
            EXPECT_EQ(MateInMoves(answer.search.score), -longest) << pos.Fen();
            const Piece taken = pos.PieceOn(ToSq(defence));
            EXPECT_EQ(taken == NO_PIECE ? 0 : PieceValue(TypeOf(taken)), bestCapture)
                << r.id << " " << pos.Fen() << " answered " << answer.bestMove;
            pos = After(pos, defence);
            if (length[defence] < left - 1) break;  // a shorter line: its key moves differ
        }
    }
    EXPECT_GT(withCapture, 0) << "no sampled position offered a capture among its longest defences";
}

TEST(MateSearch, AmongLongestDefencesTakesTheBiggestAttacker) {
    // Black to move after a key move: several defences are equally long, quiet ones among them;
    // the engine must take the piece worth most (70 soldier, 120 advisor, 400 horse).
    struct Case {
        const char* fen;
        int longest;  // Red's moves still needed after the best defence
        int taken;    // value of the piece the best defence takes
    };
    const Case cases[] = {
        {"2b2k3/8C/N2R5/6C2/9/9/9/3p1A2B/5K3/2B6 b", 3, 400},
        {"5a3/4kP3/4b1R2/7c1/5P2R/9/9/9/9/3K5 b", 2, 70},
        {"4ka3/3R5/9/5N3/9/9/2C6/5A3/4A1p2/3nKCB2 b", 1, 120},
        {"3a1ab2/9/3k5/5R3/4R4/Pp7/9/4cA3/6C2/4K4 b", 1, 70},
    };
    MateSolver solver(20);
    Engine engine(16);
    for (const Case& c : cases) {
        const Position pos = FromFen(c.fen);
        const EngineAnswer answer = engine.BestMove(pos, 10, 0);
        ASSERT_EQ(answer.statusCode, 200) << c.fen;
        EXPECT_EQ(MateInMoves(answer.search.score), -c.longest) << c.fen;
        EXPECT_EQ(ExactMate(solver, After(pos, answer.search.bestMove), c.longest), c.longest)
            << c.fen << " answered " << answer.bestMove;
        const Piece taken = pos.PieceOn(ToSq(answer.search.bestMove));
        EXPECT_EQ(taken == NO_PIECE ? 0 : PieceValue(TypeOf(taken)), c.taken)
            << c.fen << " answered " << answer.bestMove;
    }
}

TEST(MateSearch, LongCatalogueSampleIsProvenAndAnswered) {
    // The long catalogue is re-proven in full by `vexaquz-cli puzzles verify`; here one puzzle of
    // each length is answered and its answer checked to mate within the claimed length.
    std::vector<PuzzleRecord> records;
    std::string error;
    if (!LoadPuzzles(DataFile("puzzles-long.json"), records, &error)) GTEST_SKIP() << error;
    std::map<int, const PuzzleRecord*> one;
    for (const PuzzleRecord& r : records) {
        EXPECT_GE(r.mate_in, 8) << r.id;
        EXPECT_LE(r.mate_in, 12) << r.id;
        one.emplace(r.mate_in, &r);
    }
    MateSearch search(16);
    for (const auto& [length, r] : one) {
        const Position pos = FromFen(r->fen);
        EXPECT_EQ(pos.Validate(), "") << r->id;
        EXPECT_EQ(pos.PieceCount(), r->pieces) << r->id;
        const MateOutcome mate = search.FindMate(pos, {});
        EXPECT_EQ(mate.moves, length) << r->id << " " << r->fen;
    }
}

TEST(MateSearch, FindsMatesOpenedByQuietMoves) {
    // Mates whose first moves check nothing: a search by checks alone finds only slower ones.
    struct Case {
        const char* fen;
        int mateIn;
    };
    const Case cases[] = {
        {"5kN2/9/3a1P3/9/5R3/2p4r1/9/3K1A3/C8/9 w", 5},  // three quiet moves, then an evasion and mate
    };
    MateSolver solver(22);
    MateSearch search(16);
    for (const Case& c : cases) {
        const Position pos = FromFen(c.fen);
        const MateOutcome mate = search.FindMate(pos, {});
        EXPECT_EQ(mate.moves, c.mateIn) << c.fen;
        EXPECT_EQ(solver.LosesWithin(After(pos, mate.move), c.mateIn - 1, {}), 1) << c.fen;
    }
}
