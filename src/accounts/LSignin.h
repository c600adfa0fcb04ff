#pragma once

#include <set>
#include <string>

#include "accounts/FBPlayer.h"
#include "backend/NxWebServiceRecords.h"
#include "backend/StoreEnums.h"
#include "runtime/Scheduler.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
}

namespace vexaquz {

class LSigninPopup;
class LSigninPopupQuz;
class StartSplash;

// The sign-in screen (layer "LSignin"), the first layer of the main scene: the logo over the
// four ways in (guest, the brand's account, the maker's account, the social network; the Apple
// button stays hidden on this platform) and the version text.
//
// Each time it opens it signs in again by what was remembered (SigninRules::DecideAutoSignin)
// while the main scene's splash covers it, and hides the splash when the player has to choose.
// It hears the answers of every sign-in and sign-up it or its popups sent, and hands a successful
// one to the player store and the post-sign-in sequence (LoginSuccess).
class LSignin : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LSignin";
    static constexpr double FACEBOOK_WAIT_SECONDS = 20;

    explicit LSignin(NxSdk::NxUiContext& ui);
    ~LSignin() override;

    void ShowLayer() override;
    void HideLayer() override;

    void BtPlayNowClickListener();
    void BtOlvarenClickListener();
    void BtQuzClickListener();
    void BtFacebookClickListener();
    void BtAppleClickListener();

    // A popup opened from here sent a request whose answer this screen handles.
    void ExpectAnswer(const std::string& code) { pending_.insert(code); }

    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);
    void OnFacebookResult(NxSdk::FacebookAction action, bool success);
    void LoginSuccess(const std::string& data, SigninType signinType);

    std::string udid;
    bool isAutoSignin = false;

    NxSdk::NxButton* btPlayNow = nullptr;
    NxSdk::NxButton* btOlvaren = nullptr;
    NxSdk::NxButton* btQuz = nullptr;
    NxSdk::NxButton* btFacebook = nullptr;
    NxSdk::NxButton* btApple = nullptr;

private:
    void StartAutoSignin();
    void StopAutoSignin();
    void WaitFacebook();
    void HideSplash(double delay);
    void SignUpAnalytics(SigninType kind, const char* firstKey);
    void ShowLoading();
    void HideLoading();

    StartSplash* background_ = nullptr;
    std::set<std::string> pending_;
    bool fbLoginPending_ = false;
    // A sign-in succeeded from this screen (it is cached, not remade, when the game signs out).
    bool signedInBefore_ = false;
    vx::TaskId autoTask_ = 0;
    vx::Connection web_, facebook_;
    vx::Connection clicks_[5];
};

}  // namespace vexaquz
