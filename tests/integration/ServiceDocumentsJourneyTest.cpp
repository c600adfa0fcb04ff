// The documents and side services the game reads besides the backend calls: the API list and
// the version document of the static storage, and the house advertisements with their tracking.
#include <algorithm>

#include "integration/JourneyFixture.h"

namespace vexaquz::integration {
namespace {

// One house advertisement, the envelope's payload of the fetch path.
struct NxAdsCustomData {
    std::string id;
    std::string img_link;
    std::string link;
    std::string title;
    std::string content;
    // Arrives as text even though it holds a number, so the test converts it with ParseIntegerText
    // before comparing: "5" must give 5.
    std::string time_close;
};
VX_JSON_RECORD(NxAdsCustomData, id, img_link, link, title, content, time_close)

class ServiceDocumentsTest : public JourneyTest {
protected:
    // Turns the callback-based Send into a blocking call: it pumps until the callback has stored
    // the response. If the pump gives up first, the expectation fails and a default response is
    // returned, so callers still check ok before using the body.
    vx::HttpResponse Fetch(vx::HttpRequest request) {
        std::optional<vx::HttpResponse> answer;
        // Declared after answer and therefore destroyed before it. The callback writes to answer
        // by reference, so it must not run once this function has returned.
        vx::Lifetime owner;
        http_->Send(std::move(request), owner, [&](const vx::HttpResponse& r) { answer = r; });
        EXPECT_TRUE(Pump([&] { return answer.has_value(); }));
        return answer.value_or(vx::HttpResponse{});
    }
    vx::HttpResponse Get(const std::string& url) { return Fetch({vx::HttpMethod::Get, url, {}, {}}); }
};

// Loads the served list into the client and then plays through it, so a key missing on the server
// side shows up here by name.
TEST_F(ServiceDocumentsTest, ApiListOfTheServerMapsEveryCallTheGameSends) {
    const vx::HttpResponse list = Get(BaseUrl() + "/storage/api.json");
    ASSERT_TRUE(list.ok) << list.status;
    ASSERT_TRUE(client_->LoadApiList(list.body));
    EXPECT_EQ(client_->Domain(), BaseUrl() + "/api/");
    // Reserved keys are heard but never sent.
    const std::vector<std::string> reserved = {APICode::SIGNIN_APPLE, APICode::SIGNIN_GAPO,
                                               APICode::SIGNIN_FB_INSTANCE, APICode::LINK_APPLEID,
                                               APICode::CHANGE_AVATAR};
    for (const char* key : APICode::ALL) {
        // Reserved keys are skipped rather than required to be absent, so a server that does list
        // them still passes.
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
        EXPECT_EQ(client_->ApiLists().count(key), 1u) << key;
    }
    // The game plays through the served list as well as through its built-in one.
    PlayNow();
    EXPECT_EQ(Payload<DBagList>(Call(APICode::USER_BAG, [] { GameWebService::SendUserBagGetRequest(); }))
                  .data.size(),
              3u);
}

// Reads the raw document and compares it with what the fixture's client and store already hold, so
// both the served text and its effect on the game are checked.
TEST_F(ServiceDocumentsTest, VersionDocumentCarriesTheBackendAndTheGameConfiguration) {
    const vx::HttpResponse doc = Get(BaseUrl() + "/storage/version.json");
    ASSERT_TRUE(doc.ok);
    const auto json = vx::Json::parse(doc.body);
    const auto& android = json.at("android");
    EXPECT_EQ(android.at("linkApi"), BaseUrl() + "/api/");
    // An empty text means no maintenance; a non-empty one is the message shown to the player.
    EXPECT_TRUE(android.at("maintain").get<std::string>().empty());
    EXPECT_EQ(client_->Domain(), BaseUrl() + "/api/");
    // The remote configuration replaced the built-in one: its links point at this server.
    EXPECT_EQ(store_->_gameConfig.storageLink, BaseUrl() + "/storage/");
    EXPECT_EQ(store_->_gameConfig.maxHeart, 5);
    EXPECT_EQ(store_->_gameConfig.defaultBoards, (std::vector<std::string>{"default1", "default2"}));
    EXPECT_FALSE(json.at("assetConfig").at("link").get<std::string>().empty());
}

// Walks two advertisements through fetch, picture and tracking, then counts the stored events in
// the server's own database.
TEST_F(ServiceDocumentsTest, HouseAdvertisementsAreFetchedAndTracked) {
    const std::string token = PlayNow().access_token;
    const std::string api = BaseUrl() + "/api/";
    struct Case {
        int type;
        const char* id;
        int timeClose;
    };
    for (const Case& c : {Case{2, "ad1", 0}, Case{3, "ad2", 5}}) {
        SCOPED_TRACE(c.type);
        const vx::HttpResponse fetched = Get(api + "ads/custom?type=" + std::to_string(c.type));
        ASSERT_TRUE(fetched.ok);
        auto envelope = vx::ParseRecord<NxSdk::WebService::NxBaseResponseData>(fetched.body);
        ASSERT_TRUE(envelope) << envelope.error;
        // Three layers can fail separately: the HTTP status, the envelope's error code, and the
        // payload, which is itself JSON text inside data and needs a second parse.
        ASSERT_EQ(envelope->error, 0);
        auto ad = vx::ParseRecord<NxAdsCustomData>(envelope->data);
        ASSERT_TRUE(ad) << ad.error << "\n" << envelope->data;
        EXPECT_EQ(ad->id, c.id);
        EXPECT_EQ(vx::ParseIntegerText<int>(ad->time_close), c.timeClose);
        const vx::HttpResponse picture = Get(ad->img_link);
        ASSERT_TRUE(picture.ok) << ad->img_link;
        // The first four bytes of the PNG signature. The hex escape ends at 89 because P is not a
        // hex digit.
        EXPECT_EQ(picture.body.substr(0, 4), "\x89PNG");

        for (const char* action : {"show", "click", "close"}) {
            // The token ties the event to the signed-in player; the count below includes only rows
            // with a user_id.
            const vx::HttpResponse tracked = Fetch({vx::HttpMethod::Post,
                                                    api + "ads/track",
                                                    {{"id", ad->id}, {"type", action}},
                                                    {{"Authorization", token}}});
            ASSERT_TRUE(tracked.ok);
            EXPECT_EQ(vx::ParseRecord<NxSdk::WebService::NxBaseResponseData>(tracked.body)->error, 0);
        }
    }
    auto c = app_->Db().Acquire();
    auto& st = c->Query("SELECT COUNT(*) FROM ad_events WHERE user_id IS NOT NULL");
    ASSERT_TRUE(st.Next());
    // Two advertisements times three actions (show, click, close) gives 6 rows. Adding a case or
    // an action changes this number.
    EXPECT_EQ(st.Int(0), 6);
    st.Bind();

    // A type without advertisements leaves the slot not loaded.
    const auto none =
        vx::ParseRecord<NxSdk::WebService::NxBaseResponseData>(Get(api + "ads/custom?type=1").body);
    // The refusal must still be a well-formed envelope; only its error code differs from zero.
    ASSERT_TRUE(none);
    EXPECT_NE(none->error, 0);
}

}  // namespace
}  // namespace vexaquz::integration
