// The advertising manager: what ShowAdReward and ShowAdInterstitial do with network units and
// house ads, what is reported to the listeners (once, for the code asked), the day's counter.
#include "ads/NxAdsManager.h"

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "ads/AdsCode.h"
#include "ads/AdsLayers.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxSafeArea.h"

namespace {

using NxSdk::NxAdsManager;
using NxSdk::NxAdsType;
using vexaquz::AdsCode;
using Heard = std::vector<std::pair<std::string, bool>>;

// Fixture for the manager with real screens. Tests set which units fail, call Start, and call
// ServeHouseAds only after it, since that helper needs a manager.
class NxAdsManagerTest : public adstest::AdsRig {
protected:
    NxAdsManagerTest() { vexaquz::RegisterAdsLayers(NxSdk::NxLayerRegistry::BuiltIn()); }

    // House ads of both types, with their pictures, fetched.
    void ServeHouseAds(const std::string& videoClose = "5") {
        // Pictures and answers are in place before SettingLink sends the fetches; set later, the
        // slots would be answered with an error.
        backend.SetPicture("inters.png", Png(600, 900));
        backend.SetPicture("video.png", Png(600, 900, vx::Color::Hex(0x8A1C14)));
        backend.SetAds(2, {{"ad1", "inters.png", "0"}});
        backend.SetAds(3, {{"ad2", "video.png", videoClose}});
        ads->SettingLink(backend.Api());
        ASSERT_TRUE(Pump([&] {
            return ads->GetCustom(NxAdsType::VIDEO)->IsAdsLoaded() &&
                   ads->GetCustom(NxAdsType::INTERSTITIAL)->IsAdsLoaded();
        }));
    }
    // Closes the open house ad as a player would. For a rewarded ad the caller must first let the
    // countdown run out, as the button is checked to be visible. A failed ASSERT leaves only this
    // helper.
    void TapClose() {
        ASSERT_NE(Screen(), nullptr);
        ASSERT_TRUE(Screen()->btCancel->ActiveInHierarchy());
        app.TapNode(*Screen()->btCancel);
        app.Step();
        // A rewarded close is reported once its tracking is answered.
        ASSERT_TRUE(Settle());
    }
    // The rig's waiting window is 0 seconds, so two frames bring the clock past it.
    void PassWaitingWindow() { app.Step(2); }
};

// The order of choice for a reward: a loaded network video, else a loaded house video, else a
// refusal. The return value tells only whether something is being shown; the listeners hear of the
// reward later.
TEST_F(NxAdsManagerTest, ShowAdRewardUsesTheNetworkVideoThenTheHouseVideoElseNothing) {
    struct Case {
        const char* what;
        bool networkFills;
        bool houseVideo;
        bool shown;
        bool screen;
    };
    for (const Case& c : {Case{"network video loaded", true, true, true, false},
                          Case{"only a house video", false, true, true, true},
                          Case{"nothing loaded", false, false, false, false}}) {
        SCOPED_TRACE(c.what);
        // Clears the failing units, loaded units and shows of the round before, which would
        // otherwise decide this one.
        sdk = {};
        heard.clear();
        if (!c.networkFills) sdk.failingUnits = {VIDEO_UNIT, INTERS_UNIT};
        Start();
        if (c.houseVideo) {
            ServeHouseAds();
        } else {
            // An empty list makes the backend answer that it has no ad of the type.
            backend.SetAds(2, {});
            backend.SetAds(3, {});
            ads->SettingLink(backend.Api());
            Settle();
        }
        PassWaitingWindow();
        EXPECT_EQ(ads->IsHaveVideoAds(), c.shown);
        // Clears the log so that the count after a refusal holds only the fetch that the refusal
        // itself started.
        backend.Forget();
        EXPECT_EQ(ads->ShowAdReward(AdsCode::FREE_FZHINT), c.shown);
        EXPECT_EQ(Screen() != nullptr, c.screen);
        EXPECT_EQ(sdk.shows.size(), c.networkFills ? 1u : 0u);
        EXPECT_TRUE(heard.empty()) << "nothing is reported before the end of the showing";
        if (!c.shown) {
            Settle();
            // Just one: the refusal fetches the video slot and leaves the interstitial slot alone.
            EXPECT_EQ(backend.Requests("/ads/custom").size(), 1u) << "a missing house video is fetched again";
            EXPECT_EQ(ads->RewardCode(), "");
        }
        if (Screen()) {
            // Just over the 5 seconds served for the video.
            app.StepSeconds(5.1);
            TapClose();
            EXPECT_EQ(heard, (Heard{{AdsCode::FREE_FZHINT, true}}));
        }
        // The network video is never finished in this test, so each round closes its layers and
        // drops its manager before the next.
        layers->HideAllLayer();
        app.Step();
        ads.reset();
    }
}

// No API base is set, so there is no house ad either and the request has nothing to show.
TEST_F(NxAdsManagerTest, AVideoThatCannotBeShownIsExplainedToThePlayer) {
    sdk.failingUnits = {VIDEO_UNIT, INTERS_UNIT};
    Start();
    EXPECT_FALSE(ads->ShowAdRewardOrNotice(AdsCode::FREE_FZHEART));
    app.Step(2);
    auto* popup = layers->GetLayer<NxSdk::LPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Message().Text(), NxAdsManager::NOT_LOADED_NOTICE) << "no translations here: the key";
    EXPECT_TRUE(heard.empty());
}

// Each way a network video can end gives one report for the code asked, paid only if the reward
// event came before the close.
TEST_F(NxAdsManagerTest, ANetworkVideoReportsOnceWhateverItsEnd) {
    using K = vx::AdEventKind;
    struct Case {
        const char* what;
        std::vector<K> events;  // after the show; none when the service refuses it
        bool refuse;
        bool rewarded;
    };
    for (const Case& c : {Case{"watched", {K::Opening, K::EarnedReward, K::Closed}, false, true},
                          Case{"closed before the reward", {K::Opening, K::Closed}, false, false},
                          Case{"refused by the service", {}, true, false}}) {
        SCOPED_TRACE(c.what);
        sdk = {};
        heard.clear();
        Start();
        // Refused only at the show; the load has already succeeded, so the manager still believes
        // it has a video.
        sdk.refuseShows = c.refuse;
        ASSERT_TRUE(ads->IsHaveVideoAds());
        // True even when the service refuses: the failure comes as an event and is reported to the
        // listeners as unpaid.
        EXPECT_TRUE(ads->ShowAdReward(AdsCode::FREE_FZUNDO));
        // Queued events reach the manager when the rig polls the service during a frame, hence the
        // steps after this loop.
        for (K kind : c.events)
            sdk.Queue(vx::AdFormat::Rewarded, VIDEO_UNIT, kind);
        app.Step(3);
        EXPECT_EQ(heard, (Heard{{AdsCode::FREE_FZUNDO, c.rewarded}}));
        // A late duplicate of the end says nothing more.
        sdk.Queue(vx::AdFormat::Rewarded, VIDEO_UNIT, K::Closed);
        app.Step(2);
        EXPECT_EQ(heard.size(), 1u);
        // The next video loads a second after.
        EXPECT_FALSE(ads->IsHaveVideoAds());
        // Passes the one-second delay before the unit loads again.
        app.StepSeconds(1.1);
        EXPECT_TRUE(ads->IsHaveVideoAds());
        ads.reset();
    }
}

// The reward code must be gone after it is paid and after a refused request; a code left behind
// would be paid by the next house ad that closes.
TEST_F(NxAdsManagerTest, AnInterstitialCloseNeverPaysAnEarlierRewardCode) {
    sdk.failingUnits = {VIDEO_UNIT, INTERS_UNIT};
    Start();
    ServeHouseAds();
    PassWaitingWindow();

    // The house video is watched for "freegold"; it is reported once.
    ASSERT_TRUE(ads->ShowAdReward(AdsCode::FREE_GOLD));
    app.StepSeconds(5.1);
    TapClose();
    EXPECT_EQ(heard, (Heard{{AdsCode::FREE_GOLD, true}}));
    // The slot is fetched again after a close; waiting here keeps that fetch from mixing with the
    // next part.
    ASSERT_TRUE(Pump([&] { return ads->GetCustom(NxAdsType::VIDEO)->IsAdsLoaded(); }));

    // A house interstitial afterwards: its close button shows at once and reports nothing.
    ASSERT_TRUE(ads->ShowAdInterstitial(0));
    app.Step();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_FALSE(Screen()->goCountDown->ActiveInHierarchy());
    TapClose();
    EXPECT_EQ(heard, (Heard{{AdsCode::FREE_GOLD, true}}));

    // A refused reward request leaves no code behind for a later interstitial to pay.
    ads->GetCustom(NxAdsType::VIDEO)->isAdsLoaded = false;
    EXPECT_FALSE(ads->ShowAdReward(AdsCode::FREE_GOLD));
    // The interstitial slot was emptied by its own close and has to be fetched again before it can
    // show.
    ASSERT_TRUE(Pump([&] { return ads->GetCustom(NxAdsType::INTERSTITIAL)->IsAdsLoaded(); }));
    // More than the 60-second gap since the first interstitial, so only a missing ad could stop
    // the second.
    app.StepSeconds(61);
    ASSERT_TRUE(ads->ShowAdInterstitial(0));
    app.Step();
    TapClose();
    EXPECT_EQ(heard.size(), 1u);
}

// Refused requests must change nothing: the open ad keeps its code, and the interstitial is not
// counted against the cap.
TEST_F(NxAdsManagerTest, ARequestWhileAHouseAdIsOpenIsRefused) {
    sdk.failingUnits = {VIDEO_UNIT, INTERS_UNIT};
    Start();
    ServeHouseAds();
    PassWaitingWindow();
    ASSERT_TRUE(ads->ShowAdReward(AdsCode::DAILYGIFT_X2));
    EXPECT_FALSE(ads->ShowAdReward(AdsCode::FREE_GOLD));
    EXPECT_FALSE(ads->ShowAdInterstitial(0));
    EXPECT_EQ(ads->CurInters(), 0);
    app.StepSeconds(5.1);
    TapClose();
    EXPECT_EQ(heard, (Heard{{AdsCode::DAILYGIFT_X2, true}})) << "the open ad's code is the one paid";
}

// Plays 16 wins, one every 25 seconds. After a showing, the wins at 25 and 50 seconds fall within
// the gap and the one at 75 is the first that may show. The rate of 2 makes later showings depend
// on the draw, which the fixed seed keeps the same in each run.
TEST_F(NxAdsManagerTest, InterstitialsAfterWinsKeepTheCapAndTheGap) {
    Start();  // network interstitials fill; cap 3, gap 60 s, seeded draw
    std::vector<double> shownAt;
    int refusedInGap = 0;
    const double firstWin = app.Loop().GetClock().Now();
    for (int win = 0; win < 16; ++win) {
        const double now = app.Loop().GetClock().Now();
        // The test works out the gap from its own record of showings, independently of the
        // manager's.
        const bool inGap = !shownAt.empty() && now - shownAt.back() < 60;
        const bool shown = ads->ShowAdInterstitial(2);
        if (inGap) {
            EXPECT_FALSE(shown) << "win " << win;
            ++refusedInGap;
        }
        if (shown) {
            shownAt.push_back(now);
            // Ends the showing so the unit can load again; the 25 seconds that follow leave time
            // for it.
            sdk.FinishShow(vx::AdFormat::Interstitial, INTERS_UNIT, false);
        }
        app.StepSeconds(25);  // one puzzle
    }
    ASSERT_FALSE(shownAt.empty());
    // Exact equality holds because no frame runs between the two clock readings.
    EXPECT_EQ(shownAt.front(), firstWin) << "the first win of the day shows";
    EXPECT_EQ(ads->CurInters(), static_cast<int>(shownAt.size()));
    EXPECT_EQ(shownAt.size(), 3u) << "16 wins in 400 s reach the cap of 3";
    EXPECT_GT(refusedInGap, 0);
    EXPECT_EQ(prefs.GetInt(NxAdsManager::PREF_INTERS), 3);
    EXPECT_EQ(prefs.GetString(NxAdsManager::PREF_INTERS_DATE), "25122026");
    // Twice the gap, so the refusal below can only come from the cap.
    app.StepSeconds(120);
    EXPECT_FALSE(ads->ShowAdInterstitial(0)) << "capped until tomorrow";

    // A new day at the next resume: the first win shows again.
    today = "26122026";
    // The resume makes the manager read the date again. The counter and both stored values must
    // change before any interstitial is asked for.
    app.Loop().Pause();
    app.Loop().Resume();
    EXPECT_EQ(ads->CurInters(), 0);
    EXPECT_EQ(prefs.GetInt(NxAdsManager::PREF_INTERS), 0);
    EXPECT_EQ(prefs.GetString(NxAdsManager::PREF_INTERS_DATE), "26122026");
    // Needs no luck although the rate is 2: with the day's count back at 0 the draw is skipped.
    EXPECT_TRUE(ads->ShowAdInterstitial(2));
}

// At a rate of 1000 a draw would almost always refuse, so 20 showings in a row mean that no draw
// was made.
TEST_F(NxAdsManagerTest, TheFirstWinOfTheDayAlwaysShows) {
    // Whatever the draw would say: many seeds, each the first interstitial of its day.
    for (unsigned seed = 0; seed < 20; ++seed) {
        auto settings = DefaultSettings();
        settings.seed = seed;
        // The preferences outlive each manager; an empty date makes the next one start counting
        // from 0.
        prefs.SetString(NxAdsManager::PREF_INTERS_DATE, "");
        Start(settings);
        EXPECT_TRUE(ads->ShowAdInterstitial(1000)) << seed;
        sdk.FinishShow(vx::AdFormat::Interstitial, INTERS_UNIT, false);
        app.Step();
        ads.reset();
    }
}

// A stored count is valid only with the full date it was stored under. "25112026" has the same day
// as today but another month, so its 3 is dropped and the interstitial is allowed.
TEST_F(NxAdsManagerTest, TheStoredCounterBelongsToItsDay) {
    struct Case {
        const char* what;
        const char* storedDate;
        int storedCount;
        int counted;
        bool allowed;
    };
    for (const Case& c :
         {Case{"first launch", "", 0, 0, true}, Case{"today, under the cap", "25122026", 2, 2, true},
          Case{"today, capped", "25122026", 3, 3, false}, Case{"another day", "24122026", 3, 0, true},
          Case{"same day of another month", "25112026", 3, 0, true}}) {
        SCOPED_TRACE(c.what);
        // Written before Start, as the manager takes over the stored counter when it starts.
        prefs.SetString(NxAdsManager::PREF_INTERS_DATE, c.storedDate);
        prefs.SetInt(NxAdsManager::PREF_INTERS, c.storedCount);
        auto settings = DefaultSettings();
        settings.seed = 1;
        Start(settings);
        EXPECT_EQ(ads->CurInters(), c.counted);
        EXPECT_EQ(prefs.GetString(NxAdsManager::PREF_INTERS_DATE), "25122026");
        // Rate 0 leaves out the draw, so the cap alone decides.
        EXPECT_EQ(ads->ShowAdInterstitial(0), c.allowed);
        ads.reset();
    }
    // A game left running past midnight counts the new day from its first interstitial.
    prefs.SetString(NxAdsManager::PREF_INTERS_DATE, "25122026");
    prefs.SetInt(NxAdsManager::PREF_INTERS, 3);
    Start();
    EXPECT_FALSE(ads->ShowAdInterstitial(0));
    today = "26122026";
    // Nothing was paused or resumed, so the request itself has to notice the new date. The old
    // count of 3 is dropped and this showing makes it 1.
    EXPECT_TRUE(ads->ShowAdInterstitial(0));
    EXPECT_EQ(ads->CurInters(), 1);
}

// Any one reason is enough to spare the player: the remote switch off, VIP points above zero or
// the flag "1". An empty flag counts as no VIP.
TEST_F(NxAdsManagerTest, NoBannerOrInterstitialForVipsOrWithTheSwitchOff) {
    struct Case {
        bool remoteIsAds;
        long long vipPoints;
        const char* vipFlag;
        bool ignored;
    };
    Start();
    for (const Case& c : {Case{true, 0, "0", false}, Case{true, 0, "", false}, Case{false, 0, "0", true},
                          Case{true, 10, "0", true}, Case{true, 0, "1", true}}) {
        ads->ApplySignInRule(c.remoteIsAds, c.vipPoints, c.vipFlag);
        EXPECT_EQ(ads->IsIgnoreInterAds(), c.ignored)
            << c.remoteIsAds << " " << c.vipPoints << " " << c.vipFlag;
        // Only two cases show an interstitial, which stays under the cap of 3, so the later
        // refusals come from the sign-in rule and not from the cap.
        EXPECT_EQ(ads->ShowAdInterstitial(0), !c.ignored);
        if (!c.ignored) sdk.FinishShow(vx::AdFormat::Interstitial, INTERS_UNIT, false);
        // Keeps the 60-second gap out of the next case.
        app.StepSeconds(61);
    }
    ads->SetIgnoreIntersAds(true);
    EXPECT_TRUE(ads->ShowAdReward(AdsCode::FREE_HEART)) << "rewarded videos know no such limit";
}

// Checks both delays on one clock. At 10.2 seconds only the video has tried again; at 20.2 the
// video has loaded a third time and the interstitial a second.
TEST_F(NxAdsManagerTest, FailedLoadsRetryAfterTheirDelays) {
    sdk.failingUnits = {VIDEO_UNIT, INTERS_UNIT};
    Start();
    // The test service counts a load before it fails, so failed attempts are included.
    EXPECT_EQ(sdk.loads[VIDEO_UNIT], 1);
    EXPECT_EQ(sdk.loads[INTERS_UNIT], 1);
    app.StepSeconds(9.8);
    EXPECT_EQ(sdk.loads[VIDEO_UNIT], 1);
    app.StepSeconds(0.4);
    EXPECT_EQ(sdk.loads[VIDEO_UNIT], 2) << "a rewarded video retries after 10 s";
    EXPECT_EQ(sdk.loads[INTERS_UNIT], 1);
    app.StepSeconds(10);
    EXPECT_EQ(sdk.loads[INTERS_UNIT], 2) << "an interstitial after 20 s";
    EXPECT_EQ(sdk.loads[VIDEO_UNIT], 3);
}

// The safe area moves only once the banner is up, and goes back as soon as it is hidden or not
// allowed.
TEST_F(NxAdsManagerTest, TheBannerMakesRoomOnlyWhileItShows) {
    auto settings = DefaultSettings();
    settings.dataAds =
        R"({"admobAds":[{"adsType":1,"adsKeyIos":"","adsKeyAndroid":"android-banner"},{"adsType":7}]})";
    Start(settings);
    ASSERT_EQ(ads->Networks().size(), 1u) << "an unknown type is skipped";
    // Reading a unit that was never loaded gives 0.
    EXPECT_EQ(sdk.loads["android-banner"], 0) << "a banner loads on its first show";
    ads->ShowAdBanner();
    // The first show has to load the banner, so its events need frames before the offset changes.
    app.Step(2);
    EXPECT_EQ(NxSdk::NxSafeArea::Offset().y, 52);
    ads->HideAdBanner();
    // Checked without a frame in between: hiding gives the room back at once.
    EXPECT_EQ(NxSdk::NxSafeArea::Offset().y, 0);
    ads->SetIgnoreIntersAds(true);
    ads->ShowAdBanner();
    EXPECT_EQ(NxSdk::NxSafeArea::Offset().y, 0) << "no banner for this player";
}

}  // namespace
