/*
 * Shows a card with a sign-in page and a sign-up page and sends what was typed, to sign in or to
 * link the account, depending on sdkType. The input is trimmed and checked first, then kept in
 * username and password, where LSignin reads it when it saves the login. Answers are not handled
 * here: onRequestSent tells the opener which code to expect. Each showing resets mode and
 * callback, so an opener sets both after the layer is shown.
 */
#include "accounts/LSigninPopup.h"

#include "accounts/AccountWidgets.h"
#include "accounts/SigninRules.h"
#include "accounts/UIAccountField.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "common/NxCommon.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
namespace W = AccountWidgets;
using NxSdk::NxCommon;

namespace {
constexpr float CARD_H = 760;
// Position of the first field; the sign-up fields follow in steps of 140, at 200, 340 and 480.
constexpr float PAGE_Y = 200;
}  // namespace

// Builds both pages once on the same card; changing tabs only switches which one is active.
// AddPopupCard is given clicks_[0], so the connections made here take 1 to 6.
LSigninPopup::LSigninPopup(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    NxSdk::NxPanel& card = W::AddPopupCard(*this, CARD_H, "OLVAREN_ACCOUNT", 400, clicks_[0]);

    tabs_ = W::AddSigninTabs(ui, card);
    clicks_[1] = tabs_.signin->AddClickListener([this] {
        Ui().PlaySound("tabclick_1");
        ShowSigninPage();
    });
    clicks_[2] = tabs_.signup->AddClickListener([this] {
        Ui().PlaySound("tabclick_1");
        ShowSignupPage();
    });

    // Sign-in page.
    auto& signin = card.Add<vx::Node>("goSignin");
    signin.SetStretch(true);
    goSignin = &signin;
    const W::SigninFields form = W::AddSigninFields(ui, signin, PAGE_Y, PAGE_Y + 284);
    inputUsername = form.username;
    inputPassword = form.password;
    tgRemember = form.remember;
    auto& ok = W::AddButton(ui, signin, "btSignin", "SIGNIN", T::ButtonPrimary(), {360, W::BUTTON_H});
    ok.SetAnchor({0.5F, 1});
    ok.SetPosition({0, -50});
    clicks_[3] = ok.AddClickListener([this] { BtSigninClickListener(); });
    clicks_[4] = tgRemember->AddClickListener([this] { BtRememberClickListener(); });
    clicks_[5] = form.forgot->AddClickListener([this] { BtForgotClickListener(); });

    // Sign-up page.
    auto& signup = card.Add<vx::Node>("goSignup");
    signup.SetStretch(true);
    goSignup = &signup;
    inputSignupUsername = &W::AddField(ui, signup, "inputSignupUsername", "USERNAME", PAGE_Y);
    inputSignupPassword = &W::AddField(ui, signup, "inputSignupPassword", "PASSWORD", PAGE_Y + 140, true);
    inputSignupRePassword =
        &W::AddField(ui, signup, "inputSignupRePassword", "REPASSWORD", PAGE_Y + 280, true);
    auto& create = W::AddButton(ui, signup, "btSignup", "SIGNUP", T::ButtonPrimary(), {360, W::BUTTON_H});
    // Same place as the sign-in page's button, so it does not jump when the tab changes.
    create.SetAnchor({0.5F, 1});
    create.SetPosition({0, -50});
    clicks_[6] = create.AddClickListener([this] { BtSignupClickListener(); });
    ShowSigninPage();
}

void LSigninPopup::ShowLayer() {
    NxLayer::ShowLayer();
    // The layer is reused, so the last opener's mode and callback must go; an old callback would
    // report this request to the wrong screen.
    sdkType = OlvarenSDKType::SIGNIN;
    onRequestSent = nullptr;
    DatabaseManager* store = DatabaseManager::Instance();
    const bool remember = store && store->_setting.savePasswordOn;
    W::SetTick(*tgRemember, remember);
    udid = NxCommon::DeviceUniqueIdentifier();
    const std::string storedName = store ? store->_setting.username : std::string();
    const std::string storedPassword =
        store ? store->GetSavedPassword().value_or(std::string()) : std::string();
    // A guest's stored "name" is the device: that is not a login to offer.
    if (udid.empty() || (udid != storedName && udid != storedPassword)) {
        // The empty-id test comes first because an empty id equals an empty stored value: with no
        // id, the name "player7" and no password, the comparison alone would take the login for a
        // guest's and drop the name.
        inputUsername->SetText(storedName);
        inputPassword->SetText(storedPassword);
    } else {
        inputUsername->Clear();
        inputPassword->Clear();
    }
    inputSignupUsername->Clear();
    inputSignupPassword->Clear();
    inputSignupRePassword->Clear();
    ShowSigninPage();
}

void LSigninPopup::HideLayer() {
    // The typed password does not stay in a cached layer.
    inputPassword->Clear();
    inputSignupPassword->Clear();
    inputSignupRePassword->Clear();
    // LSignin's LoginSuccess reads this before it calls Close; after this point it is empty.
    password.clear();
    NxLayer::HideLayer();
}

// LINK opens on the sign-up page, other types keep the page shown. Call it after ShowLayer, which
// sets SIGNIN again.
void LSigninPopup::SetSDKType(OlvarenSDKType type) {
    sdkType = type;
    if (type == OlvarenSDKType::LINK) ShowSignupPage();
}

void LSigninPopup::ShowSigninPage() {
    goSignin->SetActive(true);
    goSignup->SetActive(false);
    W::SetTabChosen(*tabs_.signin, true);
    W::SetTabChosen(*tabs_.signup, false);
}

void LSigninPopup::ShowSignupPage() {
    goSignin->SetActive(false);
    goSignup->SetActive(true);
    W::SetTabChosen(*tabs_.signin, false);
    W::SetTabChosen(*tabs_.signup, true);
}

// Asks the page itself, so there is no second flag to keep in step with the tabs.
bool LSigninPopup::IsSignupPageShown() const {
    return goSignup->ActiveSelf();
}

void LSigninPopup::Notice(const std::string& key) {
    if (auto* toasts = NxSdk::NxNotifyController::Instance())
        toasts->AddNotify(key, NxSdk::TypeNotify::Error);
}

// Called just before the request is sent, so the opener expects the code before an answer can
// come. The loading cover shown here is left for whoever handles the answer to hide.
void LSigninPopup::Sent(const char* code) {
    if (auto* c = Controller()) c->ShowLoading();
    if (onRequestSent) onRequestSent(code);
}

// An empty notice from CheckSignin means the input passed; otherwise the notice is shown and
// nothing is sent. Spaces around the password are cut as well, so " abc " is sent as "abc".
void LSigninPopup::BtSigninClickListener() {
    Ui().PlaySound("buttonclick_1");
    const std::string user = NxCommon::Trim(inputUsername->Text());
    const std::string pass = NxCommon::Trim(inputPassword->Text());
    if (std::string notice = SigninRules::CheckSignin(user, pass); !notice.empty()) {
        Notice(notice);
        return;
    }
    // Kept before sending, because the saved login is taken from these fields when the answer
    // arrives.
    username = user;
    password = pass;
    if (sdkType == OlvarenSDKType::SIGNIN) {
        Sent(APICode::SIGNIN);
        GameWebService::SendSigninRequest(user, pass);
    } else {
        Sent(APICode::LINK_OLVAREN);
        // The flag is true for LINK and false for any other type that reaches this branch.
        GameWebService::SendLinkOlvarenRequest(sdkType == OlvarenSDKType::LINK, user, pass);
    }
}

// Works like the sign-in button, with the repeated password checked here and also sent along.
void LSigninPopup::BtSignupClickListener() {
    Ui().PlaySound("buttonclick_1");
    const std::string user = NxCommon::Trim(inputSignupUsername->Text());
    const std::string pass = NxCommon::Trim(inputSignupPassword->Text());
    const std::string again = NxCommon::Trim(inputSignupRePassword->Text());
    if (std::string notice = SigninRules::CheckSignup(user, pass, again); !notice.empty()) {
        Notice(notice);
        return;
    }
    username = user;
    password = pass;
    if (sdkType == OlvarenSDKType::SIGNIN) {
        Sent(APICode::SIGNUP);
        GameWebService::SendSignupRequest(user, pass, again);
    } else {
        // The same code as the link from the sign-in page, so the opener handles both answers
        // alike.
        Sent(APICode::LINK_OLVAREN);
        GameWebService::SendLinkOlvarenRequest(user, pass, again);
    }
}

void LSigninPopup::BtRememberClickListener() {
    Ui().PlaySound("buttonclick_1");
    W::ToggleRemember(*tgRemember);
}

void LSigninPopup::BtForgotClickListener() {
    Ui().PlaySound("buttonclick_1");
    // No reset request is sent: the player is taken to the support link from the game config, and
    // without a store nothing opens.
    if (DatabaseManager* store = DatabaseManager::Instance())
        NxCommon::OpenLink(store->_gameConfig.linkSupport);
}

}  // namespace vexaquz
