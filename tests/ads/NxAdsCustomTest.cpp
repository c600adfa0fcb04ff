// House-ad slots: the fetch per type against a loopback backend, the paths joined at each
// request, one fetch per slot at a time, the picture cache, and what a bad answer leaves.
#include "ads/NxAdsCustom.h"

#include <gtest/gtest.h>

#include "AdsRig.h"

namespace {

using NxSdk::NxAdsCustom;
using NxSdk::NxAdsCustomData;
using NxSdk::NxAdsManager;
using NxSdk::NxAdsType;

// Fixture for the slots themselves; no layers are registered, since these tests never open the
// screen.
class NxAdsCustomTest : public adstest::AdsRig {
protected:
    // Looks the slot up on each call, because a test may replace the manager. It needs a started
    // manager that has a video slot.
    NxAdsCustom& Video() { return *ads->GetCustom(NxAdsType::VIDEO); }
};

// The whole text must be a number that fits an int: "7s" and "99999999999" both read as 0, while
// "+12" reads as 12. The rewarded slot then replaces anything not above zero by 5, so "-3" is
// parsed as -3 but counts down from 5.
TEST(NxAdsCustomDataTest, CountdownsFromTheBackendsText) {
    struct Case {
        const char* timeClose;
        int parsed;
        int video;  // the rewarded slot's countdown
    };
    for (const Case& c :
         {Case{"8", 8, 8}, Case{"5", 5, 5}, Case{"0", 0, 5}, Case{"-3", -3, 5}, Case{"", 0, 5},
          Case{"abc", 0, 5}, Case{"7s", 0, 5}, Case{"99999999999", 0, 5}, Case{"+12", 12, 12}}) {
        NxAdsCustomData d;
        d.time_close = c.timeClose;
        EXPECT_EQ(d.GetTimeClose(), c.parsed) << c.timeClose;
        vx::HttpClient http;
        vx::HeadlessApp app(8, 8);
        NxAdsCustom video(http, app.GetRenderer(), NxAdsType::VIDEO);
        NxAdsCustom inters(http, app.GetRenderer(), NxAdsType::INTERSTITIAL);
        // The data is put in by hand, so the countdown is tested without a request.
        video.adsData = d;
        inters.adsData = d;
        EXPECT_EQ(video.GetCountDown(), c.video) << c.timeClose;
        EXPECT_EQ(inters.GetCountDown(), 0) << "an interstitial closes at once";
    }
}

// Exactly one slash ends up between base and path, whichever side brings it. An absolute link
// ignores the base, and an empty base leaves the path alone.
TEST(NxAdsLinkTest, PathsAreJoinedToTheBaseOnce) {
    struct Case {
        const char* base;
        const char* path;
        const char* joined;
    };
    for (const Case& c : {Case{"http://h/api/", "ads/custom", "http://h/api/ads/custom"},
                          Case{"http://h/api", "ads/custom", "http://h/api/ads/custom"},
                          Case{"http://h/api/", "/ads/custom", "http://h/api/ads/custom"},
                          Case{"http://h/api/", "https://ads.example/x", "https://ads.example/x"},
                          Case{"", "ads/custom", "ads/custom"}})
        EXPECT_EQ(NxAdsManager::JoinLink(c.base, c.path), c.joined) << c.base << " + " << c.path;
}

TEST_F(NxAdsCustomTest, EveryFetchGoesToTheBasePlusTheRelativePath) {
    backend.SetPicture("v.png", Png(40, 60));
    // Only the video type has an ad. The interstitial slot gets the backend's error answer, but
    // its fetch is still counted below.
    backend.SetAds(3, {{"ad2", "v.png"}});
    Start();
    EXPECT_FALSE(Video().Activated()) << "no fetch before the API base is known";
    // Start-up sets the base, a reload of the version document sets it again.
    for (int i = 0; i < 3; ++i) {
        ads->SettingLink(backend.Api());
        // Both answers are in before the base is set again, so rounds do not overlap: 2 slots
        // times 3 rounds gives the 6 requests expected below.
        ASSERT_TRUE(Settle());
    }
    // If the joined link were stored back as the path, a later round would ask for something else.
    for (const auto& seen : backend.Requests("/ads/custom"))
        EXPECT_EQ(seen.path, "/api/ads/custom");
    EXPECT_EQ(backend.Requests("/ads/custom").size(), 6u) << "both slots, each time";
    EXPECT_EQ(ads->GetSettings().linkAds, "ads/custom") << "the configured path stays relative";
    EXPECT_TRUE(Video().IsAdsLoaded());
}

// Two fetches of one slot overlap and the first is answered last. The slot must keep the data,
// link and picture of the fetch started last.
TEST_F(NxAdsCustomTest, ALateOlderAnswerNeverReplacesTheNewerAd) {
    backend.SetPicture("old.png", Png(40, 60));
    backend.SetPicture("new.png", Png(80, 120));
    NxAdsManager::Settings settings = DefaultSettings();
    // With the video slot alone, the backend's fetch count speaks for that slot only.
    settings.customTypes = {NxAdsType::VIDEO};
    Start(settings);
    // The backend hands out the answers in turn: the first fetch takes "old", held back 400 ms,
    // and the second gets "new" at once.
    backend.SetAds(3, {{"old", "old.png", "5", "https://old.example/", 400},
                       {"new", "new.png", "9", "https://new.example/"}});
    ads->SettingLink(backend.Api());
    // The older fetch is at the backend, its answer on the way, when the newer one starts.
    ASSERT_TRUE(Pump([&] { return backend.Requests("/ads/custom").size() == 1; }));
    ads->ReloadCustomAds(Video());
    ASSERT_TRUE(Pump([&] { return Video().IsAdsLoaded(); }));
    // Wait out the slow older answer too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    // 700 ms outlasts the 400 ms delay, and frames keep running so that the old answer is really
    // delivered and has its chance to do harm.
    while (std::chrono::steady_clock::now() < until) {
        http.Wait(std::chrono::milliseconds(5));
        app.Step();
    }
    ASSERT_TRUE(Video().adsData);
    EXPECT_EQ(Video().adsData->id, "new");
    EXPECT_EQ(Video().adsData->link, "https://new.example/");
    EXPECT_EQ(Video().cacheLink, backend.Url("/pic/new.png"));
    // The new picture is 80 wide and the old one 40, so the width tells which was decoded.
    EXPECT_EQ(Video().sprAds.source.w, 80);
    EXPECT_TRUE(backend.Requests("/pic/old.png").empty()) << "the older picture is never fetched";
}

// One download has to serve a reload in the same manager and then a new manager, which can only
// know the picture from the file.
TEST_F(NxAdsCustomTest, PicturesComeFromTheFileCacheOnceDownloaded) {
    backend.SetPicture("cached.png", Png(48, 64));
    backend.SetAds(3, {{"ad2", "cached.png"}});
    Start();
    ads->SettingLink(backend.Api());
    ASSERT_TRUE(Pump([&] { return Video().IsAdsLoaded(); }));
    // The file is named after the last part of the picture's link.
    EXPECT_TRUE(NxSdk::FileHelper::CheckFileExists("cached.png"));
    ads->ReloadCustomAds(Video());
    ASSERT_TRUE(Pump([&] { return Video().IsAdsLoaded(); }));
    EXPECT_EQ(backend.Requests("/pic/").size(), 1u) << "the same link keeps its picture";

    // The next run finds the file.
    ads.reset();
    Start();
    ads->SettingLink(backend.Api());
    ASSERT_TRUE(Pump([&] { return Video().IsAdsLoaded(); }));
    EXPECT_EQ(backend.Requests("/pic/").size(), 1u);
    EXPECT_EQ(Video().sprAds.source.h, 64);
}

// Each failure ends with the slot not loaded and no video on offer, and a later good answer must
// still get through.
TEST_F(NxAdsCustomTest, ABadAnswerOrPictureLeavesTheSlotNotLoaded) {
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    const std::vector<Case> cases = {
        {"no ad of the type", [&] { backend.SetAds(3, {}); }},
        {"a picture that is missing",
         [&] {
             backend.SetAds(3, {{"ad2", "missing.png"}});
         }},
        {"a picture that is no picture",
         [&] {
             backend.SetPicture("text.png", "not a png");
             backend.SetAds(3, {{"ad2", "text.png"}});
         }},
    };
    // A filled network video would make IsHaveVideoAds true and hide the state of the house slot.
    sdk.failingUnits = {VIDEO_UNIT, INTERS_UNIT};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        ads->SettingLink(backend.Api());
        ASSERT_TRUE(Settle());
        app.Step(2);
        EXPECT_FALSE(Video().IsAdsLoaded());
        EXPECT_FALSE(ads->IsHaveVideoAds());
    }
    // Mended on the backend, the next fetch loads it.
    backend.SetPicture("text.png", Png(20, 20));
    ads->ReloadCustomAds(Video());
    ASSERT_TRUE(Pump([&] { return Video().IsAdsLoaded(); }));

    // An unreachable backend: nothing loads, nothing hangs.
    ads->SettingLink("http://127.0.0.1:1/api/");
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Video().IsAdsLoaded());
}

}  // namespace
