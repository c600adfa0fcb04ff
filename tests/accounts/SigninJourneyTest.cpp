// The sign-in screens end to end: the app's world over a headless runtime against
// vexaquz-server in this process. Each test is a player's road through the screens; launches on
// the same data folder find what the earlier ones remembered.

#include <gmock/gmock.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "AccountScreensFixture.h"
#include "accounts/LAccountLink.h"
#include "accounts/LSignin.h"
#include "accounts/LSigninPopup.h"
#include "accounts/LSigninPopupQuz.h"
#include "accounts/LUpdateName.h"
#include "accounts/NxFacebookManager.h"
#include "app/CaptchaStore.h"
#include "common/NxCommon.h"
#include "menu/LMainMenu.h"
#include "runtime/ImageNode.h"

namespace vexaquz::testing {
namespace {

using ::testing::StartsWith;

// The player chooses: what a launch after a sign-out finds.
void SignedOutBefore(AppWorld& world) {
    world.Store()._setting.signinType = ToInt(SigninType::NONE);
}

class SigninJourneyTest : public AccountScreensFixture {
protected:
    LSignin& SigninScreen() {
        EXPECT_TRUE(StepUntil([&] { return Layer<LSignin>() != nullptr && !Splash()->IsSplashShown(); }));
        return *Layer<LSignin>();
    }
    template <class Popup>
    Popup& Open(const std::string& button) {
        Tap(SigninScreen(), button);
        Popup* popup = Layer<Popup>();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // A guest keeps the generated name: the name change the sequence opens is closed.
    void DismissRename() {
        ASSERT_TRUE(StepUntil([&] { return Layer<LUpdateName>() != nullptr; }));
        Layer<LUpdateName>()->Close();
        App().Step(40);
        // A new player's gift popups come next (first purchase over the daily gift).
        for (const char* key : {"LEventFirstPurchase", "LEventDailyReward"}) {
            StepUntil([&] { return Layers().GetLayer(key) != nullptr; }, 5);
            if (auto* gift = Layers().GetLayer(key)) gift->Close();
            App().Step(40);
        }
    }
    // The newest password-reset mail's code.
    std::string MailedCode() {
        std::string code;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "server" / "outbox")) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::smatch m;
            const std::string body = text.str();
            if (std::regex_search(body, m, std::regex("reset code is ([0-9]+)"))) code = m[1];
        }
        return code;
    }
};

TEST_F(SigninJourneyTest, AFirstLaunchPlaysAsAGuestRenamesAndTheNextLaunchSignsInAgain) {
    Launch("vi");
    ASSERT_TRUE(Splash()->IsSplashShown());
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    EXPECT_EQ(Store()._signinType, SigninType::GUEST);
    EXPECT_EQ(Store()._setting.signinType, ToInt(SigninType::GUEST));
    EXPECT_THAT(Store()._user.display_name, StartsWith("guest_"));
    EXPECT_EQ(Layer<LSignin>(), nullptr);
    // The splash goes a second after an automatic sign-in, not before.
    EXPECT_TRUE(Splash()->IsSplashShown());
    StepSeconds(0.8);
    EXPECT_TRUE(Splash()->IsSplashShown());
    StepSeconds(0.4);
    EXPECT_FALSE(Splash()->IsSplashShown());
    const std::string userid = Store()._user.userid;

    // The post-sign-in sequence opens the name change for the generated name.
    ASSERT_TRUE(StepUntil([&] { return Layer<LUpdateName>() != nullptr; }));
    App().Step(40);
    auto* rename = Layer<LUpdateName>();
    Type(*rename, "inputName", "Kỳ5");
    Tap(*rename, "btChange");
    EXPECT_TRUE(NoticeShown("50_PopupContents/SU_DISPLAYNAME_MIN"));
    EXPECT_FALSE(Loading());
    Type(*rename, "inputName", "  Kỳ Thủ Số Một ");
    Tap(*rename, "btChange");
    ASSERT_TRUE(StepUntil([&] { return Layer<LUpdateName>() == nullptr; }));
    EXPECT_EQ(Store()._user.display_name, "Kỳ Thủ Số Một");
    EXPECT_TRUE(NoticeComes("50_PopupContents/UD_SUCCESS"));
    EXPECT_TRUE(StepUntil([&] { return Layer<LMainMenu>() != nullptr; }));

    // Next launch: signed in again without a tap, to the same account, renamed on the server.
    Launch("vi");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    EXPECT_EQ(Store()._user.userid, userid);
    EXPECT_EQ(Store()._user.display_name, "Kỳ Thủ Số Một");
}

TEST_F(SigninJourneyTest, BrandAccountSignsUpIsRememberedAcrossASignOutAndRefusesAWrongPassword) {
    Launch("vi", SignedOutBefore);
    auto& popup = Open<LSigninPopup>("btOlvaren");
    Tap(popup, "btTabSignup");
    EXPECT_TRUE(popup.IsSignupPageShown());
    Type(popup, "inputSignupUsername", " olv.player ");
    Type(popup, "inputSignupPassword", "matkhau1");
    Type(popup, "inputSignupRePassword", "matkhau2");
    Tap(popup, "btSignup");
    EXPECT_TRUE(NoticeShown("50_PopupContents/SU_REPASSWORD_WRONG"));
    EXPECT_FALSE(Loading());
    Type(popup, "inputSignupRePassword", "matkhau1");
    Tap(popup, "btSignup");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    EXPECT_EQ(Store()._signinType, SigninType::OLVAREN);
    EXPECT_EQ(PopupContent(), "50_PopupContents/SU_SUCCESS");
    EXPECT_EQ(Layer<LSigninPopup>(), nullptr);
    EXPECT_EQ(Store()._setting.username, "olv.player");
    EXPECT_EQ(Store().GetSavedPassword().value_or(""), "matkhau1");
    EXPECT_EQ(Store()._setting.password.find("matkhau1"), std::string::npos);  // never in clear

    // The game signs the player out (a refused token): back on the sign-in screen, which waits.
    World().GotoLogin();
    ASSERT_TRUE(StepUntil([&] { return Layer<LSignin>() != nullptr; }));
    StepSeconds(1);
    EXPECT_FALSE(Loading());
    // A restart signs in with the remembered password, no tap.
    Launch("vi");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    EXPECT_EQ(Store()._signinType, SigninType::OLVAREN);
    EXPECT_EQ(Store()._user.username, "olv.player");

    // The settings' sign-out forgets: the next start waits for the player.
    Store().ClearPassword();
    Launch("vi");
    SigninScreen();
    EXPECT_FALSE(SignedIn());

    // A wrong password.
    auto& again = Open<LSigninPopup>("btOlvaren");
    EXPECT_EQ(dynamic_cast<UIAccountField*>(FindShown(again, "inputUsername"))->Text(), "olv.player");
    Type(again, "inputPassword", "sai-mat-khau");
    Tap(again, "btSignin");
    ASSERT_TRUE(StepUntil([&] { return !PopupContent().empty(); }));
    EXPECT_EQ(PopupContent(), "50_PopupContents/SI_FAIL");
    EXPECT_FALSE(SignedIn());
    EXPECT_NE(Layer<LSigninPopup>(), nullptr);

    // Remember cleared: the sign-in works, the next launch waits on the sign-in screen.
    ClosePopups();
    Tap(again, "tgRemember");
    EXPECT_FALSE(Store()._setting.savePasswordOn);
    Type(again, "inputPassword", "matkhau1");
    Tap(again, "btSignin");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    EXPECT_EQ(Store().GetSavedPassword().value_or(""), "");
    Launch("vi");
    SigninScreen();
    StepSeconds(1);
    EXPECT_FALSE(SignedIn());
}

TEST_F(SigninJourneyTest, MakerAccountSignsUpWithTheCaptchaResetsAndUpdatesThePassword) {
    Launch("vi", SignedOutBefore);
    auto& popup = Open<LSigninPopupQuz>("btQuz");
    Tap(popup, "btTabSignup");
    ASSERT_TRUE(StepUntil([&] { return !popup.dCapcha.Data.CaptchaId.empty() && !Loading(); }));
    EXPECT_EQ(popup.CurrentPage(), LSigninPopupQuz::Page::SIGNUP);
    EXPECT_NE(popup.imgCaptchaSignup->GetTexture(), nullptr);
    Type(popup, "inputSignupUsername", "quz.player");
    Type(popup, "inputSignupPassword", "quzpass1");
    Type(popup, "inputSignupRePassword", "quzpass1");
    Type(popup, "inputSignupEmail", "quz.player@example.vn");
    // The code read through the server, as a player reads the picture.
    const std::string firstId = popup.dCapcha.Data.CaptchaId;
    Type(popup, "inputSignupCaptcha", Server().Captchas().PeekCode(firstId));
    Tap(popup, "btSignup");
    EXPECT_TRUE(NoticeShown("50_PopupContents/SU_MUST_ALLOW_POLICY"));
    Tap(popup, "tgPolicy");
    // A wrong code uses the captcha up: the popup asks for a new one.
    Type(popup, "inputSignupCaptcha", "wrong");
    Tap(popup, "btSignup");
    ASSERT_TRUE(StepUntil([&] { return PopupContent() == "50_PopupContents/SU_FAIL"; }));
    ASSERT_TRUE(StepUntil([&] { return popup.dCapcha.Data.CaptchaId != firstId && !Loading(); }));
    EXPECT_FALSE(SignedIn());
    ClosePopups();
    Type(popup, "inputSignupCaptcha", Server().Captchas().PeekCode(popup.dCapcha.Data.CaptchaId));
    Tap(popup, "btSignup");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    EXPECT_EQ(Store()._signinType, SigninType::QUZ);
    EXPECT_EQ(PopupContent(), "50_PopupContents/SU_SUCCESS");

    // Forgotten password: the reset mail, then the update with its code.
    Store().ClearPassword();
    Launch("vi");
    auto& quz = Open<LSigninPopupQuz>("btQuz");
    Tap(quz, "btForgot");
    ASSERT_TRUE(StepUntil([&] { return !quz.dCapcha.Data.CaptchaId.empty() && !Loading(); }));
    EXPECT_EQ(quz.CurrentPage(), LSigninPopupQuz::Page::FORGOT);
    EXPECT_NE(quz.imgCaptchaForgot->GetTexture(), nullptr);
    Tap(quz, "btSendReset");
    EXPECT_TRUE(NoticeShown("50_PopupContents/SU_USERNAME_OR_EMAIL_EMPTY"));
    Type(quz, "inputForgotUsername", "quz.player");
    Type(quz, "inputForgotCaptcha", Server().Captchas().PeekCode(quz.dCapcha.Data.CaptchaId));
    Tap(quz, "btSendReset");
    ASSERT_TRUE(StepUntil([&] { return quz.CurrentPage() == LSigninPopupQuz::Page::RESET_SENT; }));
    Tap(quz, "btContinue");
    EXPECT_EQ(dynamic_cast<UIAccountField*>(FindShown(quz, "inputUpdateUsername"))->Text(), "quz.player");
    Type(quz, "inputUpdatePassword", "moimoi22");
    Type(quz, "inputUpdateRePassword", "moimoi22");
    Type(quz, "inputUpdateCode", "000000");
    Tap(quz, "btUpdatePass");
    ASSERT_TRUE(StepUntil([&] { return PopupContent() == "50_PopupContents/CP_FAIL"; }));
    ClosePopups();
    Type(quz, "inputUpdateCode", MailedCode());
    Tap(quz, "btUpdatePass");
    ASSERT_TRUE(StepUntil([&] { return PopupContent() == "50_PopupContents/CP_SUCCESS"; }));
    EXPECT_EQ(quz.CurrentPage(), LSigninPopupQuz::Page::SIGNIN);
    ClosePopups();
    Type(quz, "inputUsername", "quz.player");
    Type(quz, "inputPassword", "moimoi22");
    Tap(quz, "btSignin");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    EXPECT_EQ(Store()._signinType, SigninType::QUZ);
}

TEST_F(SigninJourneyTest, AGuestLinksABrandAccountAndTheBrandPlayerUnlinksAndRelinksTheGuest) {
    using B = SigninRules::LinkButtons;
    Launch("vi");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    DismissRename();
    auto* link = Show<LAccountLink>(LAccountLink::KEY);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->ShownButtons(), (B{true, false, true, false, true, false, false, false, false, false}));
    Tap(*link, "btLinkOlvaren");
    auto* popup = Layer<LSigninPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsSignupPageShown());  // a link makes the account
    Type(*popup, "inputSignupUsername", "link.player");
    Type(*popup, "inputSignupPassword", "linkpass1");
    Type(*popup, "inputSignupRePassword", "linkpass1");
    Tap(*popup, "btSignup");
    ASSERT_TRUE(StepUntil([&] { return Store()._user.pass; }));
    EXPECT_EQ(Layer<LSigninPopup>(), nullptr);
    EXPECT_EQ(Store()._signinType, SigninType::GUEST);  // still the guest who linked
    EXPECT_EQ(link->ShownButtons(), (B{true, false, true, false, false, true, false, false, false, false}));
    const std::string title = World().Ui().Translate("LINK");
    EXPECT_EQ(PopupContent(), title + World().Ui().Translate("50_PopupContents/UI_LINK_SUCCESS"));
    ClosePopups();

    // The same account through the brand's login: the guest device shows as linked.
    Launch("vi", SignedOutBefore);
    auto& signin = Open<LSigninPopup>("btOlvaren");
    Type(signin, "inputUsername", "link.player");
    Type(signin, "inputPassword", "linkpass1");
    Tap(signin, "btSignin");
    ASSERT_TRUE(StepUntil([&] { return SignedIn(); }));
    const std::string device = NxSdk::NxCommon::DeviceUniqueIdentifier();
    EXPECT_EQ(Store()._user.deviceid, device);
    DismissRename();  // the account still has the guest's generated name
    link = Show<LAccountLink>(LAccountLink::KEY);
    EXPECT_EQ(link->ShownButtons(), (B{true, false, true, false, false, false, false, true, false, false}));
    Tap(*link, "btUnlinkGuest");
    ASSERT_TRUE(StepUntil([&] { return Store()._user.deviceid.empty(); }));
    EXPECT_EQ(link->ShownButtons(), (B{true, false, true, false, false, false, true, false, false, false}));
    ClosePopups();
    Tap(*link, "btLinkGuest");
    ASSERT_TRUE(StepUntil([&] { return Store()._user.deviceid == device; }));
    EXPECT_EQ(link->ShownButtons(), (B{true, false, true, false, false, false, false, true, false, false}));
}

TEST_F(SigninJourneyTest, TheSocialNetworkIsUnavailableOnThisDesktopAndSaysSo) {
    // A player who last came in through the social network: its SDK starts, has no token, and
    // the sign-in screen waits for a choice at once rather than after the 20-second wait.
    Launch("vi", [](AppWorld& w) { w.Store()._setting.signinType = ToInt(SigninType::FACEBOOK); });
    ASSERT_TRUE(StepUntil([&] { return !Splash()->IsSplashShown(); }, 5));
    EXPECT_LT(App().Loop().Time().now, 2.0);
    auto* fb = NxSdk::NxFacebookManager::Instance();
    ASSERT_NE(fb, nullptr);
    EXPECT_TRUE(fb->IsInitialized());
    EXPECT_FALSE(fb->IsLoggedIn());
    Tap(SigninScreen(), "btFacebook");
    ASSERT_TRUE(StepUntil([&] { return !PopupContent().empty(); }));
    EXPECT_EQ(PopupContent(), "50_PopupContents/SI_FAIL_OTHER");
    EXPECT_FALSE(SignedIn());
    EXPECT_EQ(FindShown(SigninScreen(), "btApple"), nullptr);
}

}  // namespace
}  // namespace vexaquz::testing
