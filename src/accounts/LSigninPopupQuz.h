#pragma once

#include <functional>
#include <set>
#include <string>

#include "accounts/AccountTypes.h"
#include "accounts/AccountWidgets.h"
#include "backend/NxWebServiceRecords.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace vx {
class ImageNode;
}
namespace NxSdk {
class NxButton;
}

namespace vexaquz {

class UIAccountField;

// The maker account popup (layer "LSigninPopupQuz"), five pages:
//   sign-in   user name, password, remember tick, forgotten-password link
//   sign-up   user name, password, confirmation, e-mail, captcha text beside its picture (and a
//             new-picture button), the terms tick and the terms link
//   forgotten user name, e-mail, captcha text and picture: sends the reset mail
//   reset sent  what happened, and on to the password update
//   update    user name, new password, confirmation, the code from the mail
// A captcha works once: every failed form that used one asks for a new picture. Sign-in and
// sign-up answers go to whoever opened the popup (onRequestSent); captcha, reset and update
// answers are its own.
class LSigninPopupQuz : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LSigninPopupQuz";
    enum class Page { SIGNIN, SIGNUP, FORGOT, RESET_SENT, UPDATE };

    explicit LSigninPopupQuz(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    void HideLayer() override;

    void SetSDKType(QUZIDSDKType type);
    void ShowPage(Page page);
    Page CurrentPage() const { return page_; }

    void BtSigninClickListener();
    void BtTabSignupClickListener();
    void BtNewCaptchaClickListener();
    void BtSignupClickListener();
    void BtPolicyClickListener();
    void BtPolicyTickClickListener();
    void BtForgotClickListener();
    void BtSendResetClickListener();
    void BtContinueClickListener();
    void BtUpdatePassClickListener();
    void BtRememberClickListener();

    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data, const std::string& body);

    QUZIDSDKType sdkType = QUZIDSDKType::SIGNIN;
    std::string username;  // trimmed, of the last submitted sign-in or sign-up
    std::string password;
    DQuzCapcha dCapcha;
    std::string usernameCache;  // user name of the last reset request
    bool policyTicked = false;
    std::function<void(const std::string& code)> onRequestSent;

    UIAccountField *inputUsername = nullptr, *inputPassword = nullptr;
    UIAccountField *inputSignupUsername = nullptr, *inputSignupPassword = nullptr,
                   *inputSignupRePassword = nullptr, *inputSignupEmail = nullptr,
                   *inputSignupCaptcha = nullptr;
    UIAccountField *inputForgotUsername = nullptr, *inputForgotEmail = nullptr, *inputForgotCaptcha = nullptr;
    UIAccountField *inputUpdateUsername = nullptr, *inputUpdatePassword = nullptr,
                   *inputUpdateRePassword = nullptr, *inputUpdateCode = nullptr;
    vx::ImageNode* imgCaptchaSignup = nullptr;
    vx::ImageNode* imgCaptchaForgot = nullptr;
    NxSdk::NxButton* tgRemember = nullptr;
    NxSdk::NxButton* tgPolicy = nullptr;

private:
    vx::Node& AddPage(const char* name);
    vx::ImageNode& AddCaptchaRow(vx::Node& page, const std::string& field, UIAccountField*& input, float y,
                                 const char* reloadName);
    void RequestCaptcha();
    void ShowCaptcha();
    void Expect(const char* code);
    void Notice(const std::string& key);

    vx::Node* card_ = nullptr;
    vx::Node* pages_[5] = {};
    AccountWidgets::SigninTabs tabs_;
    Page page_ = Page::SIGNIN;
    std::set<std::string> pending_;
    vx::Connection web_;
    vx::Connection clicks_[16];
    int clickCount_ = 0;
};

}  // namespace vexaquz
