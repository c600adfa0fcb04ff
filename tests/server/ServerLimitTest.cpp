// Guessing limits: wrong passwords slow the address that sends them without locking the owner out
// from elsewhere, reset mails and reset codes are limited across codes, and a restart keeps it all.
#include <fstream>

#include "RawSocket.h"
#include "ServerFixture.h"

namespace vexaquz::server::test {
namespace {

class ServerLimitTest : public ServerFixture {
protected:
    std::pair<std::string, std::string> Captcha() {
        const auto cap = nlohmann::json::parse(client_->Get("/api/capchaQuz")->body);
        const std::string id = cap["Data"]["CaptchaId"];
        return {id, app_->Captchas().PeekCode(id)};
    }
    void SignUp() {
        const auto c = Captcha();
        ASSERT_TRUE(Post("signUpQuz", {{"username", "frank"},
                                       {"password", "secret1"},
                                       {"r_password", "secret1"},
                                       {"email", "frank@example.com"},
                                       {"captcha_id", c.first},
                                       {"captcha_value", c.second}})
                        .Ok());
    }
    bool OwnerSignsInFrom(const std::string& address) {
        return RawSocket::PostForm(app_->Port(), address, "/api/signInQuz", "username=frank&password=secret1")
                   .find("access_token") != std::string::npos;
    }
    std::string Reset() {
        const auto c = Captcha();
        return Post("resetPassQuz",
                    {{"Username", "frank"}, {"captcha_id", c.first}, {"captcha_value", c.second}})
            .body;
    }
    std::string UpdatePass(const std::string& code) {
        return Post("updatePassQuz", {{"Username", "frank"}, {"Code", code}, {"NewPassword", "newpass1"}})
            .body;
    }
    size_t Mails() const {
        size_t n = 0;
        if (std::filesystem::exists(dir_ / "outbox"))
            for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir_ / "outbox"))
                ++n;
        return n;
    }
};

TEST_F(ServerLimitTest, WrongPasswordsSlowTheirAddressButNeverLockTheOwnerOut) {
    SignUp();
    auto wrong = [&] { return Post("signInQuz", {{"username", "frank"}, {"password", "guess"}}); };
    // Three free tries, then the address waits 2, 4, 8 ... seconds after each failure.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(wrong().body.find("Wrong user name"), std::string::npos) << i;
    EXPECT_NE(wrong().body.find("Too many"), std::string::npos);
    Advance(2);
    EXPECT_NE(wrong().body.find("Wrong user name"), std::string::npos);
    EXPECT_NE(wrong().body.find("Too many"), std::string::npos);
    // Enough failures for the account to be blocked at this address, even for the right password...
    for (int i = 0; i < 10; ++i) {
        Advance(3600);
        wrong();
        Advance(-3600 + 60);
    }
    EXPECT_FALSE(Post("signInQuz", {{"username", "frank"}, {"password", "secret1"}}).Ok());
    // ... while the owner elsewhere signs in, before and after a restart.
    EXPECT_TRUE(OwnerSignsInFrom("127.0.7.7"));
    RestartServer();
    EXPECT_FALSE(Post("signInQuz", {{"username", "frank"}, {"password", "secret1"}}).Ok());
    EXPECT_TRUE(OwnerSignsInFrom("127.0.7.8"));
}

TEST_F(ServerLimitTest, ResetMailsAndCodeGuessesAreLimitedAcrossCodesAndRestarts) {
    SignUp();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Reset(), R"({"Message":"Success"})") << i;
    EXPECT_EQ(Mails(), 3u);
    EXPECT_NE(Reset().find("Too many"), std::string::npos);
    EXPECT_EQ(Mails(), 3u);

    // Codes have ten digits.
    std::string code;
    for (const auto& f : std::filesystem::directory_iterator(dir_ / "outbox")) {
        std::ifstream in(f.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto at = text.find("code is ");
        ASSERT_NE(at, std::string::npos);
        code = text.substr(at + 8, 10);
        ASSERT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
    }
    // Ten wrong guesses in the hour (past the live code's own five) and no code is looked at any more.
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(UpdatePass("0000000000"), R"({"Message":"Success"})");
    RestartServer();
    EXPECT_NE(UpdatePass(code).find("Too many"), std::string::npos);
    EXPECT_TRUE(Post("signInQuz", {{"username", "frank"}, {"password", "secret1"}}).Ok());
}

TEST_F(ServerLimitTest, AdTrackingStoresABoundedNumberOfRowsPerAddressAndAd) {
    int stored = 0;
    for (int i = 0; i < 80; ++i)
        stored += Post("ads/track", {{"id", "ad1"}, {"type", "show"}}).Ok();
    EXPECT_EQ(stored, 60);
    EXPECT_TRUE(Post("ads/track", {{"id", "ad2"}, {"type", "show"}}).Ok());  // another ad
    EXPECT_NE(RawSocket::PostForm(app_->Port(), "127.0.7.9", "/api/ads/track", "id=ad1&type=show")
                  .find("\"error\":0"),
              std::string::npos);  // another address
    auto c = app_->Db().Acquire();
    auto& st = c->Query("SELECT COUNT(*) FROM ad_events");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Int(0), 62);
    st.Bind();
}

}  // namespace
}  // namespace vexaquz::server::test
