/*
 * Runs the analysis endpoint end to end: a real HTTP server on a loopback port, real client
 * requests and signed bearer tokens. The fixture starts the server with a fixed clock and a short
 * search cap, and its request helper turns a position, depth and token into a URL and header and
 * hands back the HTTP status with the raw and parsed body. Refused tokens show up in the HTTP
 * status itself, while bad positions and depths come back as HTTP 200 with the error code inside
 * the JSON. The last test sends overlapping requests to show that a slow search does not block a
 * quick one.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "analysis/MoveGen.h"
#include "api/AnalysisRoute.h"

using namespace vexaquz::server;

namespace {

const std::string SECRET = "route-test-secret";
// The server's clock is pinned to this value, so token lifetimes are counted from it and not from
// the real time.
constexpr std::int64_t NOW = 1700000000;

// An analysis service on 127.0.0.1 with an ephemeral port, stopped and joined on scope exit.
class RouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalysisSettings settings;
        settings.secret = SECRET;
        // Half a second bounds the depth 30 searches, far below the client's ten second read
        // timeout.
        settings.timeCapSeconds = 0.5;
        settings.workers = 3;
        settings.ttMegabytes = 4;
        settings.nowUnix = [] { return NOW; };
        server_.set_tcp_nodelay(true);
        RegisterAnalysisRoutes(server_, "/api/", settings);
        port_ = server_.bind_to_any_port("127.0.0.1");
        // A fatal failure here skips the test body and leaves the thread unstarted, but TearDown
        // still runs, which is why it asks whether the thread is joinable.
        ASSERT_GT(port_, 0);
        // The port is bound before the thread starts, so port_ is already set when the listener
        // and the test body read it.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // Stopping comes first because listen_after_bind returns only after it; joining first
        // would wait forever.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // When no response arrives, http stays 0 and body stays null, so a test that reads a key with
    // at() throws instead of passing.
    struct Reply {
        int http = 0;
        std::string raw;
        nlohmann::json body;
    };

    // An empty token means "mint a valid one" and "-" means "send no Authorization header";
    // anything else is sent as given. An empty depth leaves the parameter out of the URL. Each
    // call makes its own client and only reads the fixture, so several threads may call it at
    // once.
    Reply Get(const std::string& fen, const std::string& depth = "10", const std::string& token = "") {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(10, 0);
        httplib::Headers headers;
        // Minted 10 seconds in the past for 3600 seconds, so it still has 3590 seconds left on the
        // pinned clock.
        const std::string bearer = token.empty() ? MintAnalysisToken(SECRET, NOW - 10, 3600) : token;
        if (bearer != "-") headers.emplace("Authorization", "Bearer " + bearer);
        // The FEN holds a space before the side to move, so it has to be encoded to fit in a
        // query.
        std::string path = "/api/analysis/xiangqi/best-move?fen=" + httplib::detail::encode_query_param(fen);
        if (!depth.empty()) path += "&depth=" + depth;
        Reply reply;
        auto res = client.Get(path, headers);
        if (!res) return reply;
        reply.http = res->status;
        reply.raw = res->body;
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of
        // throwing here.
        reply.body = nlohmann::json::parse(res->body, nullptr, false);
        return reply;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// An unreadable FEN gives false, because the move is tested only after SetFen succeeds.
bool IsLegalIn(const std::string& fen, const std::string& move) {
    vexaquz::analysis::Position pos;
    return pos.SetFen(fen, nullptr) &&
           vexaquz::analysis::IsLegalMove(pos, vexaquz::analysis::MoveFromString(move));
}

const char* START = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

}  // namespace

TEST_F(RouteTest, AnswersBestMoveWithPonder) {
    const Reply r = Get(START, "4");
    ASSERT_EQ(r.http, 200);
    // The raw text is compared because the order of keys is lost in parsing: nlohmann::json sorts
    // them by name. The prefix up to the colon after bestMove is exactly 42 characters.
    EXPECT_EQ(r.raw.substr(0, 42), R"({"StatusCode":200,"Message":"","bestMove":)");
    EXPECT_EQ(r.body.at("StatusCode"), 200);
    EXPECT_EQ(r.body.at("Message"), "");
    const std::string best = r.body.at("bestMove");
    // Four characters of move, eight of " ponder " and four of reply make 16; the size is asserted
    // first so that the substr calls below stay in range.
    ASSERT_EQ(best.size(), 16u) << best;
    EXPECT_EQ(best.substr(4, 8), " ponder ");
    EXPECT_TRUE(IsLegalIn(START, best.substr(0, 4))) << best;
}

TEST_F(RouteTest, CheckmateAndMateInOne) {
    EXPECT_EQ(Get("3k5/R8/R8/9/9/9/9/9/9/4K4 b").body.at("bestMove"), "checkmate");   // checkmated
    // Black is not in check here but cannot move: the horse on g7 covers e8 and f9, and the red
    // general on d0 looks up the open file at d9. Having no move loses in Xiangqi, so the answer
    // is the same word.
    EXPECT_EQ(Get("4k4/9/6N2/9/9/9/9/9/R8/3K5 b").body.at("bestMove"), "checkmate");  // stalemated
    const Reply r = Get("4k4/9/9/9/9/9/9/9/R8/R2K5 w", "10");
    EXPECT_EQ(r.body.at("StatusCode"), 200);
    EXPECT_TRUE(
        IsLegalIn("4k4/9/9/9/9/9/9/9/R8/R2K5 w", r.body.at("bestMove").get<std::string>().substr(0, 4)));
}

TEST_F(RouteTest, BadInputGetsStatus400WithReason) {
    // Each FEN is paired with a fragment of the message it must produce, so the wording around the
    // fragment may change freely.
    const std::pair<std::string, std::string> cases[] = {
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR", "side to move"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/RNBAKABNR w", "10 ranks"},
        {"zzz", "unknown piece"},
        {"3k5/9/9/9/9/9/9/9/9/9 w", "lacks the red general"},
        {"9/9/9/9/9/9/9/9/9/4K4 w", "lacks the black general"},
        {"3k5/9/9/9/9/9/9/9/9/K8 w", "red general is outside its palace"},
        {"3k5/9/9/9/9/9/9/9/9/3RK4 w", "(black) is in check"},
        {"", "missing fen"},
        {std::string(500, '9'), "too long"},
    };
    for (const auto& [fen, reason] : cases) {
        const Reply r = Get(fen);
        // The request itself succeeds at the HTTP level; the refusal is in the body's StatusCode.
        ASSERT_EQ(r.http, 200) << fen;
        EXPECT_EQ(r.body.at("StatusCode"), 400) << fen;
        EXPECT_NE(r.body.at("Message").get<std::string>().find(reason), std::string::npos) << r.body.dump();
        EXPECT_EQ(r.body.at("bestMove"), "");
    }
    // Depth must be a whole number to its last character: a word is refused, and so is a digit
    // followed by a letter.
    EXPECT_EQ(Get(START, "ten").body.at("StatusCode"), 400);
    EXPECT_EQ(Get(START, "3x").body.at("StatusCode"), 400);
}

TEST_F(RouteTest, DepthIsClamped) {
    // Numbers out of range are accepted, unlike text that is not a number. The 20-digit value does
    // not fit in 64 bits, so overflow must count as out of range too, and the empty string tests a
    // request without a depth.
    for (const std::string depth : {"0", "-5", "-99999999999999999999", ""}) {
        const Reply r = Get("4k4/9/9/9/9/9/9/9/R8/R2K5 w", depth);
        EXPECT_EQ(r.body.at("StatusCode"), 200) << depth;
    }
    const Reply deep = Get(START, "99999999999999999999");  // clamped to 30, answered within the cap
    EXPECT_EQ(deep.body.at("StatusCode"), 200);
}

TEST_F(RouteTest, TokenIsRequired) {
    const std::string cases[] = {
        "-",                                          // no header
        "not.a.token",                                // garbage
        MintAnalysisToken("wrong-secret", NOW, 600),  // other key
        MintAnalysisToken(SECRET, NOW - 7200, 600),   // expired
    };
    for (const std::string& token : cases) {
        const Reply r = Get(START, "3", token);
        // Unlike a bad FEN, a bad token sets the HTTP status as well as the StatusCode in the
        // body.
        EXPECT_EQ(r.http, 401) << token;
        EXPECT_EQ(r.body.at("StatusCode"), 401);
        EXPECT_EQ(r.body.at("bestMove"), "");
    }
    // The scheme is case-insensitive, the token itself is not.
    httplib::Client client("127.0.0.1", port_);
    // Sent by hand because the helper writes the scheme with a capital B.
    auto res = client.Get(
        "/api/analysis/xiangqi/best-move?fen=" + httplib::detail::encode_query_param(START) + "&depth=2",
        {{"Authorization", "bearer " + MintAnalysisToken(SECRET, NOW, 60)}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(RouteTest, QueriesRunInParallel) {
    // A long search (the start position to depth 30, stopped by the cap) does not hold up a
    // short one sent after it.
    std::atomic<int> order{0};
    // Plain ints are enough: longDone is written on the other thread but read only after
    // longQuery.get(), which orders the two.
    int longDone = 0, shortDone = 0;
    auto longQuery = std::async(std::launch::async, [&] {
        const Reply r = Get(START, "30");
        longDone = ++order;
        return r;
    });
    // Gives the long query time to reach the server first, while staying well under its 500 ms
    // cap.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Reply quick = Get("4k4/9/9/9/9/9/9/9/R8/R2K5 w", "3");
    shortDone = ++order;
    const Reply slow = longQuery.get();
    EXPECT_EQ(quick.body.at("StatusCode"), 200);
    EXPECT_EQ(slow.body.at("StatusCode"), 200);
    // The shared counter hands out 1 to whichever query finishes first, so the expected result is
    // shortDone 1 and longDone 2.
    EXPECT_LT(shortDone, longDone);

    std::vector<std::future<Reply>> many;
    // Eight requests against three workers, so some have to wait for a worker and must still be
    // answered.
    for (int i = 0; i < 8; ++i)
        many.push_back(std::async(std::launch::async, [&] { return Get(START, "3"); }));
    for (auto& f : many)
        EXPECT_EQ(f.get().body.at("StatusCode"), 200);
}
