#pragma once

#include <set>
#include <string>

#include "accounts/FBPlayer.h"
#include "accounts/SigninRules.h"
#include "backend/NxWebServiceRecords.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

// The link screen (layer "LAccountLink"), opened from the profile: one row per way in (the
// brand's account, the maker's account, the social network, the guest device, Apple), each with
// a link and an unlink button of which the table (SigninRules::DecideLinkButtons) shows at most
// one; the kind the player signed in with shows neither. Brand and maker links go through their
// popups; the social network through its SDK; the guest link sends the device id. A successful
// answer updates the account in the store and draws the buttons again from it.
class LAccountLink : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LAccountLink";
    // What the store keeps as the maker account's id after a link: the answer carries none.
    static constexpr const char* QUZ_LINKED_ID = "idfakedechodoloi";

    enum Kind { OLVAREN = 0, QUZ, FACEBOOK, GUEST, APPLE, KINDS };

    explicit LAccountLink(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    void HideLayer() override;

    void BtLinkClickListener(Kind kind, bool link);
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status);
    void OnFacebookResult(NxSdk::FacebookAction action, bool success);

    // Shows the buttons the table gives for the signed-in account.
    void ShowButtons();
    SigninRules::LinkButtons ShownButtons() const;

    bool isClickLink = false;
    std::string udid;
    NxSdk::NxButton* btLink[KINDS] = {};
    NxSdk::NxButton* btUnlink[KINDS] = {};

private:
    void HideAllButtons();
    void Expect(const std::string& code);
    void SuccessPopup() const;
    void FailurePopup() const;

    vx::Node* card_ = nullptr;
    NxSdk::NxText* txtCurrent_[KINDS] = {};
    vx::Node* rows_[KINDS] = {};
    std::set<std::string> pending_;
    bool fbPending_ = false;
    vx::Connection web_, facebook_, close_;
    vx::Connection clicks_[2 * KINDS];
};

}  // namespace vexaquz
