/*
 * Shows one row per account kind and lets the player link or unlink it. The constructor builds
 * every row and button once; ShowLayer subscribes to web and Facebook results, and ShowButtons
 * then picks what is visible from the store. A click either sends a request, opens a popup that
 * sends it, or starts a Facebook login first. Request codes wait in pending_ until
 * OnWebServiceResponse takes them, updates the store and redraws. The direction of the last click,
 * isClickLink, is shared by all these steps.
 */
#include "accounts/LAccountLink.h"

#include "accounts/AccountWidgets.h"
#include "accounts/LSigninPopup.h"
#include "accounts/LSigninPopupQuz.h"
#include "accounts/NxFacebookManager.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "common/NxCommon.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
namespace W = AccountWidgets;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr float ROW_H = 112;
constexpr float ROW_GAP = 18;
constexpr float FIRST_ROW_Y = 104;

// Gaps lie between rows only, so there is one fewer than rows: five rows give 104 + 560 + 72 + 44
// = 780, four give 104 + 448 + 54 + 44 = 650.
float CardHeight(int rows) {
    const float n = static_cast<float>(rows);
    return FIRST_ROW_Y + n * ROW_H + (n - 1) * ROW_GAP + 44;
}

struct KindLook {
    const char* name;  // node name part: btLinkOlvaren, btUnlinkOlvaren
    const char* key;
    vx::Color badge;
    const char* mark;
};
// The constructor indexes this table with the same number it casts to Kind, so the order here must
// follow the Kind values.
constexpr KindLook LOOKS[LAccountLink::KINDS] = {
    {"Olvaren", "OLVAREN_ACCOUNT", NxSdk::NxTheme::RED, "O"},
    {"Quz", "QUZ_ACCOUNT", NxSdk::NxTheme::WOOD_LIGHT, "Q"},
    {"Facebook", "FACEBOOK", vx::Color::Hex(0x3B5998), "f"},
    {"Guest", "GUEST", NxSdk::NxTheme::JADE, "✦"},
    {"Apple", "APPLEID", vx::Color::Hex(0x333333), "A"},
};
}  // namespace

// Builds all rows for the largest case and leaves their buttons hidden; the final choice, row
// positions and card height come from ShowButtons each time the layer is shown.
LAccountLink::LAccountLink(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    NxSdk::NxPanel& card = W::AddPopupCard(*this, CardHeight(KINDS), "ACCOUNT_LINK", 420, close_);
    card_ = &card;
    for (int k = 0; k < KINDS; ++k) {
        const KindLook& look = LOOKS[k];
        auto& row = card.Add<NxSdk::NxPanel>(std::string("row") + look.name, T::Row());
        row.SetAnchor({0.5F, 0});
        row.SetPivot({0.5F, 0});
        row.SetSize({W::CARD_W - 60, ROW_H});
        row.SetPosition({0, FIRST_ROW_Y + static_cast<float>(k) * (ROW_H + ROW_GAP)});
        rows_[k] = &row;
        auto& badge = row.Add<NxSdk::NxPanel>("badge", T::Round(look.badge, T::GOLD, 32));
        badge.SetAnchor({0, 0.5F});
        badge.SetSize({64, 64});
        badge.SetPosition({52, 0});
        auto& mark = W::AddText(badge, "mark", "", 32, T::CREAM);
        mark.SetStretch(true);
        mark.SetText(std::string("<b>") + look.mark + "</b>");
        auto& name = W::AddText(row, "txtName", look.key, T::TEXT_BODY - 2, T::INK);
        name.SetAlign(vx::TextAlign::Left);
        name.SetAnchor({0, 0.5F});
        name.SetPivot({0, 0.5F});
        name.SetSize({280, 60});
        name.SetPosition({100, 0});
        auto& current = W::AddText(row, "txtCurrent", "ACCOUNT_CURRENT", T::TEXT_SMALL, T::JADE_DARK);
        current.SetAnchor({1, 0.5F});
        current.SetPivot({1, 0.5F});
        current.SetSize({200, 60});
        current.SetPosition({-24, 0});
        current.SetAlign(vx::TextAlign::Right);
        txtCurrent_[k] = &current;
        // Both buttons sit at the same spot in the row, so visibility alone decides which one the
        // player sees.
        for (bool link : {true, false}) {
            auto& b = W::AddButton(ui, row, std::string(link ? "btLink" : "btUnlink") + look.name,
                                   link ? "LINK" : "UNLINK", link ? T::ButtonPrimary() : T::ButtonSecondary(),
                                   {170, 80});
            b.SetAnchor({1, 0.5F});
            b.SetPivot({1, 0.5F});
            b.SetPosition({-16, 0});
            (link ? btLink : btUnlink)[k] = &b;
            // Each kind takes two neighbouring slots, link first: kind 2 uses slot 4 for link and
            // slot 5 for unlink.
            clicks_[2 * k + (link ? 0 : 1)] =
                b.AddClickListener([this, k, link] { BtLinkClickListener(static_cast<Kind>(k), link); });
        }
    }
    HideAllButtons();
}

void LAccountLink::ShowLayer() {
    NxLayer::ShowLayer();
    // Requests left over from an earlier showing are forgotten, so a late answer to one of them no
    // longer counts as ours.
    pending_.clear();
    fbPending_ = false;
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status, const std::string&,
                                       const std::string&) { OnWebServiceResponse(code, status); });
    if (auto* fb = NxSdk::NxFacebookManager::Instance())
        facebook_ = fb->OnFacebookResult.Connect(
            [this](NxSdk::FacebookAction action, bool success) { OnFacebookResult(action, success); });
    HideAllButtons();
    ShowButtons();
}

void LAccountLink::HideLayer() {
    // Both subscriptions end with the showing; ShowLayer makes new ones, so results that arrive in
    // between are not handled here.
    web_.Disconnect();
    facebook_.Disconnect();
    HideAllButtons();
    NxLayer::HideLayer();
}

void LAccountLink::HideAllButtons() {
    for (int k = 0; k < KINDS; ++k) {
        btLink[k]->SetActive(false);
        btUnlink[k]->SetActive(false);
        txtCurrent_[k]->SetActive(false);
    }
}

// Decides visibility from the sign-in type and the user's data in the store, then closes the gaps
// between the remaining rows. Without a store everything stays as it was, which after
// HideAllButtons means no buttons.
void LAccountLink::ShowButtons() {
    DatabaseManager* store = DatabaseManager::Instance();
    if (!store) return;
    const SigninRules::LinkButtons b = SigninRules::DecideLinkButtons(store->_signinType, store->_user);
    // Rows of this table follow the Kind order, with link in the first column and unlink in the
    // second; the array of sign-in types below keeps the same order.
    const bool shown[KINDS][2] = {{b.olvarenLink, b.olvarenUnlink},
                                  {b.quzLink, b.quzUnlink},
                                  {b.fbLink, b.fbUnlink},
                                  {b.guestLink, b.guestUnlink},
                                  {b.appleLink, b.appleUnlink}};
    const SigninType current[KINDS] = {SigninType::OLVAREN, SigninType::QUZ, SigninType::FACEBOOK,
                                       SigninType::GUEST, SigninType::APPLEID};
    for (int k = 0; k < KINDS; ++k) {
        btLink[k]->SetActive(shown[k][0]);
        btUnlink[k]->SetActive(shown[k][1]);
        txtCurrent_[k]->SetActive(store->_signinType == current[k]);
    }
    // Apple is never offered here: its row goes unless the player came in that way.
    rows_[APPLE]->SetActive(store->_signinType == SigninType::APPLEID);
    // Position follows the count of visible rows, not the kind. Without the Apple row the other
    // four sit at 104, 234, 364 and 494; with it, the fifth sits at 624.
    int shownRows = 0;
    for (vx::Node* row : rows_) {
        if (!row->ActiveSelf()) continue;
        row->SetPosition({0, FIRST_ROW_Y + static_cast<float>(shownRows) * (ROW_H + ROW_GAP)});
        ++shownRows;
    }
    card_->SetSize({W::CARD_W, CardHeight(shownRows)});
}

// Reads back what the buttons themselves report instead of repeating the decision from the store,
// so it reflects the latest ShowButtons or HideAllButtons.
SigninRules::LinkButtons LAccountLink::ShownButtons() const {
    SigninRules::LinkButtons b;
    auto on = [](const NxSdk::NxButton* button) { return button->ActiveInHierarchy(); };
    b.olvarenLink = on(btLink[OLVAREN]);
    b.olvarenUnlink = on(btUnlink[OLVAREN]);
    b.quzLink = on(btLink[QUZ]);
    b.quzUnlink = on(btUnlink[QUZ]);
    b.fbLink = on(btLink[FACEBOOK]);
    b.fbUnlink = on(btUnlink[FACEBOOK]);
    b.guestLink = on(btLink[GUEST]);
    b.guestUnlink = on(btUnlink[GUEST]);
    b.appleLink = on(btLink[APPLE]);
    b.appleUnlink = on(btUnlink[APPLE]);
    return b;
}

// Call this before sending, so that an answer is recognised however soon it comes; a code not
// registered here is ignored by OnWebServiceResponse.
void LAccountLink::Expect(const std::string& code) {
    pending_.insert(code);
}

void LAccountLink::BtLinkClickListener(Kind kind, bool link) {
    Ui().PlaySound("buttonclick_1");
    // Remembered because the answer handlers are not told the direction; they use it for the popup
    // title and for what goes into the store.
    isClickLink = link;
    NxSdk::NxLayerController* c = Controller();
    switch (kind) {
        case OLVAREN:
            if (auto* popup = c ? c->ShowLayer<LSigninPopup>(LSigninPopup::KEY) : nullptr) {
                popup->SetSDKType(link ? OlvarenSDKType::LINK : OlvarenSDKType::UNLINK);
                // The popup sends the request itself and reports its code through this callback,
                // which is how this layer comes to treat the answer as its own.
                popup->onRequestSent = [this](const std::string& code) { Expect(code); };
            }
            break;
        case QUZ:
            if (auto* popup = c ? c->ShowLayer<LSigninPopupQuz>(LSigninPopupQuz::KEY) : nullptr) {
                popup->SetSDKType(link ? QUZIDSDKType::LINK : QUZIDSDKType::UNLINK);
                popup->onRequestSent = [this](const std::string& code) { Expect(code); };
            }
            break;
        case FACEBOOK: {
            auto* fb = NxSdk::NxFacebookManager::Instance();
            if (!fb) {
                FailurePopup();
            } else if (!fb->IsLoggedIn() || fb->accessToken.empty()) {
                // Set before the login starts, because OnFacebookResult drops results while this
                // flag is off.
                fbPending_ = true;
                fb->FBlogin();
            } else {
                if (c) c->ShowLoading();
                Expect(APICode::LINK_FACEBOOK);
                GameWebService::SendLinkFacebookRequest(link, fb->accessToken);
            }
            break;
        }
        case GUEST:
            // Kept in a member because the store gets this same id later, when the answer to a
            // link request arrives.
            udid = NxSdk::NxCommon::DeviceUniqueIdentifier();
            if (!SigninRules::UsableDeviceId(udid)) {
                NxSdk::LPopup::OpenPopup("NOTIFICATION", "50_PopupContents/UI_LINK_PLAYNOW_NOTALLOW");
                break;
            }
            if (c) c->ShowLoading();
            Expect(APICode::LINK_PLAYNOW);
            GameWebService::SendLinkPlayNowRequest(link, udid);
            break;
        case APPLE:
        // KINDS is the number of kinds, not a kind a row can have; it shares the Apple refusal.
        case KINDS:
            NxSdk::LPopup::OpenPopup("NOTIFICATION", "50_PopupContents/UI_LINK_APPLE_NOTALLOW");
            break;
    }
}

void LAccountLink::SuccessPopup() const {
    const std::string title = Ui().Translate(isClickLink ? "LINK" : "UNLINK");
    // The translated title also opens the message, so the translated text has to read on from the
    // word for link or unlink.
    NxSdk::LPopup::OpenPopup(title, title + Ui().Translate("50_PopupContents/UI_LINK_SUCCESS"));
}

void LAccountLink::FailurePopup() const {
    const std::string title = Ui().Translate(isClickLink ? "LINK" : "UNLINK");
    NxSdk::LPopup::OpenPopup(title, title + Ui().Translate("50_PopupContents/UI_LINK_FAIL"));
}

// Handles a login started from this screen in two steps: a successful Login keeps fbPending_ on,
// and the GetMyData result that follows ends it and sends the link request. Facebook results that
// come while the flag is off belong to others and are ignored.
void LAccountLink::OnFacebookResult(NxSdk::FacebookAction action, bool success) {
    if (!fbPending_) return;
    NxSdk::NxLayerController* c = Controller();
    if (action == NxSdk::FacebookAction::Login) {
        if (success) {
            // The game asks for the player's data next; the link goes with its answer.
            if (c) c->ShowLoading();
        } else {
            fbPending_ = false;
            FailurePopup();
        }
    } else if (action == NxSdk::FacebookAction::GetMyData) {
        fbPending_ = false;
        auto* fb = NxSdk::NxFacebookManager::Instance();
        if (success && fb) {
            if (c) c->ShowLoading();
            Expect(APICode::LINK_FACEBOOK);
            GameWebService::SendLinkFacebookRequest(isClickLink, fb->accessToken);
        } else {
            // The loading display shown after the Login step must go here, as no web request
            // follows that would end it.
            if (c) c->HideLoading();
            FailurePopup();
        }
    }
}

void LAccountLink::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status) {
    // Erasing both tests and uses up the expectation, so answers to requests made elsewhere pass
    // by without effect.
    if (pending_.erase(code) == 0) return;
    NxSdk::NxLayerController* c = Controller();
    if (c) c->HideLoading();
    // Loading is already hidden at this point, so a failure clears it too; the store, the buttons
    // and an open account popup stay as they are.
    if (status != NxWebServiceStatus::OK) return;
    DatabaseManager* store = DatabaseManager::Instance();
    if (code == APICode::LINK_OLVAREN) {
        if (auto* popup = c ? c->GetLayer<LSigninPopup>() : nullptr) popup->Close();
        SuccessPopup();
        if (store) store->UpdateUserLinkOlvaren(isClickLink);
    } else if (code == APICode::LINK_QUZID) {
        if (auto* popup = c ? c->GetLayer<LSigninPopupQuz>() : nullptr) popup->Close();
        SuccessPopup();
        // This handler receives no account id, so a fixed value marks the account as linked.
        if (store) store->UpdateUserLinkQuz(isClickLink ? QUZ_LINKED_ID : "");
    } else if (code == APICode::LINK_FACEBOOK) {
        SuccessPopup();
        auto* fb = NxSdk::NxFacebookManager::Instance();
        if (store) store->UpdateUserLinkFacebook(isClickLink && fb ? fb->GetUserId() : "");
    } else if (code == APICode::LINK_PLAYNOW) {
        SuccessPopup();
        if (store) store->UpdateUserLinkPlayNow(isClickLink ? udid : "");
    }
    // Has to come after the store updates above, since the buttons are decided from the store.
    ShowButtons();
}

}  // namespace vexaquz
