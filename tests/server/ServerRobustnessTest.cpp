// Concurrency, persistence and hostile input: gold is never lost or created twice, a restart
// keeps everything, and garbage gets an envelope error or a 4xx, never a crash or a 500.
#include <random>
#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace vexaquz::server::test {
namespace {

// Drives a running server over HTTP with racing clients, a restart, repeated start and stop, and
// malformed requests. The tests that play as someone take a guest token first and judge the
// outcome largely by GoldOf, so a purchase or gift applied twice shows up in the balance. Expected
// sums start from the 2000 gold a new guest holds. The racing tests give each thread its own
// client, while the other requests go through the fixture's helpers or its shared client_.
class ServerRobustnessTest : public ServerFixture {};

TEST_F(ServerRobustnessTest, ConcurrentPurchasesAreChargedOnlyWhileTheBalanceAllows) {
    const std::string t = Guest("dev-race");
    // 2000 gold buys exactly one 7-day avatar at 2000, raced by 20 clients at once.
    std::vector<std::thread> threads;
    // Atomic because all the threads count into them. The three-way split keeps an unexpected
    // failure apart from a proper refusal.
    std::atomic<int> ok{0}, refused{0}, other{0};
    // Start gate: the threads spin on it until all 20 exist. Without it the first could finish its
    // purchase before the last was created, and little would overlap.
    std::atomic<bool> go{false};
    for (int i = 0; i < 20; ++i) {
        threads.emplace_back([&] {
            // One client per thread, since requests sent through a shared httplib client would
            // queue behind each other instead of racing.
            httplib::Client c("127.0.0.1", app_->Port());
            c.set_read_timeout(30);
            while (!go)
                std::this_thread::yield();
            const Answer a = Parse(c.Post("/api/shopBuy", {{"Authorization", t}},
                                          httplib::Params{{"shop_id", "301"}, {"real_price", "2000"}}));
            // A refusal counts only with error 1 and the text about gold. Any other failure lands
            // in other and fails the test, even if the balance comes out right.
            if (a.Ok())
                ++ok;
            else if (a.error == 1 && a.msg.find("enough gold") != std::string::npos)
                ++refused;
            else
                ++other;
        });
    }
    go = true;
    // The threads hold references to the locals above, so they must end before the counters are
    // read and the locals go out of scope.
    for (auto& th : threads)
        th.join();
    // The first purchase takes 2000 - 2000 = 0, so the other 19 must find too little gold. The
    // zero balance at the end also rules out an overdraft.
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(refused, 19);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(GoldOf(t), 0);
}

TEST_F(ServerRobustnessTest, ConcurrentClaimsOfOneGiftPayOnce) {
    const std::string t = Guest("dev-claims");
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int i = 0; i < 20; ++i) {
        // i is captured by value because the loop goes on changing it while the thread runs; the
        // rest may be shared by reference.
        threads.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", app_->Port());
            c.set_read_timeout(30);
            // Odd threads claim one gift and even threads the other, ten each, so every claim
            // races both its own kind and a different payment to the same account.
            const char* key = i % 2 ? "/api/freeGold" : "/api/eventDailyRewardReceived";
            const Answer a = i % 2 ? Parse(c.Get(key, {{"Authorization", t}}))
                                   : Parse(c.Post(key, {{"Authorization", t}},
                                                  httplib::Params{{"event_id", "0"}, {"isAds", "0"}}));
            if (a.Ok()) ++ok;
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(ok, 2);  // one free gold, one daily gift
    // The sum is 2800. Paying either gift twice would give 3300 or 3100, and a lost update between
    // the two gifts would leave less than 2800.
    EXPECT_EQ(GoldOf(t), 2000 + 500 + 300);
}

TEST_F(ServerRobustnessTest, RestartKeepsAccountsGoldBagSolvesAndTokens) {
    const std::string t = Guest("dev-restart");
    ASSERT_TRUE(Post("shopBuyPack", {{"shop_id", "151"}, {"real_price", "1200"}}, t).Ok());
    ASSERT_TRUE(
        Post("signUp", {{"username", "gina"}, {"password", "secret1"}, {"r_password", "secret1"}}).Ok());
    // The puzzle is opened before it is reported, because a solve is judged against the opened
    // puzzle.
    ASSERT_TRUE(Get("vexaDetail", "?id=9001&daily=0", t).Ok());
    ASSERT_TRUE(Post("userGiaiThe",
                     {{"id", "9001"},
                      {"numberMoves", "1"},
                      {"time_play", "3"},
                      {"fen", "1R1k5/R8/9/9/9/9/9/9/9/4K4 b"},
                      {"daily", "0"}},
                     t)
                    .Ok());
    // Taken after the purchase and the solve, so their effects are in it, and kept as the raw body
    // so that the comparison covers the whole answer.
    const std::string bagBefore = Get("userBag", "", t).body;
    RestartServer();
    // 2000 - 1200 + 75 = 875, read from the new server, so it has to come from what was stored.
    EXPECT_EQ(GoldOf(t), 2000 - 1200 + 75);
    EXPECT_EQ(Get("userBag", "", t).body, bagBefore);  // the token still works, the bag is the same
    EXPECT_TRUE(Post("signIn", {{"username", "gina"}, {"password", "secret1"}}).Ok());
    // Exactly one entry: the solve was neither lost nor recorded twice.
    EXPECT_EQ(Get("vexaDone", "?page=0&row_number=10", t).data["data"].size(), 1u);
    EXPECT_EQ(app_->Db().SchemaVersion(), Database::LatestSchemaVersion());
}

TEST_F(ServerRobustnessTest, StopRightAfterStartReturns) {
    // A stop that reached the server before its accept loop ran used to be lost, and the join
    // then waited for ever (a signal arriving during start-up).
    for (int i = 0; i < 5; ++i) {
        // Whether the stop wins against the accept loop is a matter of timing, so several rounds
        // give several chances. The clock reads now_ through this, so the app must not outlive the
        // fixture.
        ServerApp app(MakeConfig(), [this] { return now_.load(); });
        ASSERT_TRUE(app.Start());
        // Nothing may come between Start and Stop, as a request or a wait would give the accept
        // loop time to run. A lost stop shows as a hang, not as a failed expectation.
        app.Stop();
    }
}

TEST_F(ServerRobustnessTest, MalformedInputNeverCrashesNorChangesTheBalance) {
    const std::string t = Guest("dev-fuzz");
    const int64_t before = GoldOf(t);
    // Keep freeGold and eventDailyRewardReceived out of this list: they pay a guest at once, which
    // could break the final balance check.
    const std::vector<std::string> keys = {"playNow",
                                           "signIn",
                                           "signUp",
                                           "signInFacebook",
                                           "capchaQuz",
                                           "signInQuz",
                                           "signUpQuz",
                                           "resetPassQuz",
                                           "updatePassQuz",
                                           "updateInfo",
                                           "linkOlvaren",
                                           "linkQuz",
                                           "linkFb",
                                           "linkGuest",
                                           "userBag",
                                           "bagUseItem",
                                           "mailCheck",
                                           "mailList",
                                           "mailRead",
                                           "shopList",
                                           "shopBuy",
                                           "shopBuyPack",
                                           "freeGoldCheck",
                                           "levelupRewardCheck",
                                           "levelupRewardReceive",
                                           "eventList",
                                           "eventFirstPayCheck",
                                           "eventFirstPayReceived",
                                           "eventDailyRewardCheck",
                                           "vexaDaily",
                                           "vexaDetail",
                                           "userGiaiThe",
                                           "vexaRankDaily",
                                           "vexaRank",
                                           "vexaRankThe",
                                           "vexaDone",
                                           "vexaUseItem",
                                           "vexaEnergie",
                                           "vexaFreeItem",
                                           "vexaAdsBonus",
                                           "ads/custom",
                                           "ads/track",
                                           "noSuchKey"};
    const std::vector<std::string> fields = {
        "id",           "shop_id",    "real_price", "shopid",   "daily",    "page",
        "row_number",   "type",       "username",   "password", "deviceid", "fen",
        "numberMoves",  "time_play",  "level",      "isAds",    "img_id",   "product_type",
        "display_name", "captcha_id", "Code",       "event_id"};
    // Mixes broken values with plausible ones such as 2000 and 9001, which get past number parsing
    // into later checks. 99999999999999999999 is beyond 64 bits, while -9223372036854775808 is the
    // lowest value that fits. The percent sign is escaped on sending, so "%00" arrives as three
    // characters, not as a zero byte.
    const std::vector<std::string> values = {"",
                                             "-1",
                                             "0",
                                             "1e308",
                                             "nan",
                                             "99999999999999999999",
                                             "%00",
                                             "'; DROP TABLE users; --",
                                             std::string(5000, 'x'),
                                             "\xff\xfe",
                                             "1-2-3",
                                             "101-",
                                             ",,",
                                             "2000",
                                             "9001",
                                             "-9223372036854775808",
                                             "1 OR 1=1",
                                             "<div>",
                                             "../../etc/passwd"};
    // The fixed seed gives the same requests on every run, so a failure can be repeated. Adding a
    // key, field or value shifts the later picks.
    std::mt19937 rng(1234);
    auto pick = [&](const auto& v) { return v[rng() % v.size()]; };
    for (int round = 0; round < 600; ++round) {
        const std::string key = pick(keys);
        httplib::Params form;
        std::string query = "?";
        // Sends zero to four fields. The same field may be drawn twice, and both copies are sent
        // because httplib::Params is a multimap.
        for (int f = 0, n = static_cast<int>(rng() % 5); f < n; ++f) {
            const std::string field = pick(fields), value = pick(values);
            form.emplace(field, value);
            query += field + "=" + httplib::detail::encode_query_param(value) + "&";
        }
        httplib::Headers h;
        // About a quarter of the rounds send no token; of the rest, about one in eight puts
        // "Bearer " before it.
        if (rng() % 4) h.emplace("Authorization", rng() % 8 ? t : std::string("Bearer ") + t);
        const bool post = rng() % 2;
        // The method is drawn without regard to what the key serves, so a 4xx for the wrong method
        // is a valid outcome.
        httplib::Result res = post ? client_->Post(("/api/" + key).c_str(), h, form)
                                   : client_->Get(("/api/" + key + query).c_str(), h);
        // No result means the connection failed or was dropped, as it would be after a crash, so
        // the test stops here with the key.
        ASSERT_TRUE(res) << key;
        EXPECT_LT(res->status, 500) << key << " " << res->body;
        if (res->status == 200) {
            nlohmann::json j;
            // The parser also rejects strings that are not UTF-8, so an answer echoing raw input
            // bytes fails here.
            ASSERT_NO_THROW(j = nlohmann::json::parse(res->body)) << key << " " << res->body;
            EXPECT_TRUE(j.contains("error") || j.contains("Message")) << res->body;
        }
    }
    // Raw bodies: wrong content types, broken encodings and oversized payloads.
    const std::vector<std::pair<std::string, std::string>> bodies = {
        {"application/x-www-form-urlencoded", "shop_id=%zz&real_price=%"},
        {"application/json", "{\"shop_id\":\"301\"}"},
        {"application/x-www-form-urlencoded", std::string(200000, 'a')},
        {"text/plain", std::string("\0\0\0", 3)},
    };
    // These bodies skip the form encoder and arrive as written: %zz is no hex escape and the last
    // % has no digits. The zero bytes need an explicit length, since a C string would end at the
    // first one.
    for (const auto& [type, body] : bodies) {
        const auto res = client_->Post("/api/shopBuy", {{"Authorization", t}}, body, type.c_str());
        ASSERT_TRUE(res);
        EXPECT_LT(res->status, 500);
    }
    // The escapes stand for a byte that is not UTF-8 and a zero byte; such a file name must end as
    // an ordinary missing file.
    EXPECT_EQ(client_->Get("/storage/%ff%00")->status, 404);
    // No call above can pay or charge: no fuzzed value names a real item with its price, a mail
    // of this player, a reached level or a solved puzzle, and the unconditional gifts are left out.
    EXPECT_EQ(GoldOf(t), before);
    EXPECT_TRUE(Get("userBag", "", t).Ok());  // still serving
}

}  // namespace
}  // namespace vexaquz::server::test
