#include <gtest/gtest.h>

#include "engine/DAIBestMove.h"

namespace vexaquz {
namespace {

TEST(DAIBestMoveTest, FirstMoveOfTheAnswer) {
    struct Case {
        const char* bestMove;
        const char* first;
    };
    const Case cases[] = {
        {"h2e2 ponder h9g7", "h2e2"}, {"h2e2", "h2e2"}, {"a0a1 ponder", "a0a1"},    {"  b0c2\t", "b0c2"},
        {"ponder h9g7", ""},          {"", ""},         {"checkmate", "checkmate"},
    };
    for (const Case& c : cases) {
        DAIBestMove answer;
        answer.bestMove = c.bestMove;
        EXPECT_EQ(answer.GetBestMove(), c.first) << c.bestMove;
        // A second call reads the parts kept from the first.
        answer.bestMove = "z9z9";
        EXPECT_EQ(answer.GetBestMove(), c.first) << c.bestMove;
    }
}

TEST(DAIBestMoveTest, PartsKeepEmptyPieces) {
    DAIBestMove answer;
    answer.bestMove = "a0a1 ponder";
    answer.GetBestMove();
    ASSERT_EQ(answer.moves.size(), 2u);
    EXPECT_EQ(answer.moves[0], "a0a1 ");
    EXPECT_EQ(answer.moves[1], "");

    DAIBestMove mate;
    mate.bestMove = "checkmate";
    EXPECT_TRUE(mate.IsCheckmate());
    mate.GetBestMove();
    EXPECT_EQ(mate.moves, std::vector<std::string>{"checkmate"});
}

TEST(DAIBestMoveTest, ParseKeepsServiceErrorsAndRefusesUnusableBodies) {
    auto ok = DAIBestMove::Parse(R"({"StatusCode":200,"Message":"","bestMove":"h2e2 ponder h9g7"})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->StatusCode, 200);
    EXPECT_EQ(ok->GetBestMove(), "h2e2");

    auto refused = DAIBestMove::Parse(R"({"StatusCode":400,"Message":"FEN has no black general"})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->StatusCode, 400);
    EXPECT_EQ(refused->Message, "FEN has no black general");

    const char* unusable[] = {
        "",
        "not json",
        "[1,2]",
        "null",
        R"({"StatusCode":"200","bestMove":"h2e2"})",
        R"({"StatusCode":200,"bestMove":7})",
        R"({"StatusCode":200,"Message":""})",
        R"({"StatusCode":200,"bestMove":"  "})",
    };
    for (const char* body : unusable)
        EXPECT_FALSE(DAIBestMove::Parse(body)) << body;
    EXPECT_FALSE(DAIBestMove::Parse(R"({"StatusCode":200,"bestMove":"h2e2","x":)" +
                                    std::string(100'000, '[') + std::string(100'000, ']') + "}"));
}

}  // namespace
}  // namespace vexaquz
