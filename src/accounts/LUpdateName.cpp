#include "accounts/LUpdateName.h"

#include "accounts/AccountWidgets.h"
#include "accounts/SigninRules.h"
#include "accounts/UIAccountField.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "common/NxAnalytics.h"
#include "common/NxTrackCode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
namespace W = AccountWidgets;
using NxSdk::WebService::NxWebServiceStatus;

LUpdateName::LUpdateName(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Middle;
    layerAnimType = AnimType::Popup;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    NxSdk::NxPanel& card = W::AddCard(content, {W::CARD_W, 560});
    W::AddTitle(card, "UPDATE_NAME", 420);
    close_ = W::AddCloseButton(ui, card).AddClickListener([this] {
        Ui().PlaySound("buttonclick_1");
        Close();
    });
    auto& hint = W::AddText(card, "txtHint", "UPDATE_NAME_HINT", T::TEXT_SMALL, T::INK_SOFT);
    hint.SetWrap(true);
    hint.SetAnchor({0.5F, 0});
    hint.SetSize({W::FIELD_W, 100});
    hint.SetPosition({0, 110});
    inputName = &W::AddField(ui, card, "inputName", "DISPLAYNAME", 220);
    auto& change = W::AddButton(ui, card, "btChange", "CHANGE", T::ButtonPrimary(), {360, W::BUTTON_H});
    change.SetAnchor({0.5F, 1});
    change.SetPosition({0, -56});
    change_ = change.AddClickListener([this] { BtChangeClickListener(); });
}

void LUpdateName::ShowLayer() {
    NxLayer::ShowLayer();
    pending_ = false;
    inputName->Clear();
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status, const std::string&,
                                       const std::string&) { OnWebServiceResponse(code, status); });
}

void LUpdateName::HideLayer() {
    web_.Disconnect();
    NxLayer::HideLayer();
}

void LUpdateName::BtChangeClickListener() {
    Ui().PlaySound("buttonclick_1");
    if (pending_) return;
    const SigninRules::DisplayName name = SigninRules::CheckDisplayName(inputName->Text());
    if (!name.notice.empty()) {
        if (auto* toasts = NxSdk::NxNotifyController::Instance())
            toasts->AddNotify(name.notice, NxSdk::TypeNotify::Error);
        return;
    }
    pending_ = true;
    sentName_ = name.trimmed;
    if (auto* c = Controller()) c->ShowLoading();
    GameWebService::SendUpdateDisplaynameRequest(name.filtered);
}

void LUpdateName::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status) {
    if (code != APICode::UPDATE_DISPLAYNAME || !pending_) return;
    pending_ = false;
    if (auto* c = Controller()) c->HideLoading();
    if (status != NxWebServiceStatus::OK) return;
    if (auto* toasts = NxSdk::NxNotifyController::Instance())
        toasts->AddNotify("50_PopupContents/UD_SUCCESS", NxSdk::TypeNotify::Success);
    if (DatabaseManager* store = DatabaseManager::Instance()) store->UpdateUserDisplayname(sentName_);
    Close();
    NxSdk::NxAnalytics::TrackFirst(NxSdk::NxTrackCode::FIRST_RENAME);
}

}  // namespace vexaquz
