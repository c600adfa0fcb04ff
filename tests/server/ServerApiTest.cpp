// Each backend call over real HTTP: its happy path and its main refusals.
#include <fstream>
#include <map>

#include "ServerFixture.h"
#include "app/Crypto.h"

namespace vexaquz::server::test {
namespace {

// The mating move of each seed puzzle, as the game reports the final board.
const std::map<std::string, std::string> kMates = {
    {"9001", "1R1k5/R8/9/9/9/9/9/9/9/4K4 b"},
    {"9002", "5k1R1/8R/9/9/9/9/9/9/9/4K4 b"},
    {"9003", "4k4/4P4/9/9/9/9/9/9/3R1R3/4K4 b"},
};

// Adds direct database access and a puzzle report to the shared fixture, for states that would
// take many calls to reach over HTTP.
class ServerApiTest : public ServerFixture {
protected:
    // The statement must have two placeholders, first the value and then the token's hash. The
    // tokens table is searched by the hex SHA-256 of the token, so the plain token is hashed here
    // before the lookup.
    void SetDb(const char* sql, int64_t value, const std::string& token) {
        auto c = app_->Db().Acquire();
        c->Query(sql, value, crypto::Hex(crypto::Sha256(token))).Run();
    }
    void SetGold(const std::string& token, int64_t gold) {
        SetDb("UPDATE users SET gold=? WHERE id=(SELECT user_id FROM tokens WHERE hash=?)", gold, token);
    }
    // Reports a puzzle as solved in one move. An empty fen stands for the mating board in kMates,
    // where at() throws for an id not listed, so a test with another id must pass its own board.
    Answer Solve(const std::string& token, const std::string& id, int daily, const std::string& fen = "") {
        return Post("userGiaiThe",
                    {{"id", id},
                     {"numberMoves", "1"},
                     {"time_play", "12.5"},
                     {"fen", fen.empty() ? kMates.at(id) : fen},
                     {"daily", std::to_string(daily)}},
                    token);
    }
};

// The device id identifies the guest: the same id leads back to the same player with a new token,
// and another id leads to another player.
TEST_F(ServerApiTest, GuestSignInIsPerDeviceAndANewSignInRevokesTheOldToken) {
    const Answer first = Post("playNow", {{"deviceid", "device-A"}});
    ASSERT_TRUE(first.Ok()) << first.body;
    // rfind with position 0 can match just at the start, so this is a prefix test; it is used the
    // same way further down.
    EXPECT_EQ(first.data["display_name"].get<std::string>().rfind("guest_", 0), 0u);
    EXPECT_EQ(first.data["access_token"].get<std::string>().size(), 64u);
    EXPECT_EQ(first.data["gold_money"], 2000);
    // Copied before the second sign-in, so that the old token can be tried once a newer one
    // exists.
    const std::string oldToken = first.data["access_token"];
    const Answer again = Post("playNow", {{"deviceid", "device-A"}});
    EXPECT_EQ(again.data["userid"], first.data["userid"]);
    EXPECT_TRUE(Get("userBag", "", again.data["access_token"]).Ok());
    const Answer stale = Get("userBag", "", oldToken);
    EXPECT_EQ(stale.http, 200);  // the game reads the sentence, not the status
    EXPECT_TRUE(stale.Denied()) << stale.body;
    EXPECT_NE(Post("playNow", {{"deviceid", "device-B"}}).data["userid"], first.data["userid"]);
    // An empty id, a placeholder text and an id with a space are refused instead of becoming
    // players.
    for (const char* bad : {"", "n/a", "has space"})
        EXPECT_FALSE(Post("playNow", {{"deviceid", bad}}).Ok()) << bad;
}

TEST_F(ServerApiTest, CallsWithoutAGoodTokenAreDenied) {
    // No token, a malformed one, and one with the 64 characters of a real token that was never
    // issued. Both a read and a purchase must be denied.
    for (const std::string& token : {std::string(), std::string("garbage"), std::string(64, 'a')}) {
        EXPECT_TRUE(Get("userBag", "", token).Denied());
        EXPECT_TRUE(Post("shopBuy", {{"shop_id", "101"}, {"real_price", "200"}}, token).Denied());
    }
}

// A sign-up needs a free name and the password typed twice alike. ALICE_1 is refused once alice_1
// exists, bob_22 fails on the differing repeat, and "b!" is an unacceptable name.
TEST_F(ServerApiTest, BrandSignUpSignInAndRefusals) {
    const Answer up =
        Post("signUp", {{"username", "alice_1"}, {"password", "secret1"}, {"r_password", "secret1"}});
    ASSERT_TRUE(up.Ok()) << up.body;
    EXPECT_EQ(up.data["username"], "alice_1");
    EXPECT_EQ(up.data["pass"], true);
    EXPECT_EQ(up.data["display_name"].get<std::string>().rfind("ol_", 0), 0u);
    EXPECT_FALSE(
        Post("signUp", {{"username", "ALICE_1"}, {"password", "secret1"}, {"r_password", "secret1"}}).Ok());
    EXPECT_FALSE(
        Post("signUp", {{"username", "bob_22"}, {"password", "secret1"}, {"r_password", "other1"}}).Ok());
    EXPECT_FALSE(
        Post("signUp", {{"username", "b!"}, {"password", "secret1"}, {"r_password", "secret1"}}).Ok());
    const Answer in = Post("signIn", {{"username", "alice_1"}, {"password", "secret1"}});
    ASSERT_TRUE(in.Ok());
    // Signing in leads to the player that the sign-up created, not to a new one.
    EXPECT_EQ(in.data["userid"], up.data["userid"]);
    // A wrong password and an unknown name are both refused.
    EXPECT_FALSE(Post("signIn", {{"username", "alice_1"}, {"password", "wrong!"}}).Ok());
    EXPECT_FALSE(Post("signIn", {{"username", "nobody"}, {"password", "secret1"}}).Ok());
}

TEST_F(ServerApiTest, SignInFailuresAreRateLimitedPerAccount) {
    ASSERT_TRUE(
        Post("signUp", {{"username", "carol"}, {"password", "secret1"}, {"r_password", "secret1"}}).Ok());
    // Five wrong passwords use up the allowance. The sixth try below has the right password and is
    // still refused, so the block is decided by the count and not by the password.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Post("signIn", {{"username", "carol"}, {"password", "nope"}}).Ok());
    const Answer blocked = Post("signIn", {{"username", "carol"}, {"password", "secret1"}});
    EXPECT_FALSE(blocked.Ok());
    EXPECT_NE(blocked.msg.find("Too many"), std::string::npos);
    // 901 seconds is one second past 15 minutes; by then the same right password works again.
    Advance(901);
    EXPECT_TRUE(Post("signIn", {{"username", "carol"}, {"password", "secret1"}}).Ok());
}

TEST_F(ServerApiTest, DisplayNameRules) {
    const std::string t = Guest("dev-name");
    // Between the outer spaces are 11 characters that take 17 bytes in UTF-8. The longest name
    // accepted below has 16 characters, so the limit must count characters and not bytes.
    EXPECT_TRUE(Post("updateInfo", {{"display_name", "  Kỳ Thủ Số 1 "}}, t).Ok());
    // The bad names have 5 and 17 characters, the guest_ prefix that the server gives to its own
    // guests, angle brackets, and nothing at all. The third and fourth are of acceptable length,
    // so something other than length refuses them.
    for (const char* bad : {"short", "seventeen_chars_x", "guest_123456", "bad<name>", ""})
        EXPECT_FALSE(Post("updateInfo", {{"display_name", bad}}, t).Ok()) << bad;
    // Exactly 16 characters is the longest length that passes; the 17 above are refused.
    EXPECT_TRUE(Post("updateInfo", {{"display_name", "sixteen_chars_xx"}}, t).Ok());
}

// Walks one player through both sign-in kinds. Type "1" links and "-1" unlinks, and the player
// must keep at least one way to sign in throughout, so the order of the calls matters.
TEST_F(ServerApiTest, LinkingAndUnlinkingSignInKinds) {
    const Answer guest = Post("playNow", {{"deviceid", "dev-link"}});
    const std::string t = guest.data["access_token"];
    // Create a brand login on the guest account, then sign in with it: the same player.
    ASSERT_TRUE(
        Post("linkOlvaren",
             {{"type", "1"}, {"username", "dave"}, {"password", "secret1"}, {"r_password", "secret1"}}, t)
            .Ok());
    const Answer viaBrand = Post("signIn", {{"username", "dave"}, {"password", "secret1"}});
    EXPECT_EQ(viaBrand.data["userid"], guest.data["userid"]);
    // The device stays linked beside the new login, so this player now has two ways in.
    EXPECT_EQ(viaBrand.data["deviceid"], "dev-link");
    // The calls from here on use the token of this latest sign-in.
    const std::string t2 = viaBrand.data["access_token"];
    // Unlinking must name the device that is really linked; another id is refused and changes
    // nothing, as the next call shows.
    EXPECT_FALSE(Post("linkGuest", {{"type", "-1"}, {"deviceid", "other"}}, t2).Ok());
    ASSERT_TRUE(Post("linkGuest", {{"type", "-1"}, {"deviceid", "dev-link"}}, t2).Ok());
    // The brand login is now the only way in and stays.
    EXPECT_FALSE(
        Post("linkOlvaren", {{"type", "-1"}, {"username", "dave"}, {"password", "secret1"}}, t2).Ok());
    // Another player's device cannot be taken over.
    Guest("dev-other");
    EXPECT_FALSE(Post("linkGuest", {{"type", "1"}, {"deviceid", "dev-other"}}, t2).Ok());
    // A fresh device gives the player a second way in again. That is why the brand login, refused
    // above with the same fields, can be unlinked right after this.
    ASSERT_TRUE(Post("linkGuest", {{"type", "1"}, {"deviceid", "dev-new"}}, t2).Ok());
    EXPECT_TRUE(
        Post("linkOlvaren", {{"type", "-1"}, {"username", "dave"}, {"password", "secret1"}}, t2).Ok());
    // A type that is neither link nor unlink is refused.
    EXPECT_FALSE(
        Post("linkOlvaren", {{"type", "0"}, {"username", "dave"}, {"password", "secret1"}}, t2).Ok());
}

// Both the sign-in and the linking must fail cleanly with a readable message when the social
// service is not set up. The link call carries a valid guest token, so its refusal is not about
// the session.
TEST_F(ServerApiTest, SocialSignInReportsNotConfigured) {
    const Answer a = Post("signInFacebook", {{"access_token", "tok"}});
    EXPECT_EQ(a.error, 1);
    EXPECT_NE(a.msg.find("not configured"), std::string::npos);
    EXPECT_FALSE(Post("linkFb", {{"type", "1"}, {"accessToken", "tok"}}, Guest("dev-fb")).Ok());
}

// Spends three captchas: the first on a wrong answer, the second on a successful sign-up, the
// third left to expire. These calls answer refusals with a body that starts with a "Message"
// field, so several checks look at the raw body.
TEST_F(ServerApiTest, MakerAccountSignUpNeedsAFreshCaptchaThatWorksOnce) {
    const auto cap = nlohmann::json::parse(client_->Get("/api/capchaQuz")->body);
    ASSERT_EQ(cap["Message"], "Success");
    const std::string id = cap["Data"]["CaptchaId"], image = cap["Data"]["Image"];
    EXPECT_EQ(image.rfind("iVBORw0KGgo", 0), 0u);  // a PNG in Base64
    // PeekCode reads the answer from the server's own store without spending it, since the test
    // cannot read the picture.
    const std::string code = app_->Captchas().PeekCode(id);
    httplib::Params form = {{"username", "erin_q"},    {"password", "secret1"},
                            {"r_password", "secret1"}, {"email", "erin@example.com"},
                            {"captcha_id", id},        {"captcha_value", "00000"}};
    // The code could happen to be 00000. The guess would then be right and the refusal below would
    // fail, so another wrong value is chosen.
    if (code == "00000") form.find("captcha_value")->second = "11111";
    const Answer wrong = Post("signUpQuz", form);
    // Index 4 means the word "verification" comes right after the first four characters of the
    // message, which ties the refusal to the captcha and not to another field.
    EXPECT_EQ(nlohmann::json::parse(wrong.body)["Message"].get<std::string>().find("verification"), 4u);
    form.find("captcha_value")->second = code;  // right code, but the captcha is used up
    EXPECT_EQ(Post("signUpQuz", form).body.rfind("{\"Message\":", 0), 0u);
    // The second captcha goes into the same form with the same name. That the sign-up now succeeds
    // shows that the two refused tries left no account behind.
    const auto cap2 = nlohmann::json::parse(client_->Get("/api/capchaQuz")->body);
    form.find("captcha_id")->second = cap2["Data"]["CaptchaId"];
    form.find("captcha_value")->second = app_->Captchas().PeekCode(cap2["Data"]["CaptchaId"]);
    const Answer up = Post("signUpQuz", form);
    ASSERT_TRUE(up.Ok()) << up.body;
    EXPECT_NE(up.data["pid"], "");
    EXPECT_TRUE(Post("signInQuz", {{"username", "erin_q"}, {"password", "secret1"}}).Ok());
    EXPECT_EQ(
        Post("signInQuz", {{"username", "erin_q"}, {"password", "nope"}}).body.rfind("{\"Message\":", 0), 0u);
    // An expired captcha fails too.
    const auto cap3 = nlohmann::json::parse(client_->Get("/api/capchaQuz")->body);
    // 301 seconds is one second past five minutes. The store is asked directly with the right
    // code, so age is the reason for the refusal.
    Advance(301);
    EXPECT_FALSE(app_->Captchas().Consume(cap3["Data"]["CaptchaId"],
                                          app_->Captchas().PeekCode(cap3["Data"]["CaptchaId"]), now_));
}

// Follows a reset from request to mail to new password. The order matters: the session token is
// taken before the reset so that its end can be seen, and the wrong code is tried before the right
// one.
TEST_F(ServerApiTest, MakerPasswordResetByMailedCode) {
    // Fetches a new captcha at each call and returns its id and code, because one captcha serves
    // one form.
    auto captcha = [&] {
        const auto cap = nlohmann::json::parse(client_->Get("/api/capchaQuz")->body);
        const std::string id = cap["Data"]["CaptchaId"];
        return std::make_pair(id, app_->Captchas().PeekCode(id));
    };
    const auto c1 = captcha();
    ASSERT_TRUE(Post("signUpQuz", {{"username", "frank"},
                                   {"password", "secret1"},
                                   {"r_password", "secret1"},
                                   {"email", "frank@example.com"},
                                   {"captcha_id", c1.first},
                                   {"captcha_value", c1.second}})
                    .Ok());
    // Kept from before the password change, to be tried again after it.
    const std::string token =
        Post("signInQuz", {{"username", "frank"}, {"password", "secret1"}}).data["access_token"];
    const auto c2 = captcha();
    EXPECT_EQ(Post("resetPassQuz", {{"Username", "frank"},
                                    {"Email", "frank@example.com"},
                                    {"captcha_id", c2.first},
                                    {"captcha_value", c2.second}})
                  .body,
              R"({"Message":"Success"})");
    std::string mail;
    // The mail is read from the outbox folder under the test's data directory. assign replaces the
    // text, so the loop counts on the reset mail being the one file there.
    for (const auto& f : std::filesystem::directory_iterator(dir_ / "outbox")) {
        std::ifstream in(f.path());
        mail.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The marker is 8 characters long, so the code starts at its position plus 8 and runs for 10
    // characters. Changing the mail's wording or the code's length means changing these numbers.
    const auto at = mail.find("code is ");
    ASSERT_NE(at, std::string::npos) << mail;
    const std::string resetCode = mail.substr(at + 8, 10);
    // A wrong code is refused without spoiling the real one, which still works in the next call.
    EXPECT_NE(
        Post("updatePassQuz", {{"Username", "frank"}, {"Code", "000000"}, {"NewPassword", "newpass1"}}).body,
        R"({"Message":"Success"})");
    EXPECT_EQ(
        Post("updatePassQuz", {{"Username", "frank"}, {"Code", resetCode}, {"NewPassword", "newpass1"}}).body,
        R"({"Message":"Success"})");
    EXPECT_TRUE(Get("userBag", "", token).Denied());  // sessions end with the old password
    // The old password is dead and the new one works, so the change replaced it instead of adding
    // a second.
    EXPECT_FALSE(Post("signInQuz", {{"username", "frank"}, {"password", "secret1"}}).Ok());
    EXPECT_TRUE(Post("signInQuz", {{"username", "frank"}, {"password", "newpass1"}}).Ok());
    // The code works once.
    EXPECT_NE(
        Post("updatePassQuz", {{"Username", "frank"}, {"Code", resetCode}, {"NewPassword", "again12"}}).body,
        R"({"Message":"Success"})");
}

// A new guest starts with 2000 gold, and the purchases are chosen around that balance. The client
// sends the price it saw, and the server accepts it just when the item has that price.
TEST_F(ServerApiTest, ShopPurchasesSpendGoldAndFillTheBag) {
    const std::string t = Guest("dev-shop");
    const Answer list = Get("shopList", "", t);
    ASSERT_TRUE(list.Ok());
    EXPECT_GE(list.data.size(), 10u);
    // The filter by product type must narrow the list, here to three entries.
    EXPECT_EQ(Get("shopList", "?product_type=9", t).data.size(), 3u);
    // Avatar 301 for 7 days at 2000: the whole starting balance.
    EXPECT_FALSE(Post("shopBuy", {{"shop_id", "301"}, {"real_price", "1999"}}, t).Ok());  // not a price of it
    const Answer buy = Post("shopBuy", {{"shop_id", "301"}, {"real_price", "2000"}}, t);
    ASSERT_TRUE(buy.Ok()) << buy.body;
    // 2000 - 2000 leaves 0, sent as a string.
    EXPECT_EQ(buy.data["money"], "0");
    // The same item at 300 sells in another test here, so the empty balance is what refuses it
    // now. The balance below stays at 0 and does not go negative.
    const Answer poor = Post("shopBuy", {{"shop_id", "102"}, {"real_price", "300"}}, t);
    EXPECT_FALSE(poor.Ok());
    EXPECT_NE(poor.msg.find("enough gold"), std::string::npos);
    EXPECT_EQ(GoldOf(t), 0);
    // Items are put to use by image id and product type, not by shop id; buying 301 gave "general"
    // of type 3.
    EXPECT_TRUE(Post("bagUseItem", {{"img_id", "general"}, {"product_type", "3"}}, t).Ok());
    EXPECT_FALSE(Post("bagUseItem", {{"img_id", "horse"}, {"product_type", "3"}}, t).Ok());  // not owned
    // Signing in again shows that the choice was stored with the player. It also revokes t, since
    // a new guest sign-in ends the older token.
    EXPECT_EQ(Post("playNow", {{"deviceid", "dev-shop"}}).data["avatar"], "general");
    // Timed items expire.
    Advance(8 * 86400);
    // Eight days is past the seven bought. Guest signs in afresh because t was revoked above; with
    // t the call would be denied for its token and prove nothing about the item.
    EXPECT_FALSE(Post("bagUseItem", {{"img_id", "general"}, {"product_type", "3"}}, Guest("dev-shop")).Ok());
}

TEST_F(ServerApiTest, PackagesGrantTheirContentsAndPermanentItemsAreBoughtOnce) {
    const std::string t = Guest("dev-pack");
    // The starting 2000 would not pay for the package and the 20000 item.
    SetGold(t, 30000);
    const Answer pack = Post("shopBuyPack", {{"shop_id", "151"}, {"real_price", "1200"}}, t);
    ASSERT_TRUE(pack.Ok()) << pack.body;
    // The contents are pairs of item id and quantity: five of 101, two of 102 and two of 103.
    EXPECT_EQ(pack.data["list_item"], "101-5,102-2,103-2");
    // A new guest has 5 energy and the package adds 5. Bought energy may thus go above the 5 at
    // which regeneration stops.
    EXPECT_EQ(Count(t, "energie"), 10);
    // Three hints at the start plus two from the package.
    EXPECT_EQ(Count(t, "hint"), 5);
    EXPECT_FALSE(Post("shopBuyPack", {{"shop_id", "201"}, {"real_price", "2500"}}, t).Ok());  // not a package
    ASSERT_TRUE(Post("shopBuy", {{"shop_id", "202"}, {"real_price", "20000"}}, t).Ok());
    EXPECT_FALSE(Post("shopBuy", {{"shop_id", "202"}, {"real_price", "20000"}}, t).Ok());
    // 30000 - 1200 - 20000 = 8800, so the refused calls charged nothing.
    EXPECT_EQ(GoldOf(t), 30000 - 1200 - 20000);
}

TEST_F(ServerApiTest, FreeGoldAndEnergyComeBackOnTheirTimers) {
    const std::string t = Guest("dev-free");
    // "0" means the gift can be taken right away; after a claim the same field holds the time of
    // the next one.
    EXPECT_EQ(Get("freeGoldCheck", "", t).data["next_time"], "0");
    const Answer g = Get("freeGold", "", t);
    ASSERT_TRUE(g.Ok());
    // 2000 at the start plus the gift of 500.
    EXPECT_EQ(g.data["money"], "2500");
    EXPECT_EQ(g.data["money_add"], "500");
    EXPECT_FALSE(Get("freeGold", "", t).Ok());
    // The fixture's clock starts at 07:00 in the server's answers, so a wait of four hours gives
    // 11:00. Changing that start breaks the fixed times in this test and in the energy test.
    EXPECT_EQ(Get("freeGoldCheck", "", t).data["next_time"], "2027-01-01 11:00:00");
    const Answer h = Get("freeHeart", "", t);
    // 5 energy at the start plus 2 from the gift.
    EXPECT_EQ(h.data["tim"], "7");
    EXPECT_FALSE(Get("freeHeart", "", t).Ok());
    Advance(4 * 3600);
    EXPECT_TRUE(Get("freeGold", "", t).Ok());
    EXPECT_TRUE(Get("freeHeart", "", t).Ok());
}

// A new guest already has one letter with a reward in it. Opening the letter pays the reward, so
// reading it and being paid are one step.
TEST_F(ServerApiTest, MailRewardsAreGrantedOnce) {
    const std::string t = Guest("dev-mail");
    const Answer list = Get("mailList", "?page=0", t);
    ASSERT_EQ(list.data["data"].size(), 1u);
    const auto mail = list.data["data"][0];
    EXPECT_EQ(mail["readed"], "0");
    const Answer read = Post("mailRead", {{"id", mail["id"]}}, t);
    ASSERT_TRUE(read.Ok());
    // 2000 at the start plus 1000 from the letter; the hints go from 3 to 5.
    EXPECT_EQ(read.data["money"], "3000");
    EXPECT_EQ(Count(t, "hint"), 5);
    // Reading again is no error, but the answer carries null data and pays nothing, which the
    // unchanged 3000 below confirms.
    const Answer again = Post("mailRead", {{"id", mail["id"]}}, t);
    EXPECT_TRUE(again.Ok());
    EXPECT_TRUE(again.data.is_null());
    EXPECT_EQ(GoldOf(t), 3000);
    EXPECT_EQ(Get("mailCheck", "?page=0", t).data["data"][0]["readed"], "1");
    EXPECT_FALSE(Post("mailRead", {{"id", "999"}}, t).Ok());
    // The id is real but belongs to the first player, so the server must check the owner and not
    // just that the letter exists.
    EXPECT_FALSE(Post("mailRead", {{"id", mail["id"]}}, Guest("dev-mail-2")).Ok());  // not your mail
}

TEST_F(ServerApiTest, DailyRewardCycleDoublesWithAdsAndIsClaimedOncePerDay) {
    const std::string t = Guest("dev-daily");
    // The current day is an index from 0, so 0 is the first day of the cycle and the next day's
    // check gives 1.
    EXPECT_EQ(Get("eventDailyRewardCheck", "", t).data["current"], 0);
    const Answer day1 = Post("eventDailyRewardReceived", {{"event_id", "0"}, {"isAds", "0"}}, t);
    ASSERT_TRUE(day1.Ok());
    EXPECT_EQ(day1.data["money_add"], "300");
    // A gold reward is listed as a bare amount, while an item reward such as "101-4" below is an
    // id with a quantity.
    EXPECT_EQ(day1.data["list_item"], "300");
    const Answer dup = Post("eventDailyRewardReceived", {{"event_id", "0"}, {"isAds", "0"}}, t);
    // The second claim on the same day is refused, and the check still reports the day as
    // received.
    EXPECT_FALSE(dup.Ok());
    EXPECT_EQ(Get("eventDailyRewardCheck", "", t).data["received"], true);
    Advance(86400);
    const auto check = Get("eventDailyRewardCheck", "", t).data;
    EXPECT_EQ(check["current"], 1);
    EXPECT_EQ(check["received"], false);
    // The claim with isAds "1" below needs a watched video; without one it would be refused.
    WatchVideo(t);
    const Answer day2 = Post("eventDailyRewardReceived", {{"event_id", "0"}, {"isAds", "1"}}, t);
    EXPECT_EQ(day2.data["list_item"], "101-4");
    // 5 + 4 = 9. The day passed in between adds nothing, because energy was already at its cap.
    EXPECT_EQ(Count(t, "energie"), 9);
}

// A doubled claim is paid only for a rewarded house video the player was tracked watching to
// its countdown ("ad2": 5 seconds), once per watch; otherwise it is refused and nothing is paid.
TEST_F(ServerApiTest, DoubledClaimsNeedAnUnspentWatchedVideo) {
    // One action of a scenario. A step uses ad2 with the player's token unless it says otherwise;
    // an anonymous step sends no token.
    struct Step {
        const char* action;  // "show", "close", "click"; "wait" advances `seconds`
        int seconds = 0;
        const char* ad = "ad2";
        bool anonymous = false;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool doubled;
    };
    // The time runs from the latest show to the close. In "a tap on the ad" it is 2 + 4 = 6
    // seconds, enough for 5. In "one close ends one show" the second show comes at second 1 and
    // the close at second 5, which is 4 seconds and too short, although 5 have passed since the
    // first show.
    const std::vector<Case> cases = {
        {"no watch", {}, false},
        {"watched to the end", {{"show"}, {"wait", 5}, {"close"}}, true},
        {"a tap on the ad does not spoil it",
         {{"show"}, {"wait", 2}, {"click"}, {"wait", 4}, {"close"}},
         true},
        {"closed a second early", {{"show"}, {"wait", 4}, {"close"}}, false},
        {"an interstitial is no video", {{"show", 0, "ad1"}, {"wait", 9}, {"close", 0, "ad1"}}, false},
        {"anonymous events prove nothing",
         {{"show", 0, "ad2", true}, {"wait", 9}, {"close", 0, "ad2", true}},
         false},
        {"a close before the show", {{"close"}, {"wait", 9}, {"show"}}, false},
        {"one close ends one show", {{"show"}, {"wait", 1}, {"show"}, {"wait", 4}, {"close"}}, false},
        {"shown but never closed", {{"show"}, {"wait", 60}}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new guest for each case, so that a watch or a claim from an earlier case cannot affect
        // this one.
        const std::string t = Guest("dev-watch-" + std::to_string(n++));
        for (const Step& step : c.steps) {
            // "wait" just moves the test clock; the other actions are sent to the server as
            // tracking events.
            if (std::string(step.action) == "wait") {
                Advance(step.seconds);
            } else {
                // Tracking accepts these events even when they will not count; whether they prove
                // a watch is decided at the claim.
                EXPECT_TRUE(
                    Post("ads/track", {{"id", step.ad}, {"type", step.action}}, step.anonymous ? "" : t)
                        .Ok());
            }
        }
        const int64_t before = GoldOf(t);
        const Answer a = Post("eventDailyRewardReceived", {{"event_id", "0"}, {"isAds", "1"}}, t);
        EXPECT_EQ(a.Ok(), c.doubled) << a.body;
        if (c.doubled) {
            // Twice the first day's 300. The day is then claimed, so the single claim below is
            // skipped for this case.
            EXPECT_EQ(GoldOf(t), before + 600);
            continue;
        }
        EXPECT_FALSE(a.msg.empty());
        EXPECT_EQ(GoldOf(t), before) << "a refused claim pays nothing";
        // The single claim is untouched by the refusal.
        EXPECT_TRUE(Post("eventDailyRewardReceived", {{"event_id", "0"}, {"isAds", "0"}}, t).Ok());
        // The plain 300 still arrives, so the refused claim did not mark the day as received.
        EXPECT_EQ(GoldOf(t), before + 300);
    }

    // A watch pays once, whichever claim spends it; another player's watch is not this one's.
    const std::string t = Guest("dev-watch-spent");
    const std::string other = Guest("dev-watch-other");
    // 100 experience is enough for level 2, whose gift is claimed below.
    SetDb("UPDATE users SET exp=? WHERE id=(SELECT user_id FROM tokens WHERE hash=?)", 100, t);
    WatchVideo(t);
    WatchVideo(other);
    ASSERT_TRUE(Post("levelupRewardReceive", {{"level", "2"}, {"isAds", "1"}}, t).Ok());
    // The level gift has used up t's watch. The other player's is still unspent, so this would
    // pass if watches were not kept per player.
    EXPECT_FALSE(Post("eventDailyRewardReceived", {{"event_id", "0"}, {"isAds", "1"}}, t).Ok());
    WatchVideo(t);
    EXPECT_TRUE(Post("eventDailyRewardReceived", {{"event_id", "0"}, {"isAds", "1"}}, t).Ok());
    // A refused level claim (already claimed) keeps the watch for a later claim.
    WatchVideo(t);
    EXPECT_FALSE(Post("levelupRewardReceive", {{"level", "2"}, {"isAds", "1"}}, t).Ok());
    // The next day gives t a new daily reward to claim. The watch from the day before still pays
    // for its doubling, so it was neither spent by the refused claim nor lost overnight.
    Advance(86400);
    EXPECT_TRUE(Post("eventDailyRewardReceived", {{"event_id", "0"}, {"isAds", "1"}}, t).Ok());
}

// The gift is refused before the first purchase, paid after it, and refused again once taken.
TEST_F(ServerApiTest, FirstPurchaseGiftNeedsAPurchaseAndIsClaimedOnce) {
    const std::string t = Guest("dev-first");
    EXPECT_EQ(Get("eventFirstPayCheck", "", t).data["isFirstPurchase"], false);
    EXPECT_FALSE(Post("eventFirstPayReceived", {{"event_id", "0"}}, t).Ok());
    // A cheap item bought with gold is enough to count as the first purchase.
    ASSERT_TRUE(Post("shopBuy", {{"shop_id", "102"}, {"real_price", "300"}}, t).Ok());
    const Answer gift = Post("eventFirstPayReceived", {{"event_id", "0"}}, t);
    ASSERT_TRUE(gift.Ok());
    EXPECT_EQ(gift.data["money_add"], "3000");
    EXPECT_FALSE(Post("eventFirstPayReceived", {{"event_id", "0"}}, t).Ok());
    // Once the gift is claimed, the event list must no longer offer an event of type "1".
    for (const auto& e : Get("eventList", "", t).data)
        EXPECT_NE(e["type"], "1");
}

TEST_F(ServerApiTest, LevelGiftsNeedTheLevelAndAreClaimedOnce) {
    const std::string t = Guest("dev-level");
    // A new guest has not reached level 2 yet, so even a plain claim is refused.
    EXPECT_FALSE(Post("levelupRewardReceive", {{"level", "2"}, {"isAds", "0"}}, t).Ok());
    SetDb("UPDATE users SET exp=? WHERE id=(SELECT user_id FROM tokens WHERE hash=?)", 100, t);
    WatchVideo(t);
    const Answer a = Post("levelupRewardReceive", {{"level", "2"}, {"isAds", "1"}}, t);
    ASSERT_TRUE(a.Ok()) << a.body;
    // The claim is doubled by the watched video, and both parts of the gift come in one answer:
    // six of item 101 and 1000 gold.
    EXPECT_EQ(a.data["list_item"], "101-6");
    EXPECT_EQ(a.data["money_add"], "1000");
    // Having taken the doubled gift, the player cannot take the plain one as well.
    EXPECT_FALSE(Post("levelupRewardReceive", {{"level", "2"}, {"isAds", "0"}}, t).Ok());
    EXPECT_FALSE(Post("levelupRewardReceive", {{"level", "4"}, {"isAds", "0"}}, t).Ok());  // no such gift
    EXPECT_EQ(Get("levelupRewardCheck", "", t).data[0]["received"], 1);
}

TEST_F(ServerApiTest, EnergyIsSpentOnRegularPuzzlesAndRegenerates) {
    const std::string t = Guest("dev-energy");
    EXPECT_EQ(Post("vexaEnergie", {}, t).data["puzzle_energie"], 5);
    // Opening a regular puzzle costs one energy, even the same one again: the answers count 4, 3,
    // 2, 1, 0, and the sixth opening fails.
    for (int i = 4; i >= 0; --i)
        EXPECT_EQ(Get("vexaDetail", "?id=9001&daily=0", t).data["current_item"], std::to_string(i));
    const Answer empty = Get("vexaDetail", "?id=9001&daily=0", t);
    EXPECT_FALSE(empty.Ok());
    EXPECT_TRUE(Get("vexaDetail", "?daily=1", t).Ok());  // the daily series is free
    const auto e = Post("vexaEnergie", {}, t).data;
    // One unit returns every 1800 seconds, so from 07:00 the next is due at 07:30.
    EXPECT_EQ(e["next_time"], "2027-01-01 07:30:00");
    EXPECT_EQ(e["time_config"], 1800);
    // 5405 seconds hold three full periods, and the odd 5 seconds give nothing. The result of 3
    // also shows that the daily puzzle above cost no energy.
    Advance(3 * 1800 + 5);
    EXPECT_EQ(Post("vexaEnergie", {}, t).data["puzzle_energie"], 3);
    // A hundred periods would bring 103 without the cap.
    Advance(100 * 1800);
    EXPECT_EQ(Post("vexaEnergie", {}, t).data["puzzle_energie"], 5);  // regeneration stops at the cap
    // Energy is full again here, so the unknown id is the reason for the refusal.
    EXPECT_FALSE(Get("vexaDetail", "?id=nope&daily=0", t).Ok());
}

TEST_F(ServerApiTest, NextPuzzleIsAnotherThanTheOneJustPlayed) {
    const std::string t = Guest("dev-next");
    // A game lost (or left) keeps its puzzle open; "next" (no id) picks another each time.
    std::string open = "9001";
    // This opening and the four in the loop use all 5 units a new guest has; another round would
    // need more energy first.
    ASSERT_TRUE(Get("vexaDetail", "?id=9001&daily=0", t).Ok());
    for (int i = 0; i < 4; ++i) {
        const Answer next = Get("vexaDetail", "?daily=0", t);
        ASSERT_TRUE(next.Ok());
        const std::string id = next.data["data"]["id"];
        // Compared with the puzzle opened just before, not with all earlier ones, so a puzzle may
        // come back after another has been played.
        EXPECT_NE(id, open);
        open = id;
    }
}

// The server judges a report by the final board and by whether the player has the puzzle open. The
// steps build on each other: refused reports, one paid solve, its bonus, then a repeat.
TEST_F(ServerApiTest, SolvedReportIsVerifiedAndPaysOnceWithADoubledBonus) {
    const std::string t = Guest("dev-solve");
    EXPECT_FALSE(Solve(t, "9001", 0).Ok());  // not opened
    ASSERT_TRUE(Get("vexaDetail", "?id=9001&daily=0", t).Ok());
    // These refused reports must leave the opening in place, because the valid one below counts on
    // it. The second board is the real mate plus a third rook, so being mate is not enough: the
    // position must also be reachable from the puzzle.
    EXPECT_FALSE(Solve(t, "9001", 0, "3k5/9/1R7/9/9/9/9/9/9/4K4 b").Ok());    // Black can still move
    EXPECT_FALSE(Solve(t, "9001", 0, "1R1k5/R8/9/9/9/9/9/9/R8/4K4 b").Ok());  // a rook from nowhere
    EXPECT_FALSE(Solve(t, "9001", 0, "garbage").Ok());
    // The board is passed along because kMates has no entry for this id and looking it up would
    // throw.
    EXPECT_FALSE(Solve(t, "unknown", 0, kMates.at("9001")).Ok());
    const Answer done = Solve(t, "9001", 0);
    ASSERT_TRUE(done.Ok()) << done.body;
    EXPECT_EQ(done.data["list_item"], "75");
    // 2000 at the start plus the 75 gold of this first solve.
    EXPECT_EQ(done.data["money"], "2075");
    EXPECT_EQ(done.data["exp"], 20);
    // The answer already names another puzzle to go on with.
    EXPECT_NE(done.data["id"], "9001");
    EXPECT_FALSE(Solve(t, "9001", 0).Ok());  // one opening pays once
    const Answer bonus = Post("vexaAdsBonus", {{"id", "9001"}}, t);
    ASSERT_TRUE(bonus.Ok());
    // The bonus pays the same 75 once more: 2075 + 75 = 2150. Asking again is refused.
    EXPECT_EQ(bonus.data["money"], "2150");
    EXPECT_FALSE(Post("vexaAdsBonus", {{"id", "9001"}}, t).Ok());
    // A repeat solve brings experience only, so no bonus.
    ASSERT_TRUE(Get("vexaDetail", "?id=9001&daily=0", t).Ok());
    // The repeat needs an opening of its own and is accepted, but its reward list is empty.
    EXPECT_EQ(Solve(t, "9001", 0).data["list_item"], "");
    EXPECT_FALSE(Post("vexaAdsBonus", {{"id", "9001"}}, t).Ok());
}

TEST_F(ServerApiTest, DailySeriesProgressRankingsAndSolvedList) {
    const std::string t = Guest("dev-series");
    const auto daily = Get("vexaDaily", "", t).data;
    ASSERT_EQ(daily["data"].size(), 3u);
    EXPECT_EQ(daily["current_done"], "0");
    EXPECT_EQ(daily["freeHint"], 3);
    const std::string first = daily["data"][0]["id"];
    // Without an id, a daily opening gives the first puzzle of today's series. It also counts as
    // the opening that the report below needs.
    EXPECT_EQ(Get("vexaDetail", "?daily=1", t).data["data"]["id"], first);
    const Answer solved = Solve(t, first, 1);
    ASSERT_TRUE(solved.Ok()) << solved.body;
    // The solve reward and the daily bonus together make 175 on top of the starting 2000.
    EXPECT_EQ(solved.data["money"], "2175");  // the daily bonus on top
    EXPECT_EQ(Get("vexaDaily", "", t).data["current_done"], "1");
    // A second player solves two regular puzzles with different times and move counts, so that the
    // rankings have an order to check. Each puzzle has to be opened before its report.
    const std::string u2 = Guest("dev-series-2");
    ASSERT_TRUE(Get("vexaDetail", "?id=9002&daily=0", u2).Ok());
    ASSERT_TRUE(Post("userGiaiThe",
                     {{"id", "9002"},
                      {"numberMoves", "3"},
                      {"time_play", "40"},
                      {"fen", kMates.at("9002")},
                      {"daily", "0"}},
                     u2)
                    .Ok());
    ASSERT_TRUE(Get("vexaDetail", "?id=9003&daily=0", u2).Ok());
    ASSERT_TRUE(Post("userGiaiThe",
                     {{"id", "9003"},
                      {"numberMoves", "1"},
                      {"time_play", "5"},
                      {"fen", kMates.at("9003")},
                      {"daily", "0"}},
                     u2)
                    .Ok());
    // The second player leads with two solved puzzles and 40 + 5 = 45 seconds in total; t has one
    // and stands second.
    const auto rank = Get("vexaRank", "", t).data;
    ASSERT_EQ(rank["list_rank"].size(), 2u);
    EXPECT_EQ(rank["list_rank"][0]["the"], "2");
    EXPECT_EQ(rank["list_rank"][0]["totat_time"], "45");
    EXPECT_EQ(rank["user_rank"]["stt"], 2);
    // Both players solved something today, and regular puzzles count here too. A day later this
    // ranking is empty.
    EXPECT_EQ(Get("vexaRankDaily", "", t).data["list_rank"].size(), 2u);
    Advance(86400);
    EXPECT_EQ(Get("vexaRankDaily", "", t).data["list_rank"].size(), 0u);
    // One entry is expected because just the second player solved 9002. This counts on the first
    // daily puzzle, which t solved, being another one.
    const auto one = Get("vexaRankThe", "?id=9002", t).data;
    EXPECT_EQ(one["top_time"].size(), 1u);
    EXPECT_EQ(one["top_movers"][0]["numberMoves"], "3");
    // 0 stands for a player who has not solved this puzzle.
    EXPECT_EQ(one["user_time"], 0);
    // Pages count from 0. With one row per page two solved puzzles make two pages, and 9003,
    // solved last, is on the first.
    const auto page0 = Get("vexaDone", "?page=0&row_number=1", u2).data;
    EXPECT_EQ(page0["total_page"], 2);
    EXPECT_EQ(page0["data"][0]["id_data"], "9003");
    EXPECT_FALSE(Get("vexaRankThe", "?id=nope", t).Ok());
}

TEST_F(ServerApiTest, HintsUndosAndFreeItems) {
    const std::string t = Guest("dev-items");
    // Item 102 is the hint. A new guest has three, so the first use leaves 2, two more leave none,
    // and the fourth is refused.
    EXPECT_EQ(Post("vexaUseItem", {{"shopid", "102"}}, t).data["current_item"], "2");
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Post("vexaUseItem", {{"shopid", "102"}}, t).Ok());
    EXPECT_FALSE(Post("vexaUseItem", {{"shopid", "102"}}, t).Ok());
    EXPECT_FALSE(Post("vexaUseItem", {{"shopid", "101"}}, t).Ok());  // energy is not used this way
    // Three free hints can be taken per day. They go into the bag, which was empty, so the count
    // below is 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Post("vexaFreeItem", {{"shopid", "102"}}, t).Ok());
    EXPECT_FALSE(Post("vexaFreeItem", {{"shopid", "102"}}, t).Ok());
    EXPECT_EQ(Count(t, "hint"), 3);
    EXPECT_EQ(Get("vexaDaily", "", t).data["freeHint"], 0);
    // The free allowance is renewed on the next day.
    Advance(86400);
    EXPECT_TRUE(Post("vexaFreeItem", {{"shopid", "102"}}, t).Ok());
}

TEST_F(ServerApiTest, StorageDocumentsPointAtThisServer) {
    const auto res = client_->Get("/storage/version.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const auto doc = nlohmann::json::parse(res->body);
    // The addresses in both documents are built from this server's own base URL, so a client that
    // reads them comes back here.
    EXPECT_EQ(doc["android"]["linkApi"], app_->BaseUrl() + "/api/");
    EXPECT_EQ(doc["gameConfig"]["maxHeart"], 5);
    EXPECT_TRUE(doc["assetConfig"]["assets"].is_array());
    // Sending the ETag back must give 304, so a client with a current copy downloads nothing.
    const std::string etag = res->get_header_value("ETag");
    EXPECT_FALSE(res->get_header_value("Last-Modified").empty());
    EXPECT_EQ(client_->Get("/storage/version.json", {{"If-None-Match", etag}})->status, 304);
    const auto api = nlohmann::json::parse(client_->Get("/storage/api.json")->body);
    EXPECT_EQ(api["domain"], app_->BaseUrl() + "/api/");
    EXPECT_GE(api["apis"].size(), 40u);
    // Bundles: any app version folder asks for the newest file of that name.
    std::filesystem::create_directories(dir_ / "storage/bundles/1.0.0/android");
    // The file is stored under 1.0.0 and asked for under 9.9.9, a folder that is not created here.
    std::ofstream(dir_ / "storage/bundles/1.0.0/android/assetgame") << "bundle-bytes";
    const auto b = client_->Get("/storage/bundles/9.9.9/android/assetgame");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->body, "bundle-bytes");
    // The document was already served once before the bundle existed, so listing it now means that
    // new files are picked up while the server runs.
    EXPECT_EQ(nlohmann::json::parse(
                  client_->Get("/storage/version.json")->body)["assetConfig"]["assets"][0]["name"],
              "assetgame");
    EXPECT_EQ(client_->Get("/storage/ads/house_puzzle.png")->get_header_value("Content-Type"), "image/png");
    // The parent folder is written with plain dots, with encoded dots and with encoded slashes.
    // These paths aim at files outside the storage folder and must give 404.
    for (const char* bad : {"/storage/../vexaquz.db", "/storage/%2e%2e/analysis.secret",
                            "/storage/bundles/x/android/..%2f..%2fvexaquz.db"})
        EXPECT_EQ(client_->Get(bad)->status, 404) << bad;
}

// Each bundle entry gives the size and SHA-256 of the very file a client download gets, also
// when a newer file of that name arrives under another version folder.
TEST_F(ServerApiTest, TheVersionDocumentDescribesTheBundlesItServes) {
    namespace fs = std::filesystem;
    // Fetches the document anew at each call and returns the entry for assetgame, or a null value
    // when there is none, which the is_object check then catches.
    auto entry = [&] {
        const auto doc = nlohmann::json::parse(client_->Get("/storage/version.json")->body);
        for (const auto& a : doc["assetConfig"]["assets"])
            if (a["name"] == "assetgame") return a;
        return nlohmann::json();
    };
    fs::create_directories(dir_ / "storage/bundles/1.0.0/android");
    std::ofstream(dir_ / "storage/bundles/1.0.0/android/assetgame") << "first bundle";
    // The first round checks the first file and then adds a newer one; the second round asks the
    // same 1.0.0 address again and must find size and hash matching the new content. The hash is
    // taken from the bytes served, not from the file on disk.
    for (int round = 0; round < 2; ++round) {
        const auto a = entry();
        ASSERT_TRUE(a.is_object());
        const auto served = client_->Get("/storage/bundles/1.0.0/android/assetgame");
        ASSERT_TRUE(served);
        EXPECT_EQ(a["size"], served->body.size());
        EXPECT_EQ(a["sha256"], vexaquz::server::crypto::Hex(vexaquz::server::crypto::Sha256(served->body)));
        // A newer build's file, under its own folder, is what both then name.
        fs::create_directories(dir_ / "storage/bundles/1.0.1/android");
        std::ofstream(dir_ / "storage/bundles/1.0.1/android/assetgame") << "second, newer bundle";
        // Files written in quick succession may get the same time stamp, so the second is set 5
        // seconds after the first to make clear which is newer.
        fs::last_write_time(
            dir_ / "storage/bundles/1.0.1/android/assetgame",
            fs::last_write_time(dir_ / "storage/bundles/1.0.0/android/assetgame") + std::chrono::seconds(5));
    }
    // The old version's address now gives the newer file.
    EXPECT_EQ(client_->Get("/storage/bundles/1.0.0/android/assetgame")->body, "second, newer bundle");
}

// The image address is built on this server's base URL, and a type without an ad is refused.
TEST_F(ServerApiTest, HouseAdsAndTracking) {
    const Answer ad = Get("ads/custom", "?type=2");
    ASSERT_TRUE(ad.Ok());
    EXPECT_EQ(ad.data["img_link"], app_->BaseUrl() + "/storage/ads/house_puzzle.png");
    EXPECT_FALSE(Get("ads/custom", "?type=9").Ok());
    // Tracking works with and without a signed-in player, but the ad id must exist.
    EXPECT_TRUE(Post("ads/track", {{"id", ad.data["id"]}, {"type", "show"}}).Ok());
    EXPECT_TRUE(Post("ads/track", {{"id", ad.data["id"]}, {"type", "click"}}, Guest("dev-ads")).Ok());
    EXPECT_FALSE(Post("ads/track", {{"id", "nope"}, {"type", "show"}}).Ok());
}

}  // namespace
}  // namespace vexaquz::server::test
