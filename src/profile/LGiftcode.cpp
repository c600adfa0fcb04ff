/*
 * Shows a card with one text field for a gift code and a button to submit it. The button, the
 * field's own submit event and OnSubmitKey all end in BtSubmitClickListener, which plays a click
 * and opens a notification popup, whatever the field holds. ShowLayer empties the field on each
 * opening, so text typed earlier does not linger.
 */
#include "profile/LGiftcode.h"

#include "shell/DialogParts.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxInputField.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
namespace D = DialogParts;

LGiftcode::LGiftcode(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Middle;
    layerAnimType = AnimType::Popup;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    NxSdk::NxPanel& card = D::AddCard(content, {600, 420});
    D::AddTitle(card, "GIFTCODE", 400);
    close_ = D::AddCloseButton(ui, card).AddClickListener([this] {
        Ui().PlaySound("buttonclick_1");
        Close();
    });
    auto& field = card.Add<NxSdk::NxInputField>(ui, "inputCode");
    field.SetAnchor({0.5F, 0});
    field.SetPivot({0.5F, 0});
    field.SetSize({500, 84});
    field.SetPosition({0, 130});
    field.SetCharacterLimit(CODE_UNITS);
    field.SetPlaceholderKey("GIFTCODE_ENTER");
    inputCode = &field;
    enter_ = field.onSubmit.Connect([this](const std::string&) { BtSubmitClickListener(); });
    auto& submit = D::AddButton(ui, card, "btSubmit", "RECEIVE", T::ButtonPrimary(), {300, D::BUTTON_H});
    // Anchor and pivot are on the bottom edge here, so -50 lifts the button 50 above it, whereas
    // the field hangs 130 below the top.
    submit.SetAnchor({0.5F, 1});
    submit.SetPivot({0.5F, 1});
    submit.SetPosition({0, -50});
    submit_ = submit.AddClickListener([this] { BtSubmitClickListener(); });
}

void LGiftcode::ShowLayer() {
    NxLayer::ShowLayer();
    inputCode->SetText("");
}

// Takes the same path as the button and reports true each time.
bool LGiftcode::OnSubmitKey() {
    BtSubmitClickListener();
    return true;
}

void LGiftcode::BtSubmitClickListener() {
    Ui().PlaySound("buttonclick_1");
    // No gift-code call exists on the backend: nothing is sent.
    NxSdk::LPopup::OpenPopup("NOTIFICATION", "FUNCTION_COMMINGSOON", true);
}

}  // namespace vexaquz
