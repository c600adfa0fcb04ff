// The house-ad screen: the wait for a network ad, the picture fitted to the screen, the countdown
// with its fill before the close button, the click and the tracking of each showing.
#include "ads/LCustomAds.h"

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "ads/AdsCode.h"
#include "ads/AdsLayers.h"
#include "ads/NxRadialFill.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxLoading.h"

namespace {

using NxSdk::LCustomAds;
using NxSdk::NxAdsManager;
using NxSdk::NxAdsType;
using vexaquz::AdsCode;
using Heard = std::vector<std::pair<std::string, bool>>;

// Fixture for the house-ad screen: the rig plus the ad layers registered, so the manager can open
// the screen by its key. The tests call Serve first, then act on the screen through the layer
// controller and read the backend's log through Tracked.
class LCustomAdsTest : public adstest::AdsRig {
protected:
    LCustomAdsTest() { vexaquz::RegisterAdsLayers(NxSdk::NxLayerRegistry::BuiltIn()); }

    // Starts a manager whose two house slots are loaded and whose network units fail, so a show
    // can only come from a house ad. The answers and pictures are set before SettingLink, because
    // that call starts the fetches. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void Serve(const std::string& videoClose, NxAdsManager::Settings settings = DefaultSettings()) {
        // Set before Start, since the units load as soon as the manager starts.
        sdk.failingUnits = {VIDEO_UNIT, INTERS_UNIT};
        backend.SetPicture("inters.png", Png(1000, 1200));
        // 901 is no multiple of four, so the screen has to cut the picture to 600 x 900.
        backend.SetPicture("video.png", Png(600, 901));
        backend.SetAds(2, {{"ad1", "inters.png", "0", "https://vexaquz.example/inters"}});
        backend.SetAds(3, {{"ad2", "video.png", videoClose, "https://vexaquz.example/video"}});
        Start(std::move(settings));
        ads->SettingLink(backend.Api());
        ASSERT_TRUE(Pump([&] {
            return ads->GetCustom(NxAdsType::VIDEO)->IsAdsLoaded() &&
                   ads->GetCustom(NxAdsType::INTERSTITIAL)->IsAdsLoaded();
        }));
        app.Step(2);
        // Drops the fetches made while loading, so that later counts hold only what the showing
        // caused.
        backend.Forget();
    }
    // The tracking requests as "id:type" in the order the backend got them. It steps frames until
    // nothing is in flight, so a report that waits for an answer has also arrived when it returns.
    std::vector<std::string> Tracked() {
        Settle();
        std::vector<std::string> out;
        for (const auto& s : backend.Requests("/ads/track"))
            out.push_back(s.id + ":" + s.type);
        return out;
    }
    // False both when the screen is gone and when its button is still hidden; a test that must
    // tell them apart checks Screen() too.
    bool CloseShown() const { return Screen() && Screen()->btCancel->ActiveInHierarchy(); }
};

// A picture is only ever shrunk: first to the root's width, then to its height, and last each side
// is cut to a multiple of four.
TEST(LCustomAdsFitTest, PicturesFitTheRootWithSidesInFours) {
    struct Case {
        vx::Vec2 picture, root, fitted;
    };
    // Traced: 1500 x 1000 on a 750-wide root halves to 750 x 500, and 750 is cut to 748. 750 x
    // 2668 halves to 375 x 1334, which is cut to 372 x 1332.
    for (const Case& c : {
             Case{{600, 900}, {750, 1334}, {600, 900}},    // fits as it is
             Case{{601, 903}, {750, 1334}, {600, 900}},    // cut down to fours
             Case{{1500, 1000}, {750, 1334}, {748, 500}},  // too wide: to the width (750 -> 748)
             Case{{750, 2668}, {750, 1334}, {372, 1332}},  // too tall: to the height
             Case{{3000, 3000}, {750, 1334}, {748, 748}},  // both: width first, then it fits
             Case{{1000, 1200}, {0, 0}, {1000, 1200}},     // an unknown root leaves the size
             Case{{3, 3}, {750, 1334}, {0, 0}},            // below four is nothing
         }) {
        const vx::Vec2 f = LCustomAds::FitSize(c.picture, c.root);
        EXPECT_EQ(f.x, c.fitted.x) << c.picture.x << "x" << c.picture.y;
        EXPECT_EQ(f.y, c.fitted.y) << c.picture.x << "x" << c.picture.y;
    }
}

TEST_F(LCustomAdsTest, ARewardedAdCountsDownBeforeItsCloseButtonAndPaysOnce) {
    Serve("8");
    ASSERT_TRUE(ads->ShowAdReward(AdsCode::DAILYGIFT_X2));
    app.Step();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->Showing());
    EXPECT_EQ(Screen()->btOk->Size().x, 600);
    EXPECT_EQ(Screen()->btOk->Size().y, 900);
    EXPECT_TRUE(Screen()->goCountDown->ActiveInHierarchy());
    EXPECT_FALSE(CloseShown());
    app.StepSeconds(4);
    // Half of the 8 seconds. The tolerance of 0.02 is 0.16 seconds, which covers the frame stepped
    // before the check.
    EXPECT_NEAR(Screen()->imgCountDown->Fill(), 0.5, 0.02);
    app.StepSeconds(3.9);
    EXPECT_FALSE(CloseShown()) << "not before its 8 seconds";
    EXPECT_TRUE(heard.empty());
    app.StepSeconds(0.2);
    EXPECT_TRUE(CloseShown());
    EXPECT_FALSE(Screen()->goCountDown->ActiveInHierarchy());
    app.TapNode(*Screen()->btCancel);
    app.Step();
    EXPECT_EQ(Screen(), nullptr);
    // Paid once the backend has the close (Tracked waits for the answers).
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"ad2:show", "ad2:close"}));
    EXPECT_EQ(heard, (Heard{{AdsCode::DAILYGIFT_X2, true}}));
    for (const auto& s : backend.Requests("/ads/track"))
        EXPECT_EQ(s.authorization, token) << "the backend knows who watched";
    EXPECT_EQ(backend.Requests("/ads/custom").size(), 1u) << "closed, the slot is fetched again";
}

// Text that is no number, a zero and an empty text all fall back to 5 seconds on a rewarded slot;
// without that the ad could be closed, and paid, at once.
TEST_F(LCustomAdsTest, ARewardedAdWithoutAReadableCountdownWaitsFiveSeconds) {
    for (const char* timeClose : {"abc", "0", ""}) {
        SCOPED_TRACE(timeClose);
        Serve(timeClose);
        ASSERT_TRUE(ads->ShowAdReward(AdsCode::FREE_HEART));
        app.StepSeconds(4.9);
        EXPECT_FALSE(CloseShown());
        app.StepSeconds(0.2);
        EXPECT_TRUE(CloseShown());
        // The screen is closed and a frame stepped before its manager is destroyed, the order the
        // rig's destructor keeps as well.
        layers->HideAllLayer();
        app.Step();
        ads.reset();
    }
}

// The "8" belongs to the video slot; an interstitial has no countdown whatever was served.
TEST_F(LCustomAdsTest, AnInterstitialClosesAtOnceAndAClickIsTrackedOnce) {
    Serve("8");
    ASSERT_TRUE(ads->ShowAdInterstitial(0));
    app.Step();
    ASSERT_TRUE(CloseShown());
    EXPECT_EQ(Screen()->btOk->Size().x, 748) << "1000 x 1200 shrunk to the 750-wide root";
    EXPECT_EQ(Screen()->btOk->Size().y, 900);
    // Both taps open the link and the screen stays open, but only the first is tracked.
    app.TapNode(*Screen()->btOk);
    app.TapNode(*Screen()->btOk);
    EXPECT_EQ(browser.opened, (std::vector<std::string>(2, "https://vexaquz.example/inters")));
    app.TapNode(*Screen()->btCancel);
    app.Step();
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"ad1:show", "ad1:click"}))
        << "one click; an interstitial clicked is not tracked as closed";
    EXPECT_TRUE(heard.empty()) << "an interstitial pays nothing";
}

TEST_F(LCustomAdsTest, ARewardedAdLeftAnotherWayPaysNothing) {
    Serve("5");
    ASSERT_TRUE(ads->ShowAdReward(AdsCode::LEVELUPGIFT_X2));
    app.StepSeconds(2);
    layers->HideLayer(LCustomAds::KEY);  // the back key, a sign-out...
    app.Step();
    // Checked before Tracked lets the requests finish: an unpaid end is reported without waiting
    // for the backend, unlike a paid close.
    EXPECT_EQ(heard, (Heard{{AdsCode::LEVELUPGIFT_X2, false}}));
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"ad2:show"}));
}

// Three showings on one manager and one clock: the wait runs out, the wait is cut short by a
// network video, and the waiting window has passed. The order matters, as the first two must fall
// inside the window.
TEST_F(LCustomAdsTest, EarlyOnTheScreenWaitsForANetworkAdFirst) {
    NxAdsManager::Settings settings = DefaultSettings();
    // The rig's default is 0, which would skip the wait altogether.
    settings.allowWaitingSeconds = NxAdsManager::ALLOW_WAITING_SECONDS;
    Serve("5", settings);

    // Nothing comes: after its 10 seconds the house ad shows.
    ASSERT_TRUE(ads->ShowAdReward(AdsCode::FREE_FZHEART));
    app.Step();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->Waiting());
    EXPECT_TRUE(Screen()->goLoading->IsShowing());
    app.StepSeconds(9.8);
    EXPECT_FALSE(Screen()->Showing());
    app.StepSeconds(0.4);
    EXPECT_TRUE(Screen()->Showing());
    EXPECT_FALSE(Screen()->goLoading->IsShowing());
    layers->HideAllLayer();
    app.Step();
    // Closing the screen by hand reports the code as unpaid; that entry is dropped so the next
    // showing starts from an empty list.
    heard.clear();
    ASSERT_TRUE(Pump([&] { return ads->GetCustom(NxAdsType::VIDEO)->IsAdsLoaded(); }));

    // A network video loads during the wait: it is shown instead and reports for itself.
    ASSERT_TRUE(ads->ShowAdReward(AdsCode::FREE_FZHEART));
    app.StepSeconds(2);
    // From here loads succeed, but the unit would try again only after its retry delay, so the
    // video is loaded by hand within the 10 seconds of waiting.
    sdk.failingUnits.clear();
    for (const auto& unit : ads->Networks())
        if (unit->adsType == NxAdsType::VIDEO) unit->LoadAds(false);
    app.Step(2);
    EXPECT_EQ(Screen(), nullptr);
    ASSERT_EQ(sdk.shows.size(), 1u);
    EXPECT_TRUE(heard.empty());
    sdk.FinishShow(vx::AdFormat::Rewarded, VIDEO_UNIT, true);
    app.Step();
    EXPECT_EQ(heard, (Heard{{AdsCode::FREE_FZHEART, true}}));

    // After the first 180 seconds the house ad shows at once.
    app.StepSeconds(NxAdsManager::ALLOW_WAITING_SECONDS);
    sdk.failingUnits = {VIDEO_UNIT};
    // With nothing failing during the long step, network units could load again. Emptying the
    // service's loaded units leaves the house interstitial as the one to show.
    sdk.loaded.clear();
    ASSERT_TRUE(ads->ShowAdInterstitial(0));
    app.Step();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->Showing());
}

}  // namespace
