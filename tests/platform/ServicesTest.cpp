/*
 * Runs the desktop versions of the platform services in a temporary folder. The device id,
 * credential key and notifications are read back by new objects over the same folder, which stands
 * for a restart and shows that the state lives in the file; each is then given a damaged file to
 * recover from. With ads, analytics and sign-in, a test makes its calls, polls, and only then
 * looks at what the callbacks brought.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <tuple>

#include "platform/services/DesktopServices.h"
#include "runtime/JsonRecord.h"
#include "support/TempDir.h"

namespace {

vx::LocalNotification Note(std::string id, std::string title, std::string text, std::int64_t at,
                           std::string data = {}) {
    vx::LocalNotification n;
    n.id = std::move(id);
    n.title = std::move(title);
    n.text = std::move(text);
    n.fireAtUnixSeconds = at;
    n.data = std::move(data);
    return n;
}

class ServicesTest : public ::testing::Test {
protected:
    // dir comes first because folder is built from its path; it is also destroyed last, after
    // folder.
    vxtest::TempDir dir;
    vx::DataFolder folder{dir / "data"};
};

TEST_F(ServicesTest, DeviceIdIsCreatedOnceAndKept) {
    std::string id = vx::FileDeviceIdentifier(folder).DeviceId();
    ASSERT_EQ(id.size(), 36u);
    // In the 8-4-4-4-12 layout, index 14 opens the third group and holds the version, 4 for random
    // ids; index 19 opens the fourth and holds the variant, one of 8, 9, a or b.
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    EXPECT_EQ(vx::FileDeviceIdentifier(folder).DeviceId(), id);
    // A damaged file gives a fresh id instead of garbage.
    ASSERT_TRUE(folder.Write(vx::FileDeviceIdentifier::FILE_NAME, "../../etc"));
    std::string fresh = vx::FileDeviceIdentifier(folder).DeviceId();
    EXPECT_EQ(fresh.size(), 36u);
    EXPECT_NE(fresh, id);
    std::set<std::string> many;
    for (int i = 0; i < 100; ++i)
        many.insert(vx::FileDeviceIdentifier::NewUuid());
    EXPECT_EQ(many.size(), 100u);
}

TEST_F(ServicesTest, CredentialKeyIsPrivateAndStable) {
    auto key = vx::FileCredentialStore(folder).Key();
    ASSERT_TRUE(key);
    auto path = *folder.PathOf(vx::FileCredentialStore::FILE_NAME);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. 0600 lets only the owner read and write the key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(vx::FileCredentialStore(folder).Key(), key);

    // Five bytes instead of 32 cannot be the key, so a new one is made and a file with .bad added
    // to the name is left beside it.
    ASSERT_TRUE(folder.Write(vx::FileCredentialStore::FILE_NAME, "short"));
    auto replaced = vx::FileCredentialStore(folder).Key();
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, key);
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".bad"));
}

TEST_F(ServicesTest, NotificationsAreRecordedReplacedAndCancelled) {
    {
        vx::FileNotificationCenter center(folder);
        EXPECT_TRUE(center.Schedule(Note("free_gold", "Gold", "Ready", 100)));
        EXPECT_TRUE(center.Schedule(Note("daily", "Daily", "Play", 0, "{\"open\":1}")));
        // Same id as the first note, so it takes its place: three calls leave two entries, and
        // free_gold reads "Later".
        EXPECT_TRUE(center.Schedule(Note("free_gold", "Gold", "Later", 200)));
    }
    vx::FileNotificationCenter reopened(folder, std::string("{\"open\":1}"));
    auto list = reopened.Scheduled();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "daily");
    EXPECT_EQ(list[0].channel, "nxsdk_channel_0");
    EXPECT_EQ(list[1].text, "Later");
    EXPECT_EQ(reopened.LaunchData(), "{\"open\":1}");
    reopened.CancelAll();
    // A new center reads the file, so this shows that CancelAll() also emptied what is stored.
    EXPECT_TRUE(vx::FileNotificationCenter(folder).Scheduled().empty());

    ASSERT_TRUE(folder.Write(vx::FileNotificationCenter::FILE_NAME, "{broken"));
    EXPECT_TRUE(vx::FileNotificationCenter(folder).Scheduled().empty());
}

TEST_F(ServicesTest, DesktopAdsNeverFillAndNeverReward) {
    vx::OfflineAdvertising ads;
    std::vector<std::tuple<vx::AdFormat, std::string, vx::AdEventKind, std::string>> events;
    ads.SetListener(
        [&](const vx::AdEvent& e) { events.emplace_back(e.format, e.unitId, e.kind, e.message); });
    bool initialised = false;
    ads.Initialize([&] { initialised = true; });
    using F = vx::AdFormat;
    using K = vx::AdEventKind;
    for (F f : {F::Banner, F::Interstitial, F::Rewarded})
        ads.Load(f, "unit");
    EXPECT_TRUE(events.empty()) << "answers come from Poll, as the SDKs' do";
    ads.Poll();
    EXPECT_TRUE(initialised);
    for (F f : {F::Banner, F::Interstitial, F::Rewarded}) {
        EXPECT_FALSE(ads.IsLoaded(f, "unit"));
        // Show() fails for all three formats, but only the rewarded one also reports an event,
        // which a later Poll() delivers.
        EXPECT_FALSE(ads.Show(f, "unit"));
    }
    EXPECT_EQ(ads.BannerSize("unit"), (std::pair{0, 0}));
    // Extra polls give a late or repeated event time to turn up. Three failed loads and one failed
    // show must be all.
    for (int i = 0; i < 5; ++i)
        ads.Poll();
    const decltype(events) expected = {
        {F::Banner, "unit", K::FailedToLoad, "no fill"},
        {F::Interstitial, "unit", K::FailedToLoad, "no fill"},
        {F::Rewarded, "unit", K::FailedToLoad, "no fill"},
        {F::Rewarded, "unit", K::FailedToShow, "ad not loaded"},
    };
    EXPECT_EQ(events, expected) << "no Opening, EarnedReward or Closed for an ad nobody saw";
}

TEST_F(ServicesTest, AnalyticsAppendJsonLines) {
    vx::OfflineAnalytics analytics(folder);
    analytics.LogEvent("level_up", {{"level", std::int64_t{5}}, {"where", std::string("menu")}, {"x", 0.5}});
    analytics.SendEvent("shop", "buy", "gold", 3);
    // Switched off before SendScreen(), so that call adds no line and the file holds two.
    analytics.SetEnabled(false);
    analytics.SendScreen("ignored");
    bool ready = false;
    analytics.CheckDependencies([&](bool ok) { ready = ok; });
    analytics.Poll();
    EXPECT_TRUE(ready);
    auto text = folder.Read(vx::OfflineAnalytics::FILE_NAME);
    ASSERT_TRUE(text);
    std::vector<vx::Json> lines;
    std::size_t start = 0;
    while (start < text.data->size()) {
        // Each record, the last one included, has to end in a newline: start then lands on size()
        // and the loop stops.
        auto end = text.data->find('\n', start);
        auto j = vx::ParseJson(std::string_view(*text.data).substr(start, end - start));
        ASSERT_TRUE(j) << j.error;
        lines.push_back(*j);
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "level_up");
    EXPECT_EQ(lines[0]["params"]["level"], 5);
    EXPECT_EQ(lines[0]["params"]["where"], "menu");
    EXPECT_EQ(lines[1]["category"], "shop");
    EXPECT_EQ(lines[1]["value"], 3);
}

TEST_F(ServicesTest, SocialSignInIsUnavailableUnlessConfigured) {
    vx::OfflineSocialSignIn none;
    none.Initialize({});
    std::optional<vx::SocialSignInResult> result;
    none.SignIn({"public_profile"}, [&](const vx::SocialSignInResult& r) { result = r; });
    none.Poll();
    EXPECT_TRUE(none.IsInitialized());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_FALSE(none.IsSignedIn());
    EXPECT_EQ(none.AccessToken(), "");

    vx::OfflineSocialSignIn configured(vx::OfflineSocialSignIn::TestAccount{{"42", "Lan", ""}, "tok"});
    // result still holds the failure from above, so ok turns true only if this callback runs too.
    configured.SignIn({"public_profile"}, [&](const vx::SocialSignInResult& r) { result = r; });
    std::optional<vx::SocialProfile> profile;
    configured.Poll();
    // Asked only after the first Poll() has finished the sign-in; the second Poll() then brings
    // the profile.
    configured.QueryProfile([&](std::optional<vx::SocialProfile> p) { profile = p; });
    configured.Poll();
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(configured.AccessToken(), "tok");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, "Lan");
}

TEST(WebUrl, OnlyHttpAndHttps) {
    EXPECT_TRUE(vx::IsWebUrl("https://store.example/app"));
    EXPECT_TRUE(vx::IsWebUrl("HTTP://x"));
    EXPECT_FALSE(vx::IsWebUrl("file:///etc/passwd"));
    EXPECT_FALSE(vx::IsWebUrl("javascript:alert(1)"));
    EXPECT_FALSE(vx::IsWebUrl("https://"));
    EXPECT_FALSE(vx::IsWebUrl(""));
    vx::SdlBrowser browser;
    EXPECT_FALSE(browser.OpenUrl("file:///etc/passwd"));
}

}  // namespace
