#pragma once

#include <functional>
#include <string>

#include "accounts/AccountTypes.h"
#include "accounts/AccountWidgets.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
}

namespace vexaquz {

class UIAccountField;

// The brand account popup (layer "LSigninPopup"): a sign-in page (user name, password, the
// remember tick, the forgotten-password link) and a sign-up page (user name, password,
// confirmation), with tabs between them. Opened by the sign-in screen to sign in, or by the link
// screen to link (its sign-up page first) or unlink that account. It checks the form and sends
// the request; whoever opened it hears the answer (onRequestSent says which key to expect).
class LSigninPopup : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LSigninPopup";

    explicit LSigninPopup(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    void HideLayer() override;

    void SetSDKType(OlvarenSDKType type);
    void ShowSigninPage();
    void ShowSignupPage();
    bool IsSignupPageShown() const;

    void BtSigninClickListener();
    void BtSignupClickListener();
    void BtRememberClickListener();
    void BtForgotClickListener();

    OlvarenSDKType sdkType = OlvarenSDKType::SIGNIN;
    std::string udid;
    std::string username;  // trimmed, of the last submitted form
    std::string password;
    std::function<void(const std::string& code)> onRequestSent;

    UIAccountField* inputUsername = nullptr;
    UIAccountField* inputPassword = nullptr;
    UIAccountField* inputSignupUsername = nullptr;
    UIAccountField* inputSignupPassword = nullptr;
    UIAccountField* inputSignupRePassword = nullptr;
    NxSdk::NxButton* tgRemember = nullptr;
    vx::Node* goSignin = nullptr;
    vx::Node* goSignup = nullptr;

private:
    void Sent(const char* code);
    void Notice(const std::string& key);

    AccountWidgets::SigninTabs tabs_;
    vx::Connection clicks_[7];
};

}  // namespace vexaquz
