// Solve reports the server pays and ranks must be plausible: a mate reachable from the opened
// puzzle, no shorter than its proven mate, at least a second per move.
#include <fstream>

#include "ServerFixture.h"

namespace vexaquz::server::test {
namespace {

constexpr const char* kMate = "1R1k5/R8/9/9/9/9/9/9/9/4K4 b";

class ServerSolveTest : public ServerFixture {
protected:
    void Adjust(ServerConfig& c) const override {
        std::filesystem::create_directories(dir_);
        c.puzzleFile = (dir_ / "puzzles.json").string();
        std::ofstream(c.puzzleFile) << R"([{"id":"9201","fen":"3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1",)"
                                       R"("mate_in":3,"source":"composed"}])";
    }
    Answer Report(const std::string& t, const std::string& moves, const std::string& time,
                  const std::string& fen = kMate) {
        return Post(
            "userGiaiThe",
            {{"id", "9201"}, {"numberMoves", moves}, {"time_play", time}, {"fen", fen}, {"daily", "0"}}, t);
    }
};

TEST_F(ServerSolveTest, ImplausibleReportsAreRefusedAndNeverRanked) {
    const std::string t = Guest("dev-cheat");
    ASSERT_TRUE(Get("vexaDetail", "?id=9201&daily=0", t).Ok());
    const int64_t gold = GoldOf(t);
    const struct {
        const char* what;
        const char *moves, *time, *fen;
        const char* reason;
    } bad[] = {
        {"shorter than the mate", "1", "30", kMate, "shorter"},
        {"no play time", "3", "0", kMate, "too short"},
        {"under a second a move", "3", "2.9", kMate, "too short"},
        {"a piece the start lacks", "3", "30", "1R1k5/R8/R8/9/9/9/9/9/9/4K4 b", "cannot come from"},
        {"not a mate", "3", "30", "3k5/9/9/9/9/9/9/9/R8/4K4 b", "not a mate"},
        {"red to move", "3", "30", "1R1k5/R8/9/9/9/9/9/9/9/4K4 w", "not a finished"},
    };
    for (const auto& b : bad) {
        const Answer a = Report(t, b.moves, b.time, b.fen);
        EXPECT_EQ(a.error, 1) << b.what << ": " << a.body;
        EXPECT_NE(a.msg.find(b.reason), std::string::npos) << b.what << ": " << a.msg;
    }
    EXPECT_EQ(GoldOf(t), gold);
    EXPECT_TRUE(Get("vexaRankThe", "?id=9201", t).data.dump().find("display_name") == std::string::npos);

    // The puzzle stayed open: the honest report is paid and ranked with its time.
    ASSERT_TRUE(Report(t, "3", "3").Ok());
    EXPECT_GT(GoldOf(t), gold);
    const Answer rank = Get("vexaRank", "", t);
    ASSERT_TRUE(rank.Ok()) << rank.body;
    EXPECT_NE(rank.body.find("display_name"), std::string::npos);
}

}  // namespace
}  // namespace vexaquz::server::test
