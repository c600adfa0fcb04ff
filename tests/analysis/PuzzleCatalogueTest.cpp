#include <gtest/gtest.h>
#include <filesystem>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/Engine.h"
#include "analysis/MoveGen.h"
#include "analysis/Puzzles.h"

using namespace vexaquz::analysis;

namespace {

// The strength table is the head of the shipped catalogue (lengths are interleaved, so any
// prefix covers mates in 1..7): eight puzzles of each length. `vexaquz-cli puzzles strength`
// runs the whole catalogue. Sanitizer and debug builds check a shorter head.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr std::size_t STRENGTH_PUZZLES = 14;
#else
constexpr std::size_t STRENGTH_PUZZLES = 56;
#endif

std::vector<PuzzleRecord> Catalogue() {
    std::vector<PuzzleRecord> records;
    std::string error;
    EXPECT_TRUE(LoadPuzzles((std::filesystem::path(VX_SOURCE_DATA_DIR) / "puzzles/puzzles.json").string(),
                            records, &error))
        << error;
    return records;
}

}  // namespace

TEST(PuzzleCatalogue, ShapeOfTheRecords) {
    const std::vector<PuzzleRecord> records = Catalogue();
    ASSERT_GE(records.size(), 300u);
    std::map<int, int> lengths;
    std::map<std::string, int> ids;
    for (const PuzzleRecord& r : records) {
        EXPECT_EQ(++ids[r.id], 1) << "duplicate id " << r.id;
        EXPECT_GE(r.pieces, 6) << r.id;
        EXPECT_LE(r.pieces, 16) << r.id;
        EXPECT_TRUE(r.source == "generated" || r.source == "composed") << r.id;
        Position pos;
        std::string error;
        ASSERT_TRUE(pos.SetFen(r.fen, &error)) << r.id << ": " << error;
        EXPECT_EQ(pos.Validate(), "") << r.id;
        EXPECT_EQ(pos.PieceCount(), r.pieces) << r.id;
        ++lengths[r.mate_in];
    }
    for (int n = 1; n <= 7; ++n)
        EXPECT_GT(lengths[n], 0) << "no mate in " << n;
}

TEST(PuzzleCatalogue, EngineFindsFastestMates) {
    const std::vector<PuzzleRecord> records = Catalogue();
    ASSERT_GE(records.size(), STRENGTH_PUZZLES);
    MateSolver solver(22);
    Engine engine(16);
    int fastest = 0;
    for (std::size_t i = 0; i < STRENGTH_PUZZLES; ++i) {
        const PuzzleRecord& r = records[i];
        // Short records are re-proven here (mate in exactly mate_in); proving that no faster mate
        // exists for the long ones takes minutes, so `vexaquz-cli puzzles verify` does that.
        if (r.mate_in <= 4) {
            ASSERT_EQ(VerifyPuzzle(r, solver, 50000000), "") << r.id << " " << r.fen;
        }
        const EngineAnswer answer = engine.BestMove(r.fen, 10, 1.5);
        ASSERT_EQ(answer.statusCode, 200) << r.id;
        const AnswerQuality q = JudgeAnswer(r, answer.search.bestMove, solver, 50000000);
        EXPECT_NE(q, AnswerQuality::LOSES_MATE) << r.id << " " << r.fen << " answered " << answer.bestMove;
        fastest += q == AnswerQuality::FASTEST;
    }
    EXPECT_GE(fastest * 100, int(STRENGTH_PUZZLES) * 95) << fastest << " of " << STRENGTH_PUZZLES;
}

// Long mates grow backwards: each predecessor must reach the position by a checking Red move
// that leaves Black at most maxEvasions replies and one of those replies. Uncaptures add the
// piece taken by either move, and only then does the piece count change.
TEST(PuzzleCatalogue, ForcingPredecessorsLeadBackByCheckAndReply) {
    const std::vector<PuzzleRecord> records = Catalogue();
    std::vector<Position> seeds;
    for (const PuzzleRecord& r : records)
        if (r.mate_in >= 5 && seeds.size() < 3) {
            Position pos;
            ASSERT_TRUE(pos.SetFen(r.fen, nullptr)) << r.id;
            seeds.push_back(pos);
        }
    int plain = 0, uncaptured = 0;
    for (const Position& pos : seeds)
        for (bool uncaptures : {false, true}) {
            BackwardStep step;
            step.maxEvasions = 3;
            step.uncaptures = uncaptures;
            for (Position before : ForcingPredecessors(pos, step)) {
                ASSERT_EQ(before.Validate(), "") << before.Fen();
                ASSERT_EQ(before.SideToMove(), RED);
                ASSERT_FALSE(before.InCheck()) << before.Fen();
                const bool more = before.PieceCount() > pos.PieceCount();
                ASSERT_TRUE(uncaptures || !more) << before.Fen();
                ASSERT_LE(before.PieceCount(), pos.PieceCount() + 2) << before.Fen();
                (more ? uncaptured : plain) += 1;
                bool leads = false;
                MoveList red;
                GenerateLegal(before, GenType::ALL, red);
                for (Move r : red) {
                    StateInfo st;
                    before.DoMove(r, st);
                    MoveList black;
                    GenerateLegal(before, GenType::ALL, black);
                    if (before.InCheck() && black.size <= step.maxEvasions)
                        for (Move b : black) {
                            StateInfo st2;
                            before.DoMove(b, st2);
                            leads = leads || before.Key() == pos.Key();
                            before.UndoMove(b, st2);
                        }
                    before.UndoMove(r, st);
                }
                ASSERT_TRUE(leads) << before.Fen() << " does not lead to " << pos.Fen();
            }
        }
    EXPECT_GT(plain, 0);
    EXPECT_GT(uncaptured, 0);
}

// Short walks stand in for long ones: records grown from mates in 3 to mates in 4 and 5 are
// exactly as long as recorded, and a position claimed once is never proven or returned again.
TEST(PuzzleCatalogue, GrownMatesAreProvenAndClaimedOnce) {
    std::vector<Position> seeds;
    for (const PuzzleRecord& r : Catalogue())
        if (r.mate_in == 3 && seeds.size() < 12) {
            Position pos;
            ASSERT_TRUE(pos.SetFen(r.fen, nullptr)) << r.id;
            seeds.push_back(pos);
        }
    LongPuzzleOptions options;
    options.minMateIn = 4;
    options.maxMateIn = 5;
    std::set<std::string> claimed;
    options.claim = [&](const std::string& fen) { return claimed.insert(fen).second; };
    MateSearch search(8);
    MateSolver solver(20);
    auto grow = [&] {
        std::mt19937_64 rng(7);
        std::vector<PuzzleRecord> grown;
        for (const Position& seed : seeds)
            for (PuzzleRecord& r : GrowLongPuzzles(rng, seed, 3, search, solver, options))
                grown.push_back(r);
        return grown;
    };
    const std::vector<PuzzleRecord> grown = grow();
    ASSERT_FALSE(grown.empty());
    for (const PuzzleRecord& r : grown) {
        EXPECT_GE(r.mate_in, 4) << r.fen;
        EXPECT_LE(r.mate_in, 5) << r.fen;
        EXPECT_EQ(VerifyPuzzle(r, solver, 50000000), "") << r.fen;
        EXPECT_EQ(claimed.count(r.fen), 1u) << r.fen;
    }
    EXPECT_TRUE(grow().empty()) << "the same walks again must find only claimed positions";
}
