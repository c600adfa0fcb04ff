// The social network manager over a fake SDK (results, token, the clock stopped while the SDK's
// own interface covers the game), and the sign-in screen's wait for that SDK on its own: a
// player who last came in through the social network.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "accounts/AccountLayers.h"
#include "accounts/LSignin.h"
#include "accounts/NxFacebookManager.h"
#include "backend/DatabaseManager.h"
#include "runtime/DataFolder.h"
#include "runtime/LoopFixture.h"
#include "runtime/Preferences.h"
#include "runtime/services/testing/FakeServices.h"
#include "shell/SceneMainMenu.h"
#include "support/TempDir.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz {
namespace {

using NxSdk::FacebookAction;

// An SDK whose start-up completes when the test says so.
struct SlowSdk : vx::testing::FakeSocialSignIn {
    std::function<void()> pendingInit;
    void Initialize(std::function<void()> done) override { pendingInit = std::move(done); }
    void FinishInit() {
        initialized = true;
        if (auto done = std::move(pendingInit)) done();
    }
};

struct SocialSigninTest : ::testing::Test, vxtest::LoopFixture {
    SlowSdk sdk;
    std::vector<std::pair<FacebookAction, bool>> heard;
    std::unique_ptr<NxSdk::NxFacebookManager> fb = std::make_unique<NxSdk::NxFacebookManager>(sdk, loop);
    vx::Connection listening =
        fb->OnFacebookResult.Connect([this](FacebookAction a, bool ok) { heard.emplace_back(a, ok); });
};

TEST_F(SocialSigninTest, ResultsAndTheTokenFollowTheSdk) {
    sdk.signedIn = true;  // signed in from an earlier run
    fb->InitFacebook();
    fb->InitFacebook();  // starting already: not started twice
    sdk.FinishInit();
    EXPECT_EQ(fb->accessToken, "social-token");
    fb->InitFacebook();
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard[0], std::make_pair(FacebookAction::Init, true));

    fb->FBGetMyData();
    EXPECT_EQ(fb->GetUserId(), "fb-1");
    EXPECT_EQ(fb->fbPlayer.name, "Test Player");
    fb->FBlogout();
    EXPECT_TRUE(fb->accessToken.empty());
    EXPECT_FALSE(sdk.signedIn);
    fb->FBGetMyData();  // signed out: no data

    struct Login {
        vx::SocialSignInResult result;
        bool ok;
    };
    for (const Login& l : std::vector<Login>{{{true, false, ""}, true},
                                             {{false, true, ""}, false},  // the player cancelled
                                             {{false, false, "no network"}, false}}) {
        sdk.signedIn = false;
        fb->accessToken.clear();
        sdk.nextResult = l.result;
        fb->FBlogin();
        EXPECT_EQ(heard.back(), std::make_pair(FacebookAction::Login, l.ok));
        EXPECT_EQ(fb->accessToken.empty(), !l.ok);
    }
    const std::vector<std::pair<FacebookAction, bool>> middle(heard.begin() + 1, heard.begin() + 4);
    EXPECT_EQ(middle, (std::vector<std::pair<FacebookAction, bool>>{{FacebookAction::GetMyData, true},
                                                                    {FacebookAction::Logout, true},
                                                                    {FacebookAction::GetMyData, false}}));
    // No renderer here: an avatar cannot be kept, and says so.
    fb->FBGetAvatar(128);
    EXPECT_EQ(heard.back(), std::make_pair(FacebookAction::GetAvatar, false));
    EXPECT_EQ(NxSdk::NxFacebookManager::AvatarQuery(128), "/me/picture?type=square&height=128&width=128");
}

TEST_F(SocialSigninTest, TheGameClockStopsWhileTheSdkCoversTheGame) {
    int fired = 0;
    vx::Lifetime owner;
    Sched().After(owner, 1.0, [&] { ++fired; });
    ASSERT_TRUE(sdk.gameShown);
    sdk.gameShown(false);
    EXPECT_EQ(loop.TimeScale(), 0);
    StepSeconds(3);
    EXPECT_EQ(fired, 0);
    sdk.gameShown(true);
    EXPECT_EQ(loop.TimeScale(), 1);
    StepSeconds(1.1);
    EXPECT_EQ(fired, 1);
    // A manager that goes while the dialog is up does not leave the game stopped.
    sdk.gameShown(false);
    fb.reset();
    EXPECT_EQ(loop.TimeScale(), 1);
}

// The sign-in screen alone on a layer controller, over a store that remembers a social sign-in.
struct SocialWaitTest : SocialSigninTest {
    vxtest::TempDir dir;
    vx::DataFolder folder{dir.Path()};
    vx::Preferences prefs{folder};
    std::unique_ptr<DatabaseManager> store;
    NxSdk::NxUiContext ui{loop};
    NxSdk::NxLayerRegistry registry;
    NxSdk::NxLayerController* layers = nullptr;
    SceneMainMenu* splash = nullptr;

    void Open() {
        store = std::make_unique<DatabaseManager>(DatabaseManager::Services(prefs, folder),
                                                  DatabaseManager::Resources{});
        store->_setting.signinType = ToInt(SigninType::FACEBOOK);
        RegisterAccountLayers(registry);
        layers = &Stage().Scene().Add<NxSdk::NxLayerController>(ui);
        layers->resources = &registry;
        layers->firstLayer = LSignin::KEY;
        splash = &Stage().Scene().Add<SceneMainMenu>(ui, 0);
        layers->Start();
        Step();
    }
    ~SocialWaitTest() override {
        Stage().SetScene(nullptr);
        Stage().Flush();
    }
};

TEST_F(SocialWaitTest, TheScreenWaitsTwentySecondsForTheSdkThenLetsThePlayerChoose) {
    Open();
    ASSERT_NE(layers->GetLayer<LSignin>(), nullptr);
    StepSeconds(19.9);
    EXPECT_TRUE(splash->IsSplashShown());
    EXPECT_FALSE(layers->IsLayerLoadingActive());
    StepSeconds(0.2);
    EXPECT_FALSE(splash->IsSplashShown());
    EXPECT_FALSE(layers->IsLayerLoadingActive());  // nothing was sent
}

TEST_F(SocialWaitTest, AnSdkReadyWithATokenSignsInAndOneWithoutLetsThePlayerChoose) {
    for (bool token : {true, false}) {
        SCOPED_TRACE(token ? "token" : "no token");
        sdk.signedIn = token;
        Open();
        StepSeconds(3);
        EXPECT_TRUE(splash->IsSplashShown());
        sdk.FinishInit();
        Step();
        // With a token "signInFacebook" goes out under the loading indicator, the splash stays
        // for its answer; without one the player chooses at once.
        EXPECT_EQ(layers->IsLayerLoadingActive(), token);
        EXPECT_EQ(splash->IsSplashShown(), token);
        EXPECT_EQ(layers->GetLayer<LSignin>()->isAutoSignin, token);
        Stage().SetScene(nullptr);
        Stage().Flush();
        store.reset();
        sdk.initialized = false;
        fb.reset();  // a fresh run
        fb = std::make_unique<NxSdk::NxFacebookManager>(sdk, loop);
    }
}

}  // namespace
}  // namespace vexaquz
