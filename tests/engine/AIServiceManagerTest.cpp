#include "engine/AIServiceManager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/AIBotManager.h"
#include "engine/AIServiceCode.h"
#include "engine/BOTServiceCode.h"
#include "support/LoopbackServer.h"

using namespace std::chrono_literals;

namespace vexaquz {
namespace {

struct Heard {
    std::string code;
    int status;
    std::string data;
};

template <class Pred>
bool PumpUntil(vx::HttpClient& client, Pred done, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        client.Wait(5ms);
        client.Poll();
    }
    return true;
}

// A stand-in analysis service: answers with the FEN it received, after a delay the FEN names.
class FakeAnalysis {
public:
    FakeAnalysis() {
        server.Http().Get(
            "/analysis/xiangqi/best-move", [this](const httplib::Request& req, httplib::Response& res) {
                {
                    std::lock_guard lock(mutex);
                    fens.push_back(req.get_param_value("fen"));
                    depths.push_back(req.get_param_value("depth"));
                    authorization = req.get_header_value("Authorization");
                    expect = req.get_header_value("Expect");
                }
                const std::string fen = req.get_param_value("fen");
                if (fen.starts_with("slow")) std::this_thread::sleep_for(400ms);
                if (fen == "http-error") {
                    res.status = 500;
                    return;
                }
                if (fen == "refused") {
                    res.set_content(R"({"StatusCode":400,"Message":"FEN has no red general","bestMove":""})",
                                    "application/json");
                    return;
                }
                if (fen == "mated") {
                    res.set_content(R"({"StatusCode":200,"Message":"","bestMove":"checkmate"})",
                                    "application/json");
                    return;
                }
                res.set_content(R"({"StatusCode":200,"Message":"","bestMove":"h2e2 ponder h9g7"})",
                                "application/json");
            });
        server.Start();
    }

    AIServiceSettings Settings() const {
        return {server.Url("/analysis/xiangqi/"), "Bearer header.payload.signature"};
    }

    std::mutex mutex;
    std::vector<std::string> fens;
    std::vector<std::string> depths;
    std::string authorization;
    std::string expect;
    vxtest::LoopbackServer server;  // last: stopped before the fields its handler writes
};

class AIServiceManagerTest : public ::testing::Test {
protected:
    AIServiceManagerTest() {
        listening = client.AddListener([this](const std::string& code, int status, const std::string& data) {
            heard.push_back({code, status, data});
        });
    }

    FakeAnalysis service;
    vx::HttpClient http;
    AIServiceManager client{http, service.Settings()};
    vx::Connection listening;
    std::vector<Heard> heard;
};

TEST_F(AIServiceManagerTest, QueryReachesTheServiceUnchanged) {
    const std::string fen = "3k5/4a4/9/9/9/9/9/9/4R4/4K4 w - - 0 1";
    EXPECT_EQ(client.QueryAddress(fen, 10),
              service.server.Url("/analysis/xiangqi/") +
                  "best-move?fen=3k5%2F4a4%2F9%2F9%2F9%2F9%2F9%2F9%2F4R4%2F4K4%20w%20-%20-"
                  "%200%201&depth=10");
    client.AIQueryBestMove(AIServiceCode::AIMOVE, fen, 10);
    ASSERT_TRUE(PumpUntil(http, [&] { return !heard.empty(); }));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].code, "aimove");
    EXPECT_EQ(heard[0].status, AIServiceManager::STATUS_OK);
    EXPECT_EQ(heard[0].data, R"({"StatusCode":200,"Message":"","bestMove":"h2e2 ponder h9g7"})");
    std::lock_guard lock(service.mutex);
    EXPECT_EQ(service.fens, std::vector<std::string>{fen});
    EXPECT_EQ(service.depths, std::vector<std::string>{"10"});
    EXPECT_EQ(service.authorization, "Bearer header.payload.signature");
    EXPECT_EQ(service.expect, "");
}

TEST_F(AIServiceManagerTest, AnswersComeInCompletionOrderEachWithItsCode) {
    client.AIQueryBestMove(AIServiceCode::AISUGGET, "slow 1", 10);
    client.AIQueryBestMove(AIServiceCode::AICHECKMATE, "mated", 10);
    ASSERT_TRUE(PumpUntil(http, [&] { return heard.size() >= 2; }));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].code, "aicheckmate");
    EXPECT_EQ(heard[0].data, R"({"StatusCode":200,"Message":"","bestMove":"checkmate"})");
    EXPECT_EQ(heard[1].code, "aisugget");
    EXPECT_EQ(heard[1].status, AIServiceManager::STATUS_OK);
}

TEST_F(AIServiceManagerTest, FailuresGiveStatusOneWithEmptyDataOnce) {
    // A service error answer is still status 0: the consumer reads Message.
    client.AIQueryBestMove("x", "refused", 10);
    ASSERT_TRUE(PumpUntil(http, [&] { return heard.size() >= 1; }));
    EXPECT_EQ(heard[0].status, AIServiceManager::STATUS_OK);

    client.AIQueryBestMove("http", "http-error", 10);
    ASSERT_TRUE(PumpUntil(http, [&] { return heard.size() >= 2; }));
    EXPECT_EQ(heard[1].code, "http");
    EXPECT_EQ(heard[1].status, AIServiceManager::STATUS_FAILED);
    EXPECT_EQ(heard[1].data, "");

    client.SetTimeOut(150ms);
    client.AIQueryBestMove("late", "slow 2", 10);
    ASSERT_TRUE(PumpUntil(http, [&] { return heard.size() >= 3; }));
    EXPECT_EQ(heard[2].code, "late");
    EXPECT_EQ(heard[2].status, AIServiceManager::STATUS_FAILED);
    EXPECT_EQ(heard[2].data, "");

    client.SetSettings({"http://127.0.0.1:1/analysis/xiangqi/", ""});
    client.AIQueryBestMove("down", "any", 10);
    ASSERT_TRUE(PumpUntil(http, [&] { return heard.size() >= 4; }));
    EXPECT_EQ(heard[3].status, AIServiceManager::STATUS_FAILED);

    // Nothing more arrives for any of them.
    PumpUntil(
        http, [] { return false; }, 450ms);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(AIServiceManagerTest, RemovedListenerAndDestroyedClientHearNothing) {
    int other = 0;
    vx::Connection second = client.AddListener([&](const std::string&, int, const std::string&) { ++other; });
    client.AIQueryBestMove("a", "slow 3", 10);
    second.Disconnect();
    ASSERT_TRUE(PumpUntil(http, [&] { return !heard.empty(); }));
    EXPECT_EQ(other, 0);

    int late = 0;
    {
        AIServiceManager gone(http, service.Settings());
        vx::Connection c = gone.AddListener([&](const std::string&, int, const std::string&) { ++late; });
        c.Release();
        gone.AIQueryBestMove("b", "slow 4", 10);
    }
    PumpUntil(
        http, [] { return false; }, 500ms);
    EXPECT_EQ(late, 0);
}

class RecordingBotHost : public AIBotManager::Host {
public:
    std::string GetFENFromBoard() override { return fen; }
    void BotMoveChess(const std::string& move) override { moves.push_back(move); }
    void OpenPopup(const std::string& title, const std::string& content) override {
        popups.push_back(title + "/" + content);
    }
    std::string fen;
    std::vector<std::string> moves;
    std::vector<std::string> popups;
};

TEST(AIBotManagerTest, PlaysTheAnswerOrReportsIt) {
    FakeAnalysis service;
    vx::HttpClient http;
    RecordingBotHost host;
    AIBotManager bot(http, service.Settings(), host);
    // Added after the bot's own listener, so it hears each answer once the bot has acted on it.
    int answers = 0;
    vx::Connection counting =
        bot.Client().AddListener([&](const std::string&, int, const std::string&) { ++answers; });
    auto press = [&](const std::string& fen) {
        int before = answers;
        host.fen = fen;
        bot.OnSpaceKeyDown();
        EXPECT_TRUE(PumpUntil(http, [&] { return answers > before; }));
    };

    press("start w");
    EXPECT_EQ(host.moves, std::vector<std::string>{"h2e2"});
    {
        std::lock_guard lock(service.mutex);
        EXPECT_EQ(service.fens.back(), "start w");
        EXPECT_EQ(service.depths.back(), "5");
    }
    press("refused");
    press("http-error");
    EXPECT_EQ(host.popups, (std::vector<std::string>{"ERROR/FEN has no red general", "ERROR/ERROR"}));

    press("mated");  // nothing to play, nothing to report
    EXPECT_EQ(host.moves.size(), 1u);
    EXPECT_EQ(host.popups.size(), 2u);

    bot.SetEnabled(false);
    host.fen = "start w";
    bot.OnSpaceKeyDown();
    EXPECT_EQ(http.InFlight(), 0u);
    EXPECT_EQ(host.moves.size(), 1u);
    std::lock_guard lock(service.mutex);
    EXPECT_EQ(service.fens.size(), 4u);
}

}  // namespace
}  // namespace vexaquz
