/*
 * Checks the requests that the static operations of GameWebService put on the wire, and how the
 * service reacts when the client reports a refused token or a lost connection. A test calls a
 * static operation, the service passes it to the client, a local recording backend answers, and
 * pumping the HTTP client brings the outcome to a listener that stores it. Assertions then compare
 * the recorded request and the stored outcome with the expected values. Host and presenter write
 * to one shared log, so the order of their calls can be checked too. The statics need a live
 * service object, which the fixture holds; the last test runs without the fixture to cover the
 * case of none.
 */
#include "backend/GameWebService.h"

#include <gtest/gtest.h>

#include "backend/RecordingBackend.h"
#include "runtime/VirtualClock.h"

using namespace std::chrono_literals;
using NxSdk::WebService::NxWebServiceController;
using NxSdk::WebService::NxWebServiceStatus;
using vexaquz::APICode;
using vexaquz::GameWebService;

namespace {

// Reads the API list from the source tree's data directory, so the tests run against the real list
// and not a copy. ReadDefaultApi gives an empty string when it finds nothing, which is why
// StartWiresTheClient first asserts that this text is not empty.
std::string DefaultApiText() {
    return GameWebService::ReadDefaultApi(VX_SOURCE_DATA_DIR);
}

// The game side of the two handlers, recording the order of what happens.
class RecordingHost : public GameWebService::Host {
public:
    // Keeps a reference to the caller's log, so the log must outlive the host.
    explicit RecordingHost(std::vector<std::string>& log) : log_(log) {}
    bool IsSignedIn() const override { return signedIn; }
    void GotoLogin() override { log_.push_back("GotoLogin"); }
    // Public so that a test can switch the player to signed out between two events.
    bool signedIn = true;

private:
    std::vector<std::string>& log_;
};

// Adds popups to the shared log as "Popup title content", next to the host's "GotoLogin" entries.
// With separate records, the order between a popup and a sign-in change could not be seen.
class LoggingPresenter : public vxtest::RecordingPresenter {
public:
    explicit LoggingPresenter(std::vector<std::string>& log) : log_(log) {}
    void OpenPopup(const std::string& title, const std::string& content, bool isClose) override {
        // The base class must still record the popup, because StartWiresTheClient reads
        // presenter.popups and not the log. The log entry leaves out isClose.
        RecordingPresenter::OpenPopup(title, content, isClose);
        log_.push_back("Popup " + title + " " + content);
    }

private:
    std::vector<std::string>& log_;
};

// Wires a real client and service to the recording backend. The tests call the static operations
// and not the service member, which only has to exist for them to work.
class GameWebServiceTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so the service has already loaded the default
    // list into the client. Setting the domain any earlier would be undone, since loading a list
    // also sets the domain.
    GameWebServiceTest() {
        client.SetTimeOut(5s);
        // Start-up replaces the list's domain with the version document's API link.
        client.SetDomain(backend.Url("/api/"));
        // A successful envelope for any path without a reply of its own. The text PAYLOAD lets a
        // test tell an unwrapped payload from the whole body.
        backend.DefaultReply({200, R"({"error":0,"msg":null,"data":"PAYLOAD"})"});
        listening = client.AddListener([this](const std::string& code, NxWebServiceStatus status,
                                              const std::string& data, const std::string&) {
            heard.push_back({code, status, data});
        });
    }

    // The token is given as a function that reads firebaseToken when it is called, not as a copy.
    // A test can therefore change the token after the service is built and see the new value in
    // the next request.
    GameWebService::Settings MakeSettings() {
        return {DefaultApiText(), GameWebService::LoginPlatform(false), [this] { return firebaseToken; }};
    }

    // One outcome as the listener got it. The listener's fourth argument, the untouched body, is
    // dropped because no test here looks at it.
    struct Heard {
        std::string code;
        NxWebServiceStatus status;
        std::string data;
    };

    // The count is the total since the test began, not the number of new outcomes, because heard
    // is never cleared. After two earlier calls, waiting for one more means PumpHeard(3).
    bool PumpHeard(size_t count) {
        return vxtest::PumpUntil(http, [&] { return heard.size() >= count; });
    }

    // Declared before presenter and host, which keep references to it. Members are built in
    // declaration order, so moving it below them would hand out a reference to an unbuilt object.
    std::vector<std::string> log;
    vxtest::RecordingBackend backend;
    vx::HttpClient http;
    vx::VirtualClock clock;
    LoggingPresenter presenter{log};
    RecordingHost host{log};
    // Has to stand before service, whose settings capture this fixture to read the token.
    std::string firebaseToken = "fcm-token-1";
    NxWebServiceController client{http, clock, &presenter};
    // Built from the client, host and presenter above it, so it must stay below them.
    GameWebService service{client, host, &presenter, MakeSettings()};
    vx::Connection listening;
    std::vector<Heard> heard;
};

// One operation and the request it must produce. The name is separate from the key because several
// rows share a key: linkOlvaren appears for link, unlink and create.
struct Row {
    const char* name;
    std::function<void()> send;
    const char* method;
    const char* key;
    // Includes the leading question mark, and is empty when the request has no query.
    const char* rawQuery;
    vxtest::Fields form;
    // Whether the operation asks for the envelope to be unwrapped. Only the capchaQuz row turns it
    // off.
    bool isData = true;
};

TEST_F(GameWebServiceTest, EveryOperationSendsItsExactRequest) {
    using G = GameWebService;
    // Must match the starting value of firebaseToken, as plat must match LoginPlatform(false) in
    // MakeSettings.
    const std::string tok = "fcm-token-1";
    const std::string plat = "android-store";
    // Rows with the same key pin down how arguments become text. Linking sends type 1 and
    // unlinking -1; shopList with -1 or 0 has no query, while 3 gives "?product_type=3"; an empty
    // id is left out of vexaDetail, leaving "?daily=1". The password "p&w=1 x" would split into
    // two fields if the form were not encoded.
    const std::vector<Row> rows = {
        {"playNow",
         [] { G::SendPlayNowRequest("dev-1"); },
         "POST",
         "playNow",
         "",
         {{"deviceid", "dev-1"}, {"firebase_token", tok}, {"platform", plat}}},
        {"signIn",
         [] { G::SendSigninRequest("minh", "p&w=1 x"); },
         "POST",
         "signIn",
         "",
         {{"username", "minh"}, {"password", "p&w=1 x"}, {"firebase_token", tok}, {"platform", plat}}},
        {"signInFacebook",
         [] { G::SendSigninFacebookRequest("fb-at"); },
         "POST",
         "signInFacebook",
         "",
         {{"access_token", "fb-at"}, {"firebase_token", tok}, {"platform", plat}}},
        {"signUp",
         [] { G::SendSignupRequest("u", "p1", "p2"); },
         "POST",
         "signUp",
         "",
         {{"username", "u"},
          {"password", "p1"},
          {"r_password", "p2"},
          {"firebase_token", tok},
          {"platform", plat}}},
        {"capchaQuz", [] { G::SendGetCapchaQuzRequest(); }, "GET", "capchaQuz", "", {}, false},
        {"signInQuz",
         [] { G::SendSigninQuzRequest("u", "p"); },
         "POST",
         "signInQuz",
         "",
         {{"username", "u"}, {"password", "p"}, {"firebase_token", tok}, {"platform", plat}}},
        {"signUpQuz",
         [] { G::SendSignupQuzRequest("u", "p", "rp", "a@b.vn", "cid", "x7"); },
         "POST",
         "signUpQuz",
         "",
         {{"username", "u"},
          {"password", "p"},
          {"r_password", "rp"},
          {"email", "a@b.vn"},
          {"captcha_id", "cid"},
          {"captcha_value", "x7"},
          {"firebase_token", tok},
          {"platform", plat}}},
        {"resetPassQuz",
         [] { G::SendResetPassQuzRequest("u", "a@b.vn", "cid", "x7"); },
         "POST",
         "resetPassQuz",
         "",
         {{"Username", "u"}, {"Email", "a@b.vn"}, {"captcha_id", "cid"}, {"captcha_value", "x7"}}},
        {"updatePassQuz",
         [] { G::SendUpdatePassQuzRequest("u", "123456", "np"); },
         "POST",
         "updatePassQuz",
         "",
         {{"Username", "u"}, {"Code", "123456"}, {"NewPassword", "np"}}},
        {"updateInfo",
         [] { G::SendUpdateDisplaynameRequest("Lê Văn Tí"); },
         "POST",
         "updateInfo",
         "",
         {{"display_name", "Lê Văn Tí"}}},
        {"linkOlvaren link",
         [] { G::SendLinkOlvarenRequest(true, "u", "p"); },
         "POST",
         "linkOlvaren",
         "",
         {{"type", "1"}, {"username", "u"}, {"password", "p"}}},
        {"linkOlvaren unlink",
         [] { G::SendLinkOlvarenRequest(false, "u", "p"); },
         "POST",
         "linkOlvaren",
         "",
         {{"type", "-1"}, {"username", "u"}, {"password", "p"}}},
        {"linkOlvaren create",
         [] { G::SendLinkOlvarenRequest("u", "p", "rp"); },
         "POST",
         "linkOlvaren",
         "",
         {{"type", "1"}, {"username", "u"}, {"password", "p"}, {"r_password", "rp"}}},
        {"linkQuz link",
         [] { G::SendLinkQuzRequest(true, "u", "p"); },
         "POST",
         "linkQuz",
         "",
         {{"type", "1"}, {"username", "u"}, {"password", "p"}}},
        {"linkQuz unlink",
         [] { G::SendLinkQuzRequest(false, "u", "p"); },
         "POST",
         "linkQuz",
         "",
         {{"type", "-1"}, {"username", "u"}, {"password", "p"}}},
        {"linkQuz create",
         [] { G::SendLinkQuzRequest("u", "p", "rp", "e@x.vn", "cid", "v"); },
         "POST",
         "linkQuz",
         "",
         {{"type", "1"},
          {"username", "u"},
          {"password", "p"},
          {"r_password", "rp"},
          {"email", "e@x.vn"},
          {"captcha_id", "cid"},
          {"captcha_value", "v"}}},
        {"linkFb",
         [] { G::SendLinkFacebookRequest(true, "fbt"); },
         "POST",
         "linkFb",
         "",
         {{"type", "1"}, {"accessToken", "fbt"}}},
        {"linkGuest",
         [] { G::SendLinkPlayNowRequest(false, "dev-9"); },
         "POST",
         "linkGuest",
         "",
         {{"type", "-1"}, {"deviceid", "dev-9"}}},
        {"userBag", [] { G::SendUserBagGetRequest(); }, "GET", "userBag", "", {}},
        {"bagUseItem",
         [] { G::SendBagUseItemRequest("board_2", 2); },
         "POST",
         "bagUseItem",
         "",
         {{"img_id", "board_2"}, {"product_type", "2"}}},
        {"mailCheck", [] { G::SendGetMailCheckRequest(); }, "GET", "mailCheck", "?page=0", {}},
        {"mailList", [] { G::SendGetMailListRequest(); }, "GET", "mailList", "?page=0", {}},
        {"mailRead", [] { G::SendMailReadRequest("77"); }, "POST", "mailRead", "", {{"id", "77"}}},
        {"shopList -1", [] { G::SendShopGetRequest(-1); }, "GET", "shopList", "", {}},
        {"shopList 0", [] { G::SendShopGetRequest(0); }, "GET", "shopList", "", {}},
        {"shopList 3", [] { G::SendShopGetRequest(3); }, "GET", "shopList", "?product_type=3", {}},
        {"shopBuy",
         [] { G::SendShopBuyRequest("s12", 12.5f); },
         "POST",
         "shopBuy",
         "",
         {{"shop_id", "s12"}, {"real_price", "12.5"}}},
        {"shopBuyPack",
         [] { G::SendShopBuyPackRequest("p3", 100.0f); },
         "POST",
         "shopBuyPack",
         "",
         {{"shop_id", "p3"}, {"real_price", "100"}}},
        {"freeGoldCheck", [] { G::SendGetFreeGoldCheckRequest(); }, "GET", "freeGoldCheck", "", {}},
        {"freeGold", [] { G::SendGetFreeGoldRequest(); }, "GET", "freeGold", "", {}},
        {"freeHeart", [] { G::SendGetFreeHeartRequest(); }, "GET", "freeHeart", "", {}},
        {"eventList", [] { G::SendEventListRequest(); }, "GET", "eventList", "", {}},
        {"eventFirstPayCheck",
         [] { G::SendEventFirstPayCheckRequest(); },
         "GET",
         "eventFirstPayCheck",
         "",
         {}},
        {"eventFirstPayReceived",
         [] { G::SendEventFirstPayReceivedRequest(); },
         "POST",
         "eventFirstPayReceived",
         "",
         {{"event_id", "0"}}},
        {"eventDailyRewardCheck",
         [] { G::SendEventDailyRewardCheckRequest(); },
         "GET",
         "eventDailyRewardCheck",
         "",
         {}},
        {"eventDailyRewardReceived",
         [] { G::SendEventDailyRewardReceivedRequest(true); },
         "POST",
         "eventDailyRewardReceived",
         "",
         {{"event_id", "0"}, {"isAds", "1"}}},
        {"levelupRewardCheck",
         [] { G::SendEventLevelUpCheckRequest(); },
         "GET",
         "levelupRewardCheck",
         "",
         {}},
        {"levelupRewardReceive",
         [] { G::SendEventLevelUpReceivedRequest(7, false); },
         "POST",
         "levelupRewardReceive",
         "",
         {{"level", "7"}, {"isAds", "0"}}},
        {"vexaDaily", [] { G::SendGetVexaDaily(); }, "GET", "vexaDaily", "", {}},
        {"vexaDetail daily", [] { G::SendGetVexaDetail("", true); }, "GET", "vexaDetail", "?daily=1", {}},
        {"vexaDetail id",
         [] { G::SendGetVexaDetail("p42", false); },
         "GET",
         "vexaDetail",
         "?id=p42&daily=0",
         {}},
        {"userGiaiThe",
         [] { G::SendUserGiaiThe("p42", "9", 33.25f, "4k4/9/9/9/9/9/9/9/4R4/4K4 b", true); },
         "POST",
         "userGiaiThe",
         "",
         {{"id", "p42"},
          {"numberMoves", "9"},
          {"time_play", "33.25"},
          {"fen", "4k4/9/9/9/9/9/9/9/4R4/4K4 b"},
          {"daily", "1"}}},
        {"vexaRankDaily", [] { G::SendGetVexaRankDaily(); }, "GET", "vexaRankDaily", "", {}},
        {"vexaRank", [] { G::SendGetVexaRank(); }, "GET", "vexaRank", "", {}},
        {"vexaRankThe", [] { G::SendGetVexaRankThe("p42"); }, "GET", "vexaRankThe", "?id=p42", {}},
        {"vexaDone", [] { G::SendGetVexaDone(2, 20); }, "GET", "vexaDone", "?page=2&row_number=20", {}},
        {"vexaUseItem", [] { G::SendVexaUseItem("hint"); }, "POST", "vexaUseItem", "", {{"shopid", "hint"}}},
        {"vexaEnergie", [] { G::SendGetVexaEnergie(); }, "POST", "vexaEnergie", "", {}},
        {"vexaFreeItem",
         [] { G::SendVexaFreeItem("undo"); },
         "POST",
         "vexaFreeItem",
         "",
         {{"shopid", "undo"}}},
        {"vexaAdsBonus", [] { G::SendVexaAdsBonus("p42"); }, "POST", "vexaAdsBonus", "", {{"id", "p42"}}},
    };

    // The rows run one after another on the same fixture. Clearing the backend first makes the
    // count of one request below apply to this row alone, so an operation that sends twice fails.
    // Clearing must leave the default reply in place, as later rows still expect PAYLOAD.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        backend.Clear();
        size_t before = heard.size();
        row.send();
        // An ASSERT leaves the whole test, so a row that gets no answer also stops the rows after
        // it. Going on would read heard.back() from an earlier row, or from an empty vector.
        ASSERT_TRUE(PumpHeard(before + 1));
        auto requests = backend.Requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& r = requests[0];
        EXPECT_EQ(r.method, row.method);
        // Holds only while the default list maps a key to a path equal to the key itself, for
        // example playNow to /api/playNow.
        EXPECT_EQ(r.path, std::string("/api/") + row.key);
        EXPECT_EQ(r.rawQuery, row.rawQuery);
        EXPECT_EQ(r.Form(), row.form);
        // Looks at the raw body as well as the parsed form, so that a POST without fields, such as
        // vexaEnergie, is shown to send nothing at all.
        if (row.form.empty()) {
            EXPECT_EQ(r.body, "");
        }
        EXPECT_FALSE(r.hasExpect);
        const Heard& h = heard.back();
        EXPECT_EQ(h.code, row.key);
        EXPECT_EQ(h.status, NxWebServiceStatus::OK);
        // With the envelope flag the payload arrives; without it, the whole body.
        EXPECT_EQ(h.data, row.isData ? "PAYLOAD" : R"({"error":0,"msg":null,"data":"PAYLOAD"})");
    }
}

TEST_F(GameWebServiceTest, QueryValuesArriveUnchanged) {
    // Without escaping these would end the value early or start another field.
    const std::string id = "p 1&daily=1#x?y%z+Lê";
    // The id contains "&daily=1" while the real flag is false, so a value that leaked into the
    // query would show up as a wrong or additional daily field.
    GameWebService::SendGetVexaDetail(id, false);
    GameWebService::SendGetVexaRankThe(id);
    ASSERT_TRUE(PumpHeard(2));
    auto requests = backend.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        // Testing count first turns a missing id into a failed comparison that prints the raw
        // query, where at() alone would throw.
        EXPECT_EQ(r.params.count("id") ? r.params.at("id") : "", id) << r.rawQuery;
        // A raw space would break the HTTP request line, and a raw # would start a fragment,
        // cutting off the rest of the value.
        EXPECT_EQ(r.rawQuery.find(' '), std::string::npos);
        EXPECT_EQ(r.rawQuery.find('#'), std::string::npos);
    }
    // Both were in flight at once: find each by its path.
    const auto& detail = requests[0].path == "/api/vexaDetail" ? requests[0] : requests[1];
    // Takes whichever request detail did not. If neither path is vexaDetail, detail falls to the
    // second request and the path check below fails.
    const auto& rank = requests[0].path == "/api/vexaDetail" ? requests[1] : requests[0];
    EXPECT_EQ(detail.path, "/api/vexaDetail");
    EXPECT_EQ(detail.params.size(), 2u);
    EXPECT_EQ(detail.params.count("daily") ? detail.params.at("daily") : "", "0");
    EXPECT_EQ(rank.path, "/api/vexaRankThe");
    EXPECT_EQ(rank.params.size(), 1u);

    // An empty messaging token is still sent, as an empty field.
    firebaseToken.clear();
    // The token was cleared after the service was built, so this also shows that it is read at
    // sending time.
    GameWebService::SendPlayNowRequest("dev");
    ASSERT_TRUE(PumpHeard(3));
    EXPECT_EQ(backend.Requests().back().Form(),
              (vxtest::Fields{{"deviceid", "dev"}, {"firebase_token", ""}, {"platform", "android-store"}}));
}

TEST_F(GameWebServiceTest, StartWiresTheClient) {
    // The default list maps every key of the catalogue, once.
    ASSERT_FALSE(DefaultApiText().empty());
    // Equal sizes together with the lookup of each key mean that the two sets match: the list has
    // no additional key, and a key repeated in ALL would make the sizes differ.
    EXPECT_EQ(client.ApiLists().size(), APICode::ALL.size());
    for (const char* key : APICode::ALL)
        EXPECT_EQ(client.ApiLists().count(key), 1u) << key;

    // The periodic checks never open the generic popups; other keys do.
    backend.DefaultReply({200, R"({"error":1,"msg":"NO_MAIL","data":""})"});
    // Both calls are refused with error 1, the answer that normally opens a popup. The mailList
    // call further down gets the same answer and does open one, so the silence here comes from the
    // keys and not from the reply.
    GameWebService::SendGetMailCheckRequest();
    GameWebService::SendGetFreeGoldCheckRequest();
    ASSERT_TRUE(PumpHeard(2));
    EXPECT_TRUE(presenter.popups.empty());
    EXPECT_EQ(heard[0].status, NxWebServiceStatus::ERROR);
    GameWebService::SendGetMailListRequest();
    ASSERT_TRUE(PumpHeard(3));
    ASSERT_EQ(presenter.popups.size(), 1u);
    EXPECT_EQ(presenter.popups[0], (vxtest::Popup{"ERROR", "NO_MAIL", true}));
}

// Follows the whole chain: the client recognises the denial text and raises its logout signal, and
// the service then sends the host to login before it opens the popup. The order matters in the
// expected log.
TEST_F(GameWebServiceTest, RefusedTokenSendsThePlayerBackToSignIn) {
    backend.DefaultReply({200, R"({"Message":"Authorization has been denied for this request."})"});
    GameWebService::SendUserBagGetRequest();
    ASSERT_TRUE(PumpHeard(1));
    EXPECT_EQ(heard[0].status, NxWebServiceStatus::AUTHORIZATION_EXCEPTION);
    EXPECT_EQ(log, (std::vector<std::string>{"GotoLogin",
                                             "Popup DISCONNECT 50_PopupContents/SYS_ERROR_SIGNIN_OTHER"}));
}

// Emits the client's signal directly, so neither a failing request nor the clock is involved. The
// second emit, with the host signed out, must cause neither the login change nor the popup.
TEST_F(GameWebServiceTest, LostConnectionSignsOutOnlyASignedInPlayer) {
    client.onLostInternetSoFar.Emit();
    EXPECT_EQ(log, (std::vector<std::string>{"GotoLogin",
                                             "Popup DISCONNECT 50_PopupContents/SYS_ERROR_DISCONNECT"}));
    log.clear();
    host.signedIn = false;
    client.onLostInternetSoFar.Emit();
    EXPECT_TRUE(log.empty());
}

// Uses TEST and not the fixture, because the fixture's service would make Instance() non-null.
TEST(GameWebServiceStatics, FormatsAndNoCatalogue) {
    struct Case {
        float value;
        const char* text;
    };
    // The text is the shortest that still names the float: 0.1f gives "0.1" and not 0.100000001,
    // 100 has no decimal point, and 1234567 keeps all seven digits, where six-digit formatting
    // would give 1.23457e+06.
    const Case cases[] = {{12.5f, "12.5"}, {100.0f, "100"}, {0.1f, "0.1"},          {33.25f, "33.25"},
                          {0.0f, "0"},     {-2.5f, "-2.5"}, {1234567.0f, "1234567"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameWebService::FloatText(c.value), c.text);
    EXPECT_EQ(GameWebService::LoginPlatform(true), "android-website");
    EXPECT_EQ(GameWebService::LoginPlatform(false), "android-store");
    // A space becomes %20, not a plus sign, and the ampersand is escaped so that it cannot
    // separate fields. With no fields, even the question mark is left out.
    EXPECT_EQ(GameWebService::QueryText({{"a", "x y"}, {"b", "&"}}), "?a=x%20y&b=%26");
    EXPECT_EQ(GameWebService::QueryText({}), "");

    // A directory that does not exist gives an empty string, not an exception.
    EXPECT_EQ(GameWebService::ReadDefaultApi("/nonexistent-data-dir"), "");

    // Without a catalogue the operations do nothing.
    ASSERT_EQ(GameWebService::Instance(), nullptr);
    // There is nothing to compare afterwards; the test passes if both calls return normally with
    // no instance to use.
    GameWebService::SendUserBagGetRequest();
    GameWebService::SendSigninRequest("u", "p");
}

}  // namespace
