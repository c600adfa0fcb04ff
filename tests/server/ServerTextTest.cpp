// Text at the boundary: fields that are not UTF-8 are refused, names stored before that check are
// repaired on upgrade, and no stored byte can make an answer fail.
#include "ServerFixture.h"
#include "api/AnalysisRoute.h"
#include "common/NxUtf8.h"

namespace vexaquz::server::test {
namespace {

// Sends text that is not UTF-8 and expects a refusal, then plants such a name straight in the
// database to check that rankings are still served and that an upgrade repairs it. Solve comes
// first in both tests, as it gives the player a result to be ranked by, and ExpectRankingsServed
// then reads the rankings back. A further test, built only with the analysis route, covers
// non-ASCII bytes in a fen.
class ServerTextTest : public ServerFixture {
protected:
    void Solve(const std::string& t) {
        ASSERT_TRUE(Get("vexaDetail", "?id=9001&daily=0", t).Ok());
        ASSERT_TRUE(Post("userGiaiThe",
                         {{"id", "9001"},
                          {"numberMoves", "1"},
                          {"time_play", "3"},
                          {"fen", "1R1k5/R8/9/9/9/9/9/9/9/4K4 b"},
                          {"daily", "0"}},
                         t)
                        .Ok());
    }
    void ExpectRankingsServed(const std::string& t) {
        for (const char* key : {"vexaRank", "vexaRankDaily"}) {
            const Answer a = Get(key, "", t);
            EXPECT_TRUE(a.Ok()) << key << ": " << a.body;
            // Checked on the raw body, since a single bad byte copied from a stored name spoils
            // the whole answer.
            EXPECT_TRUE(NxSdk::NxUtf8::IsValid(a.body)) << key;
        }
        const Answer the = Get("vexaRankThe", "?id=9001", t);
        EXPECT_TRUE(the.Ok()) << the.body;
    }
};

TEST_F(ServerTextTest, FieldsThatAreNotUtf8AreRefusedAndRankingsStillServed) {
    const std::string t = Guest("dev-text");
    Solve(t);
    // A valid name with multi-byte letters must pass, which shows that the check is on the
    // encoding and not on ASCII.
    ASSERT_TRUE(Post("updateInfo", {{"display_name", "Người chơi 1"}}, t).Ok());
    // The literal is split before "def" because d, e and f are hex digits and would be read into
    // the \xAF escape. C0 AF spells "/" in two bytes, ED A0 80 would be U+D800, E1 BA lacks its
    // third byte, and F5 80 80 80 would be U+140000.
    const struct {
        const char* what;
        std::string name;
    } bad[] = {
        {"overlong slash",
         "Abc\xC0\xAF"
         "def"},
        {"lone continuation", "Abcdef\x80"},
        {"surrogate", "Abcdef\xED\xA0\x80"},
        {"cut sequence", "Abcdef\xE1\xBA"},
        {"beyond U+10FFFF", "Abcdef\xF5\x80\x80\x80"},
    };
    for (const auto& b : bad) {
        const Answer a = Post("updateInfo", {{"display_name", b.name}}, t);
        EXPECT_EQ(a.error, 1) << b.what << ": " << a.body;
        // The message must name UTF-8, so a refusal for some other reason does not pass.
        EXPECT_NE(a.msg.find("UTF-8"), std::string::npos) << b.what;
    }
    // Any field, any call, and the field's name too.
    EXPECT_EQ(
        Post("signUp", {{"username", "gina\xFF"}, {"password", "secret1"}, {"r_password", "secret1"}}).error,
        1);
    EXPECT_EQ(Get("vexaDetail", "?id=9001&x%FF=1", t).error, 1);
    ExpectRankingsServed(t);
    // The name accepted earlier is still there, so none of the refused ones replaced it.
    EXPECT_EQ(Get("vexaRank", "", t).data.dump().find("Người chơi 1") != std::string::npos, true);
}

TEST_F(ServerTextTest, UpgradeRepairsNamesStoredBeforeTheCheck) {
    const std::string t = Guest("dev-old");
    Solve(t);
    {
        auto c = app_->Db().Acquire();
        // Written by SQL because updateInfo refuses this name. The tokens table holds the hex
        // SHA-256 of a token, so the player is found by hashing t.
        c->Query("UPDATE users SET display_name=? WHERE id=(SELECT user_id FROM tokens WHERE hash=?)",
                 std::string("Abc\xC0\xAF"
                             "def"),
                 crypto::Hex(crypto::Sha256(t)))
            .Run();
        c->Exec("DROP TABLE limit_failures");  // as a database of that version was
        // Lowering the version makes the next start treat this as an older database and upgrade
        // it.
        c->Exec("PRAGMA user_version=2");
    }
    ExpectRankingsServed(t);  // served with U+FFFD even before the repair
    RestartServer();
    EXPECT_EQ(app_->Db().SchemaVersion(), Database::LatestSchemaVersion());
    auto c = app_->Db().Acquire();
    auto& st = c->Query("SELECT display_name FROM users WHERE id=(SELECT user_id FROM tokens WHERE hash=?)",
                        crypto::Hex(crypto::Sha256(t)));
    ASSERT_TRUE(st.Next());
    // One U+FFFD (EF BF BD) for each bad byte: C0 cannot begin a sequence, and AF is then a
    // continuation byte on its own.
    EXPECT_EQ(st.Text(0),
              "Abc\xEF\xBF\xBD\xEF\xBF\xBD"
              "def");
    st.Bind();
    ExpectRankingsServed(t);
}

#ifdef VX_SERVER_HAS_ANALYSIS_ROUTE
TEST_F(ServerTextTest, FenWithNonAsciiBytesIsRefusedWithTheReason) {
    const std::string token = MintAnalysisToken(app_->AnalysisSecret(), now_, 3600);
    // %C0 is broken UTF-8 while %C3%A9 is a valid é; both must be refused as not ASCII.
    for (const char* fen : {"1R1k5/R8/9/9/9/9/9/9/9/4K4%C0 b", "1R1k5/R8/9/9/9/9/9/9/9/4K4%C3%A9 b"}) {
        const auto res = client_->Get((std::string("/analysis/xiangqi/best-move?fen=") + fen).c_str(),
                                      {{"Authorization", "Bearer " + token}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const auto j = nlohmann::json::parse(res->body);
        // The refusal is in the body's StatusCode, while the HTTP status stays 200.
        EXPECT_EQ(j["StatusCode"], 400) << res->body;
        EXPECT_NE(j["Message"].get<std::string>().find("ASCII"), std::string::npos);
    }
}
#endif

}  // namespace
}  // namespace vexaquz::server::test
