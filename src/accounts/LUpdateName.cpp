/*
 * Takes a new display name from one field and hands it to change_, which does the sending and
 * judges the answer. The popup listens to web answers only between ShowLayer and HideLayer, and
 * closes itself once change_ reports success.
 */
#include "accounts/LUpdateName.h"

#include "accounts/AccountWidgets.h"
#include "accounts/UIAccountField.h"
#include "backend/NxWebServiceController.h"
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

LUpdateName::LUpdateName(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    NxSdk::NxPanel& card = W::AddPopupCard(*this, 560, "UPDATE_NAME", 420, close_);
    auto& hint = W::AddText(card, "txtHint", "UPDATE_NAME_HINT", T::TEXT_SMALL, T::INK_SOFT);
    hint.SetWrap(true);
    hint.SetAnchor({0.5F, 0});
    hint.SetSize({W::FIELD_W, 100});
    hint.SetPosition({0, 110});
    inputName = &W::AddField(ui, card, "inputName", "DISPLAYNAME", 220);
    auto& change = W::AddButton(ui, card, "btChange", "CHANGE", T::ButtonPrimary(), {360, W::BUTTON_H});
    change.SetAnchor({0.5F, 1});
    change.SetPosition({0, -56});
    changeClick_ = change.AddClickListener([this] { BtChangeClickListener(); });
}

void LUpdateName::ShowLayer() {
    NxLayer::ShowLayer();
    // Reset comes before listening starts, so an earlier attempt cannot influence this showing.
    change_.Reset();
    inputName->Clear();
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status, const std::string&,
                                       const std::string&) { OnWebServiceResponse(code, status); });
}

void LUpdateName::HideLayer() {
    // Disconnected before the base class hides the layer, so no answer reaches a hidden popup.
    web_.Disconnect();
    NxLayer::HideLayer();
}

void LUpdateName::BtChangeClickListener() {
    Ui().PlaySound("buttonclick_1");
    change_.Send(inputName->Text(), Controller());
}

void LUpdateName::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status) {
    // The result is optional: an empty one and false are treated alike and keep the popup open, so
    // the player can try again.
    if (change_.OnAnswer(code, status, Controller()).value_or(false)) Close();
}

}  // namespace vexaquz
