/*
 * Builds a modal card in code and reuses it for each message. The static OpenPopup overloads
 * funnel into the longest one, which gets the layer from the controller and passes the request to
 * ShowPopup; that fills in the texts, switches the controls on or off and calls Layout. The click
 * listeners and the two key handlers end the exchange by closing the layer and reporting through
 * ResultAction. closeClickable_ mirrors whether the round close button and the backdrop may
 * dismiss the popup, and HideLayer resets it together with the buttons.
 */
#include "ui_kit/LPopup.h"

#include <algorithm>

#include "ui_kit/NxBlocker.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {
namespace {

constexpr float BUTTON_WIDTH = 250;
constexpr float BUTTON_HEIGHT = 96;
constexpr float MESSAGE_WIDTH = 540;
constexpr float MESSAGE_MIN_HEIGHT = 96;
constexpr float MESSAGE_MAX_HEIGHT = 760;
constexpr float TOP_SPACE = 96;  // below the title band
constexpr float GAP = 44;

}  // namespace

LPopup::LPopup(NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Top;
    layerAnimType = AnimType::Popup;

    auto& dim = Add<NxBlocker>("btCancel2");
    dim.SetStretch(true);
    dim.SetTint(NxTheme::DIM);
    btCancel2_ = &dim;
    static_cast<NxBlocker&>(dim).onClick.Connect([this] { BtCancelClickListener(); }).Release();

    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;

    auto& card = content.Add<NxPanel>("card", NxTheme::Card());
    card.SetSize({CARD_WIDTH, 420});
    card_ = &card;

    // The title sits on a red lacquer band across the card's top edge.
    auto& band = card.Add<NxPanel>("titleBand", NxTheme::TitleBand());
    band.SetAnchor({0.5f, 0});
    band.SetSize({440, 86});
    band.SetPosition({0, 0});
    titleBand_ = &band;
    auto& title = band.Add<NxText>("txtTitle");
    title.SetStretch(true, {16, 0, 16, 4});
    title.SetAlign(vx::TextAlign::Center);
    title.SetVAlign(vx::TextVAlign::Middle);
    title.SetFontSize(NxTheme::TEXT_TITLE);
    title.SetColor(NxTheme::GOLD_LIGHT);
    title.SetShadow({70, 10, 5, 200}, {0, 3});
    txtTitle_ = &title;

    auto& message = card.Add<NxText>("txtContent");
    message.SetAnchor({0.5f, 0});
    message.SetPivot({0.5f, 0});
    message.SetSize({MESSAGE_WIDTH, MESSAGE_MIN_HEIGHT});
    message.SetPosition({0, TOP_SPACE});
    message.SetWrap(true);
    message.SetAlign(vx::TextAlign::Center);
    message.SetVAlign(vx::TextVAlign::Middle);
    message.SetFontSize(NxTheme::TEXT_BODY);
    message.SetLineSpacing(1.15f);
    message.SetColor(NxTheme::INK);
    txtContent_ = &message;

    auto& group = card.Add<vx::Node>("gButtons");
    group.SetAnchor({0.5f, 1});
    group.SetPivot({0.5f, 1});
    // The row is 570 wide, enough for two buttons and the space between them (250 + 40 + 250 =
    // 540).
    group.SetSize({CARD_WIDTH - 60, BUTTON_HEIGHT});
    group.SetPosition({0, -GAP});
    gButtons_ = &group;

    auto& ok = group.Add<NxButton>(ui, "btOk");
    ok.SetPanelStyle(NxTheme::ButtonPrimary());
    ok.SetSize({BUTTON_WIDTH, BUTTON_HEIGHT});
    btOk_ = &ok;
    okClick_ = ok.AddClickListener([this] { BtOkClickListener(); });

    auto& cancel = group.Add<NxButton>(ui, "btActionCancel");
    cancel.SetPanelStyle(NxTheme::ButtonSecondary());
    cancel.SetSize({BUTTON_WIDTH, BUTTON_HEIGHT});
    btActionCancel_ = &cancel;
    actionCancelClick_ = cancel.AddClickListener([this] { BtActionCancelClickListener(); });

    auto& close = card.Add<NxButton>(ui, "btCancel");
    NxPanelStyle closeStyle =
        NxTheme::Button(vx::Color::Hex(0xD9493A), NxTheme::RED_DARK, NxTheme::GOLD_LIGHT);
    closeStyle.radius = 36;
    close.SetPanelStyle(closeStyle);
    close.SetAnchor({1, 0});
    close.SetSize({NxTheme::TOUCH_MIN, NxTheme::TOUCH_MIN});
    close.SetPosition({-14, 14});
    close.SetLabel("\u2715");
    close.Label().SetFontSize(34);
    btCancel_ = &close;
    cancelClick_ = close.AddClickListener([this] { BtCancelClickListener(); });

    // Starts with no button shown and dismissal off, so nothing can be pressed until ShowPopup has
    // set up a message. Inside a constructor this call reaches LPopup's own HideLayer, even for a
    // derived class.
    HideLayer();
}

void LPopup::StartLayer() {
    NxLayer::StartLayer();
    // The backdrop fades with the card while the card grows in.
    if (vx::Animator* anim = Anim()) {
        // The backdrop is outside gContentAll, so it gets its own fade in each clip. A missing
        // clip is skipped.
        if (auto* open = anim->Clip("OpenPopup")) open->Fade(*btCancel2_, 1, 0.2, vx::Ease::OutQuad, 0, 0.0f);
        if (auto* close = anim->Clip("ClosePopup")) close->Fade(*btCancel2_, 0, 0.16, vx::Ease::InQuad);
    }
}

void LPopup::OpenPopup(const std::string& title, const std::string& content, bool isClose) {
    // Empty labels keep both buttons hidden, and the empty action means that closing reports to
    // nobody.
    OpenPopup(title, content, "", "", {}, isClose);
}

void LPopup::OpenPopup(const std::string& title, const std::string& content, std::function<void(bool)> action,
                       bool isClose) {
    OpenPopup(title, content, "OK", "", std::move(action), isClose);
}

void LPopup::OpenPopup(const std::string& title, const std::string& content, const std::string& strBtOk,
                       const std::string& strBtCancel, std::function<void(bool)> action, bool isClose) {
    NxLayerController* controller = NxLayerController::Instance();
    if (!controller) return;
    // Only the untranslated content is compared. A request with the same content but another
    // title, labels or action is dropped whole, and its action is not called.
    if (LPopup* open = controller->GetLayer<LPopup>(); open && open->content == content) return;
    if (auto* popup = controller->ShowLayer<LPopup>(KEY))
        popup->ShowPopup(title, content, strBtOk, strBtCancel, std::move(action), isClose);
}

void LPopup::ShowPopup(const std::string& title, const std::string& strInfo, const std::string& strBtOK,
                       const std::string& strBtClose, std::function<void(bool)> action, bool isClose) {
    // Replaces the previous request's action, which is why the click listeners work on a copy.
    ResultAction = std::move(action);
    content = strInfo;
    txtContent_->SetText(Ui().Translate(strInfo));
    txtTitle_->SetText("<b>" + Ui().Translate(title) + "</b>");
    bool anyButton = !strBtOK.empty() || !strBtClose.empty();
    // The row is switched as a whole because Layout reads its active flag to decide whether the
    // card needs room for buttons.
    gButtons_->SetActive(anyButton);
    btOk_->SetActive(!strBtOK.empty());
    if (!strBtOK.empty()) btOk_->SetLabel(Ui().Translate(strBtOK));
    btActionCancel_->SetActive(!strBtClose.empty());
    if (!strBtClose.empty()) btActionCancel_->SetLabel(Ui().Translate(strBtClose));
    btCancel_->SetActive(isClose);
    closeClickable_ = isClose;
    static_cast<NxBlocker*>(btCancel2_)->SetClickable(isClose);
    // Must come last: Layout measures the new text and looks at which buttons are active.
    Layout();
}

void LPopup::Layout() {
    // The message decides the card's height; buttons share the row, centred.
    float messageHeight =
        std::clamp(txtContent_->PreferredSize().y + 16, MESSAGE_MIN_HEIGHT, MESSAGE_MAX_HEIGHT);
    txtContent_->SetSize({MESSAGE_WIDTH, messageHeight});
    bool buttons = gButtons_->ActiveSelf();
    // A one-line message at the minimum height gives 96 + 96 + 44 + 96 + 44 = 376 with buttons and
    // 96 + 96 + 44 = 236 without. The clamp on the message caps the card at 1040.
    float height = TOP_SPACE + messageHeight + (buttons ? GAP + BUTTON_HEIGHT + GAP : GAP);
    card_->SetSize({CARD_WIDTH, height});
    // The band rides on the card's top edge.
    titleBand_->SetPosition({0, -10});
    std::vector<NxButton*> shown;
    for (NxButton* b : {btActionCancel_, btOk_})
        if (b->ActiveSelf()) shown.push_back(b);
    float spacing = 40;
    // Two buttons take 2 * 250 + 40 = 540, so their centres fall at -145 and 145, with
    // action-cancel on the left; a single button lands at 0. The empty case is tested apart
    // because size() is unsigned and 0 - 1 would wrap to a huge number.
    float total = float(shown.size()) * BUTTON_WIDTH + float(shown.empty() ? 0 : shown.size() - 1) * spacing;
    float x = -total / 2 + BUTTON_WIDTH / 2;
    for (NxButton* b : shown) {
        b->SetPosition({x, 0});
        x += BUTTON_WIDTH + spacing;
    }
}

void LPopup::HideLayer() {
    NxLayer::HideLayer();
    // Clears what ShowPopup switched on, so the next message starts from the same state as a new
    // popup.
    gButtons_->SetActive(false);
    btOk_->SetActive(false);
    btActionCancel_->SetActive(false);
    btCancel_->SetActive(false);
    closeClickable_ = false;
    static_cast<NxBlocker*>(btCancel2_)->SetClickable(false);
}

bool LPopup::OnBackKey() {
    if (closeClickable_)
        BtCancelClickListener();
    else if (btActionCancel_->ActiveInHierarchy() && btActionCancel_->Interactable())
        BtActionCancelClickListener();
    // The key counts as handled even when nothing was closed, so a popup that must be answered
    // keeps it.
    return true;
}

bool LPopup::OnSubmitKey() {
    if (!btOk_->ActiveInHierarchy() || !btOk_->Interactable()) return false;
    // Click() leads to BtOkClickListener through the listener connected in the constructor, the
    // same one a tap uses.
    btOk_->Click();
    return true;
}

void LPopup::BtOkClickListener() {
    // Copied and called only after Close(), because the callback may open another popup, and
    // ShowPopup would then overwrite ResultAction while it is still running.
    auto result = ResultAction;
    Close();
    if (result) result(true);
    Ui().PlaySound("done");
}

void LPopup::BtActionCancelClickListener() {
    auto result = ResultAction;
    Close();
    if (result) result(false);
    Ui().PlaySound("buttonclick_1");
}

void LPopup::BtCancelClickListener() {
    // The close button, the backdrop and the back key all end up here, so this one test covers
    // them all.
    if (!closeClickable_) return;
    auto result = ResultAction;
    // Read before Close(), since HideLayer switches this button off and the answer would then be
    // false every time. With the button on screen, a dismissal is not taken as a "no" and reports
    // nothing.
    bool cancelShown = btActionCancel_->ActiveSelf();
    Close();
    if (!cancelShown && result) result(false);
    Ui().PlaySound("buttonclick_1");
}

}  // namespace NxSdk
