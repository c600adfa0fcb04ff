// The main scene's splash: when HideSplash hides it, that a later call replaces a pending one,
// that nothing brings it back, and the safety limit.

#include <gtest/gtest.h>

#include "runtime/LoopFixture.h"
#include "shell/SceneMainMenu.h"
#include "shell/StartSplash.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz {
namespace {

struct SceneMainMenuTest : ::testing::Test, vxtest::LoopFixture {
    NxSdk::NxUiContext ui{loop};
    SceneMainMenu& Make(double maxWait = 0) {
        auto& splash = Stage().Scene().Add<SceneMainMenu>(ui, maxWait);
        splash.Start("Phiên bản 1.0.0");
        return splash;
    }
    // Gone from the screen: faded out and switched off.
    static bool Gone(const SceneMainMenu& s) { return !s.ActiveSelf(); }
};

TEST_F(SceneMainMenuTest, HideSplashFadesNowOrAfterItsDelayAndALaterCallReplacesAPendingOne) {
    SceneMainMenu& splash = Make();
    EXPECT_EQ(SceneMainMenu::Instance(), &splash);
    EXPECT_EQ(splash.txtVersion->Text(), "Phiên bản 1.0.0");
    EXPECT_TRUE(splash.InputEnabled());  // it takes the taps meant for the screen below

    splash.HideSplash(5);
    StepSeconds(1);
    splash.HideSplash(1);  // replaces the 5-second hide
    StepSeconds(0.9);
    EXPECT_TRUE(splash.IsSplashShown());
    StepSeconds(0.2);
    EXPECT_FALSE(splash.IsSplashShown());
    EXPECT_FALSE(splash.InputEnabled());
    StepSeconds(SceneMainMenu::FADE_SECONDS + 0.1);
    EXPECT_TRUE(Gone(splash));

    // Hidden is final: neither call shows it or starts anything again.
    splash.HideSplash(0);
    splash.HideSplash(2);
    EXPECT_FALSE(splash.IsHidePending());
    StepSeconds(3);
    EXPECT_TRUE(Gone(splash));
}

TEST_F(SceneMainMenuTest, ZeroHidesAtOnceAndTheSafetyLimitHidesAFrozenSignin) {
    SceneMainMenu& now = Make();
    now.HideSplash(0);
    EXPECT_FALSE(now.IsSplashShown());
    now.Detach().reset();

    SceneMainMenu& safe = Make(25);
    EXPECT_TRUE(safe.IsHidePending());
    StepSeconds(24.9);
    EXPECT_TRUE(safe.IsSplashShown());
    StepSeconds(0.2);
    EXPECT_FALSE(safe.IsSplashShown());
}

}  // namespace
}  // namespace vexaquz
