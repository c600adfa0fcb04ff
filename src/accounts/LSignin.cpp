/*
 * Carries a sign-in from its start to the signed-in state. A remembered login, a button or a popup
 * starts a request; its code goes into pending_, and OnWebServiceResponse acts only on an answer
 * whose code it can take out of that set. A successful answer goes to LoginSuccess, which parses
 * the account, saves the login, closes the screen and fills the store. isAutoSignin marks a
 * request sent while the splash still covers the screen, so that both outcomes know to lift it.
 * Answers are heard from ShowLayer to HideLayer.
 */
#include "accounts/LSignin.h"

#include "accounts/AccountTypes.h"
#include "accounts/AccountWidgets.h"
#include "accounts/LSigninPopup.h"
#include "accounts/LSigninPopupQuz.h"
#include "accounts/NxFacebookManager.h"
#include "accounts/SigninRules.h"
#include "ads/NxAdsManager.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "common/NxAnalytics.h"
#include "common/NxCommon.h"
#include "common/NxTrackCode.h"
#include "menu/MenuBarController.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "shell/GameLifecycle.h"
#include "shell/NxGameConfig.h"
#include "shell/SceneMainMenu.h"
#include "shell/StartSplash.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxProgressBar.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
namespace W = AccountWidgets;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr const char* TAG = "signin";
constexpr float COLUMN_Y = 60;  // first button, from the centre
constexpr float BUTTON_W = 520;
// Step between button positions: the five entries sit at 60, 178, 296, 414 and 532.
constexpr float BUTTON_GAP = 118;

// Compares text with each code this screen handles. LINK_OLVAREN, which the brand popup sends
// outside its SIGNIN mode, is not in the list, so its answer would be ignored here.
bool IsAnswerOf(const std::string& code) {
    for (const char* key : {APICode::PLAYNOW, APICode::SIGNIN, APICode::SIGNIN_QUZ, APICode::SIGNIN_FACEBOOK,
                            APICode::SIGNUP, APICode::SIGNUP_QUZ})
        if (code == key) return true;
    return false;
}
}  // namespace

LSignin::LSignin(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Bootom;
    layerAnimType = AnimType::None;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;

    // The start scene's look, the logo raised to make room for the ways in.
    background_ = &content.Add<StartSplash>(ui, "background");
    // StartSplash serves as a plain backdrop here, so its progress bar and status line are turned
    // off.
    background_->Progress().SetActive(false);
    background_->SetStatusText("");
    background_->SetHeaderOffset(-230);

    auto& column = content.Add<vx::Node>("goButtons");
    // One row per button: slot is the member that receives the created button and click is its
    // handler, so one loop can build and wire them all.
    struct Entry {
        const char* name;
        const char* key;
        NxSdk::NxPanelStyle style;
        NxSdk::NxButton** slot;
        void (LSignin::*click)();
    };
    // The order sets both the position and the index into clicks_, which has five places; another
    // entry needs a larger array.
    const Entry entries[] = {
        {"btPlayNow", "PLAYNOW", T::ButtonGold(), &btPlayNow, &LSignin::BtPlayNowClickListener},
        {"btOlvaren", "SIGNIN_OLVAREN", T::ButtonPrimary(), &btOlvaren, &LSignin::BtOlvarenClickListener},
        {"btQuz", "SIGNIN_QUZ", T::ButtonSecondary(), &btQuz, &LSignin::BtQuzClickListener},
        {"btFacebook", "SIGNIN_FACEBOOK", T::Button(vx::Color::Hex(0x4A6FB5), T::SKY_DARK, T::GOLD),
         &btFacebook, &LSignin::BtFacebookClickListener},
        {"btApple", "SIGNIN_APPLE", T::Button(vx::Color::Hex(0x444444), vx::Color::Hex(0x111111), T::GOLD),
         &btApple, &LSignin::BtAppleClickListener},
    };
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        auto& b = W::AddButton(ui, column, e.name, e.key, e.style, {BUTTON_W, W::BUTTON_H});
        b.SetPosition({0, COLUMN_Y + BUTTON_GAP * static_cast<float>(i)});
        if (e.slot == &btPlayNow) b.Label().SetColor(T::INK);
        *e.slot = &b;
        // The handler is copied into the lambda, since entries is gone once the constructor
        // returns. The connection is kept in clicks_ for as long as the layer lives.
        clicks_[i] = b.AddClickListener([this, click = e.click] { (this->*click)(); });
    }
    btApple->SetActive(false);  // Apple sign-in is not offered on this platform
}

LSignin::~LSignin() = default;

// The order matters: the listeners are connected first, then the state of an earlier showing is
// cleared, and only then may StartAutoSignin send a request.
void LSignin::ShowLayer() {
    NxLayer::ShowLayer();
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                       const std::string& data,
                                       const std::string&) { OnWebServiceResponse(code, status, data); });
    if (auto* fb = NxSdk::NxFacebookManager::Instance())
        facebook_ = fb->OnFacebookResult.Connect(
            [this](NxSdk::FacebookAction action, bool success) { OnFacebookResult(action, success); });
    if (auto* life = GameLifecycle::Instance()) life->PlayMusicBackground();
    if (auto* config = NxSdk::NxGameConfig::Instance()) background_->SetVersionText(config->GetVersionGame());
    btOlvaren->SetActive(true);
    btApple->SetActive(false);
    // Must come before StartAutoSignin, which may add a code at once; cleared afterwards, that
    // code would be lost and its answer dropped.
    pending_.clear();
    fbLoginPending_ = false;
    StartAutoSignin();
    // The SDK may finish starting at a later time: WaitFacebook looks at it on every frame and
    // takes it up whenever it is ready within the wait.
    if (auto* fb = NxSdk::NxFacebookManager::Instance()) fb->InitFacebook();
}

// Ends the wait for the SDK and both listeners, so neither a frame task nor a late answer acts on
// a hidden screen.
void LSignin::HideLayer() {
    StopAutoSignin();
    web_.Disconnect();
    facebook_.Disconnect();
    NxLayer::HideLayer();
}

// Callers pass 0 when the player has to choose and 1 after an automatic sign-in succeeded.
void LSignin::HideSplash(double delay) {
    if (auto* splash = SceneMainMenu::Instance()) splash->HideSplash(delay);
}

// Paired with the HideLoading in OnWebServiceResponse, which runs for every accepted answer,
// successful or not. The popups' requests end there too.
void LSignin::ShowLoading() {
    if (auto* c = Controller()) c->ShowLoading();
}

void LSignin::HideLoading() {
    if (auto* c = Controller()) c->HideLoading();
}

// Collects what is remembered, lets DecideAutoSignin choose and carries out the choice. Each case
// either lifts the splash now or leaves it up until an answer or the end of the wait lifts it.
// Without a store nothing is remembered, so the player chooses.
void LSignin::StartAutoSignin() {
    DatabaseManager* store = DatabaseManager::Instance();
    isAutoSignin = false;
    if (!store) {
        HideSplash(0);
        return;
    }
    SigninRules::Remembered r;
    r.password = store->GetSavedPassword().value_or(std::string());
    r.signinType = store->_setting.signinType;
    // Shown again after a sign-out (idle, refused token, the settings' sign-out): what is
    // remembered waits for the next start, the player chooses now.
    if (signedInBefore_) r.signinType = ToInt(SigninType::NONE);
    r.savePasswordOn = store->_setting.savePasswordOn;
    r.username = store->_setting.username;
    r.deviceId = NxSdk::NxCommon::DeviceUniqueIdentifier();
    switch (SigninRules::DecideAutoSignin(r)) {
        case SigninRules::AutoSignin::HIDE_SPLASH:
            HideSplash(0);
            break;
        case SigninRules::AutoSignin::PLAY_NOW:
            // Changed before the request goes out, so the setting no longer says NONEFIRST even if
            // this sign-in fails.
            if (r.signinType == ToInt(SigninType::NONEFIRST))
                store->_setting.signinType = ToInt(SigninType::GUEST);
            isAutoSignin = true;
            udid = r.deviceId;
            ShowLoading();
            // The code is noted before the request is sent, so an answer cannot come before it is
            // expected. The other senders in this class keep the same order.
            ExpectAnswer(APICode::PLAYNOW);
            GameWebService::SendPlayNowRequest(udid);
            break;
        case SigninRules::AutoSignin::SIGN_IN:
            isAutoSignin = true;
            ShowLoading();
            ExpectAnswer(APICode::SIGNIN);
            GameWebService::SendSigninRequest(r.username, r.password);
            break;
        case SigninRules::AutoSignin::SIGN_IN_QUZ:
            isAutoSignin = true;
            ShowLoading();
            ExpectAnswer(APICode::SIGNIN_QUZ);
            GameWebService::SendSigninQuzRequest(r.username, r.password);
            break;
        case SigninRules::AutoSignin::WAIT_FACEBOOK:
            WaitFacebook();
            break;
    }
}

// Checks the SDK on each frame until it is initialized or FACEBOOK_WAIT_SECONDS have passed.
// Started at 5, the wait ends at 25: a frame at 24.9 without the SDK returns, one at 25 gives up
// and lifts the splash. An SDK ready at 7 ends the wait at 7. isAutoSignin stays false until a
// request is really sent.
void LSignin::WaitFacebook() {
    const double until = Ui().Loop().Time().now + FACEBOOK_WAIT_SECONDS;
    autoTask_ = Ui().GetScheduler().EachFrame(Life(), [this, until](const vx::FrameTime& time) {
        auto* fb = NxSdk::NxFacebookManager::Instance();
        const bool ready = fb && fb->IsInitialized();
        // EPSILON lets a frame that falls a hair short of the limit count as having reached it.
        if (!ready && time.now + vx::FrameTime::EPSILON < until) return;
        // Ends the polling before acting, so the request is sent once and not again on each
        // following frame.
        StopAutoSignin();
        if (ready && fb->IsLoggedIn() && SigninRules::SocialSigninReady(true, fb->accessToken)) {
            isAutoSignin = true;
            ShowLoading();
            ExpectAnswer(APICode::SIGNIN_FACEBOOK);
            GameWebService::SendSigninFacebookRequest(fb->accessToken);
        } else {
            HideSplash(0);
        }
    });
}

// Zero means no task, so calling this twice, or without a wait running, does nothing.
void LSignin::StopAutoSignin() {
    if (autoTask_ != 0) Ui().GetScheduler().Cancel(autoTask_);
    autoTask_ = 0;
}

void LSignin::BtPlayNowClickListener() {
    Ui().PlaySound("buttonclick_1");
    udid = NxSdk::NxCommon::DeviceUniqueIdentifier();
    // Checked before the loading cover appears: with no request sent, no answer would come to take
    // it away.
    if (!SigninRules::UsableDeviceId(udid)) {
        NxSdk::LPopup::OpenPopup("NOTIFICATION", "50_PopupContents/SYS_PLAYNOW_NOTSUPPORT");
        return;
    }
    ShowLoading();
    ExpectAnswer(APICode::PLAYNOW);
    GameWebService::SendPlayNowRequest(udid);
}

void LSignin::BtOlvarenClickListener() {
    Ui().PlaySound("buttonclick_1");
    auto* c = Controller();
    if (!c) return;
    if (auto* popup = c->ShowLayer<LSigninPopup>(LSigninPopup::KEY)) {
        // Set after ShowLayer, because the popup resets its mode and callback each time it is
        // shown. The popup sends the request itself; the callback puts the code into pending_, so
        // this screen takes the answer.
        popup->SetSDKType(OlvarenSDKType::SIGNIN);
        popup->onRequestSent = [this](const std::string& code) { ExpectAnswer(code); };
    }
}

void LSignin::BtQuzClickListener() {
    Ui().PlaySound("buttonclick_1");
    auto* c = Controller();
    if (!c) return;
    if (auto* popup = c->ShowLayer<LSigninPopupQuz>(LSigninPopupQuz::KEY)) {
        popup->SetSDKType(QUZIDSDKType::SIGNIN);
        popup->onRequestSent = [this](const std::string& code) { ExpectAnswer(code); };
    }
}

// Two ways on: with a login and a token at hand the request goes out now; otherwise the SDK's
// login opens and OnFacebookResult sends the same request once it succeeds.
void LSignin::BtFacebookClickListener() {
    Ui().PlaySound("buttonclick_1");
    auto* fb = NxSdk::NxFacebookManager::Instance();
    if (!fb) {
        NxSdk::LPopup::OpenPopup("SIGNIN", "50_PopupContents/SI_FAIL_OTHER");
        return;
    }
    if (!fb->IsLoggedIn() || fb->accessToken.empty()) {
        // Set before the call, so a result reported while FBlogin is still running is accepted
        // too.
        fbLoginPending_ = true;
        fb->FBlogin();
        return;
    }
    ShowLoading();
    ExpectAnswer(APICode::SIGNIN_FACEBOOK);
    GameWebService::SendSigninFacebookRequest(fb->accessToken);
}

void LSignin::BtAppleClickListener() {
    Ui().PlaySound("buttonclick_1");
    NxSdk::LPopup::OpenPopup("NOTIFICATION", "50_PopupContents/SYS_APPLEID_NOTSUPPORT");
}

// Takes only a login this screen asked for; other actions, and logins begun elsewhere, are
// ignored. The flag is cleared first, so one login leads to at most one request. Success without a
// token counts as a failure, as there is nothing to send.
void LSignin::OnFacebookResult(NxSdk::FacebookAction action, bool success) {
    if (action != NxSdk::FacebookAction::Login || !fbLoginPending_) return;
    fbLoginPending_ = false;
    auto* fb = NxSdk::NxFacebookManager::Instance();
    if (!success || !fb || fb->accessToken.empty()) {
        NxSdk::LPopup::OpenPopup("SIGNIN", "50_PopupContents/SI_FAIL_OTHER");
        return;
    }
    ShowLoading();
    ExpectAnswer(APICode::SIGNIN_FACEBOOK);
    GameWebService::SendSigninFacebookRequest(fb->accessToken);
}

void LSignin::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                   const std::string& data) {
    // Taking the code out makes each expectation good for one answer. pending_ is a set, so the
    // same code added twice is still one entry: the first answer is handled, the second ignored.
    if (!IsAnswerOf(code) || pending_.erase(code) == 0) return;
    // A failed automatic sign-in lifts the splash at once, so the player can choose. On success
    // the flag stays set for LoginSuccess, which lifts it with a delay.
    if (status != NxWebServiceStatus::OK && isAutoSignin) {
        isAutoSignin = false;
        HideSplash(0);
    }
    HideLoading();
    // Only a refusal by the server opens a failure popup here; the other failures just end the
    // loading.
    const bool refused = status == NxWebServiceStatus::SERVER_EXCEPTION;
    if (code == APICode::PLAYNOW) {
        if (status == NxWebServiceStatus::OK)
            LoginSuccess(data, SigninType::GUEST);
        else if (refused)
            NxSdk::LPopup::OpenPopup("PLAYNOW", "50_PopupContents/SI_PLAYNOW_FAIL");
    } else if (code == APICode::SIGNIN || code == APICode::SIGNIN_QUZ || code == APICode::SIGNIN_FACEBOOK) {
        // The answer's code alone decides the kind: SIGNIN gives OLVAREN, SIGNIN_QUZ gives QUZ,
        // and the one code left gives FACEBOOK.
        const SigninType kind = code == APICode::SIGNIN       ? SigninType::OLVAREN
                                : code == APICode::SIGNIN_QUZ ? SigninType::QUZ
                                                              : SigninType::FACEBOOK;
        if (status == NxWebServiceStatus::OK)
            LoginSuccess(data, kind);
        else if (refused)
            NxSdk::LPopup::OpenPopup("SIGNIN", "50_PopupContents/SI_FAIL");
    } else if (code == APICode::SIGNUP || code == APICode::SIGNUP_QUZ) {
        const bool brand = code == APICode::SIGNUP;
        if (status == NxWebServiceStatus::OK) {
            const SigninType kind = brand ? SigninType::OLVAREN : SigninType::QUZ;
            // The analytics name the kind just signed up, for both accounts.
            LoginSuccess(data, kind);
            SignUpAnalytics(kind, brand ? "first_signup_olvaren" : "first_signup_quz");
            NxSdk::LPopup::OpenPopup("SIGNUP", "50_PopupContents/SU_SUCCESS");
        } else if (refused) {
            NxSdk::LPopup::OpenPopup("SIGNUP", "50_PopupContents/SU_FAIL");
        }
    }
}

void LSignin::SignUpAnalytics(SigninType kind, const char* firstKey) {
    NxSdk::NxAnalytics::TrackSignUp(ToName(kind));
    NxSdk::NxAnalytics::TrackFirst(firstKey);
}

// Shared by guest, account, social and sign-up answers. The login is saved while the popup still
// holds it, then the screen closes, and the store, ads, token and menu follow.
void LSignin::LoginSuccess(const std::string& data, SigninType signinType) {
    // An account record that does not read signs nobody in: nothing is stored or closed.
    vx::JsonResult<DUserInfo> user = vx::ParseRecord<DUserInfo>(data);
    if (!user) {
        vx::LogWarning(TAG, "sign-in answer unreadable: " + user.error);
        isAutoSignin = false;
        HideSplash(0);
        NxSdk::LPopup::OpenPopup("SIGNIN", "50_PopupContents/SI_FAIL");
        return;
    }
    DatabaseManager* store = DatabaseManager::Instance();
    NxSdk::NxLayerController* controller = Controller();
    NxSdk::NxAnalytics::TrackFirst(NxSdk::NxTrackCode::FIRST_SIGNIN);
    switch (signinType) {
        case SigninType::GUEST:
            NxSdk::NxAnalytics::TrackFirst(NxSdk::NxTrackCode::FIRST_SIGNIN_PLAYNOW);
            // Name and password are empty because a guest is known by the device id; the kind is
            // what has to be remembered. The social network does the same, relying on its token.
            if (store) store->SavePassword("", "", SigninType::GUEST);
            break;
        case SigninType::OLVAREN:
            NxSdk::NxAnalytics::TrackFirst(NxSdk::NxTrackCode::FIRST_SIGNIN_OLVAREN);
            // The typed login is read before Close, since hiding the popup wipes its password.
            // Without a popup the saved login is left as it was.
            if (auto* popup = controller ? controller->GetLayer<LSigninPopup>() : nullptr) {
                if (store) store->SavePassword(popup->username, popup->password, SigninType::OLVAREN);
                popup->Close();
            }
            break;
        case SigninType::QUZ:
            NxSdk::NxAnalytics::TrackFirst(NxSdk::NxTrackCode::FIRST_SIGNIN_QUZ);
            if (auto* popup = controller ? controller->GetLayer<LSigninPopupQuz>() : nullptr) {
                if (store) store->SavePassword(popup->username, popup->password, SigninType::QUZ);
                popup->Close();
            }
            break;
        case SigninType::FACEBOOK:
            NxSdk::NxAnalytics::TrackFirst(NxSdk::NxTrackCode::FIRST_SIGNIN_FACEBOOK);
            if (store) store->SavePassword("", "", SigninType::FACEBOOK);
            break;
        default:
            break;
    }
    if (isAutoSignin) {
        isAutoSignin = false;
        HideSplash(1);
    }
    signedInBefore_ = true;
    // From here on the code uses only locals and the shared controllers, not this layer's own
    // widgets.
    Close();
    if (store) store->SetUserInfo(*user, signinType);
    if (auto* ads = NxSdk::NxAdsManager::Instance())
        ads->ApplySignInRule(store && store->_gameConfig.isAds, user->vip_point, user->user_vip);
    // Set before the main menu opens, so that requests started from there come after the token is
    // in place.
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance()) web->SetToken(user->access_token);
    if (auto* bar = MenuBarController::Instance()) bar->OpenTabMainMenu();
    if (auto* life = GameLifecycle::Instance()) life->StartWaitGoMainMenu();
    NxSdk::NxAnalytics::TrackSignIn(ToName(signinType));
}

}  // namespace vexaquz
