// Every account layer drawn in Vietnamese and Simplified Chinese, written under
// VX_TEST_OUTPUT_DIR as accounts_<layer>_<language>.png, with the checks that make a picture
// worth looking at (the page shown is the one named, the captcha picture arrived).

#include "AccountScreensFixture.h"
#include "accounts/LAccountLink.h"
#include "accounts/LSignin.h"
#include "accounts/LSigninPopup.h"
#include "accounts/LSigninPopupQuz.h"
#include "accounts/LUpdateName.h"
#include "runtime/ImageNode.h"

namespace vexaquz::testing {
namespace {

// Walks the app through its account screens once per language, saving a picture at each stop. The
// steps form one session: both sign-in popups are opened from the same sign-in screen, and the
// rename and link layers come only after the guest sign-in. A missing layer ends the run, while a
// failed picture is recorded and the run goes on.
class AccountScreenshotsTest : public AccountScreensFixture,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(AccountScreenshotsTest, EveryAccountLayer) {
    const std::string lang = GetParam();
    auto shot = [&](const std::string& layer) {
        EXPECT_TRUE(Screenshot("accounts_" + layer + "_" + lang + ".png")) << layer;
    };
    // With no remembered kind the automatic sign-in hides the splash and waits, so the sign-in
    // screen stays up to be drawn.
    Launch(lang, [](AppWorld& w) { w.Store()._setting.signinType = ToInt(SigninType::NONE); });
    ASSERT_TRUE(StepUntil([&] { return !Splash()->IsSplashShown(); }));
    LSignin* signin = Layer<LSignin>();
    ASSERT_NE(signin, nullptr);
    shot("LSignin");

    Tap(*signin, "btOlvaren");
    auto* brand = Layer<LSigninPopup>();
    ASSERT_NE(brand, nullptr);
    Type(*brand, "inputUsername", "kythu.88");
    Type(*brand, "inputPassword", "matkhau1");
    shot("LSigninPopup_signin");
    Tap(*brand, "btTabSignup");
    ASSERT_TRUE(brand->IsSignupPageShown());
    Type(*brand, "inputSignupUsername", "kythu.88");
    shot("LSigninPopup_signup");
    brand->Close();
    App().Step(30);

    Tap(*signin, "btQuz");
    auto* quz = Layer<LSigninPopupQuz>();
    ASSERT_NE(quz, nullptr);
    Tap(*quz, "btTabSignup");
    // The picture arrives some steps after the tap, so a shot taken at once could miss it or show
    // the loading indicator.
    ASSERT_TRUE(StepUntil([&] { return quz->imgCaptchaSignup->GetTexture() != nullptr && !Loading(); }));
    Type(*quz, "inputSignupUsername", "quz.kythu");
    Type(*quz, "inputSignupEmail", "kythu@example.vn");
    shot("LSigninPopupQuz_signup");
    Tap(*quz, "btTabSignin");
    shot("LSigninPopupQuz_signin");
    quz->Close();
    App().Step(30);

    Tap(*signin, "btPlayNow");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    // The post-sign-in sequence asks for a name first.
    ASSERT_TRUE(StepUntil([&] { return Layer<LUpdateName>() != nullptr; }));
    App().Step(40);
    auto* rename = Layer<LUpdateName>();
    // Both names fit the 6 to 16 unit limit: 13 units and 6.
    Type(*rename, "inputName", lang == "vi" ? "Kỳ Thủ Hà Nội" : "象棋大师小兵");
    shot("LUpdateName");
    rename->Close();
    App().Step(30);
    ASSERT_NE(Show<LAccountLink>(LAccountLink::KEY), nullptr);
    shot("LAccountLink");
}

// Test names allow no hyphen, hence "zhCN"; picture names keep "zh-CN".
INSTANTIATE_TEST_SUITE_P(Languages, AccountScreenshotsTest, ::testing::Values("vi", "zh-CN"),
                         [](const auto& info) { return std::string(info.param) == "vi" ? "vi" : "zhCN"; });

}  // namespace
}  // namespace vexaquz::testing
