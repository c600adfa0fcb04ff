/*
 * Shows a block of rules text in a popup card that grows with the text. The constructor builds the
 * dim, the card and its parts once with provisional sizes; SetRule then fills in the title and
 * text and fits the card around them. The static show functions open the layer by key through the
 * layer controller and call SetRule on the layer they get back.
 */
#include "menu/LRule.h"

#include <algorithm>

#include "ui_kit/NxBlocker.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

namespace {
// Used twice: as the text's offset from the card's top and as part of the card's height in
// SetRule, so both follow one change.
constexpr float TOP_SPACE = 104;
constexpr float BOTTOM_SPACE = 48;
}  // namespace

LRule::LRule(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Middle;
    layerAnimType = AnimType::Popup;

    auto& dim = Add<NxSdk::NxBlocker>("goDim");
    dim.SetStretch(true);
    dim.SetTint(T::DIM);
    dim.SetClickable(true);
    dimClick_ = dim.onClick.Connect([this] { BtBackClickListener(); });

    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    auto& card = content.Add<NxSdk::NxPanel>("card", T::Card());
    // This height holds only until SetRule computes the real one.
    card.SetSize({CARD_WIDTH, 400});
    card.SetInputEnabled(true);  // a tap on the card is not a tap on the dim
    card_ = &card;

    auto& band = card.Add<NxSdk::NxPanel>("band", T::TitleBand());
    band.SetAnchor({0.5F, 0});
    band.SetSize({420, 86});
    band.SetPosition({0, -10});
    auto& title = band.Add<NxSdk::NxText>("txtTitle");
    title.SetStretch(true, {16, 0, 16, 4});
    title.SetAlign(vx::TextAlign::Center);
    title.SetVAlign(vx::TextVAlign::Middle);
    title.SetFontSize(T::TEXT_TITLE);
    title.SetColor(T::GOLD_LIGHT);
    title.SetShadow({70, 10, 5, 200}, {0, 3});
    title.SetRichText(false);
    txtTitle = &title;

    auto& info = card.Add<NxSdk::NxText>("txtInfo");
    info.SetAnchor({0.5F, 0});
    info.SetPivot({0.5F, 0});
    info.SetPosition({0, TOP_SPACE});
    info.SetSize({TEXT_WIDTH, 200});
    info.SetWrap(true);
    info.SetAlign(vx::TextAlign::Left);
    info.SetVAlign(vx::TextVAlign::Top);
    info.SetFontSize(T::TEXT_BODY - 2);
    info.SetLineSpacing(1.2F);
    info.SetColor(T::INK);
    txtInfo = &info;

    auto& back = card.Add<NxSdk::NxButton>(ui, "btBack");
    NxSdk::NxPanelStyle style = T::Button(vx::Color::Hex(0xD9493A), T::RED_DARK, T::GOLD_LIGHT);
    style.radius = 36;
    back.SetPanelStyle(style);
    back.SetAnchor({1, 0});
    back.SetSize({T::TOUCH_MIN, T::TOUCH_MIN});
    back.SetPosition({-56, 52});
    back.SetLabel("\u2715");
    back.Label().SetFontSize(34);
    btBack = &back;
    backClick_ = back.AddClickListener([this] { BtBackClickListener(); });
}

LRule* LRule::ShowRuleTranslated(const std::string& key) {
    auto* controller = NxSdk::NxLayerController::Instance();
    auto* rule = controller ? controller->ShowLayer<LRule>(KEY) : nullptr;
    // With no controller, or no layer from it, nothing is filled in and the caller gets null.
    if (rule) rule->SetRule(rule->Ui().Translate(key), "RULE");
    return rule;
}

LRule* LRule::ShowRule(const std::string& info, const std::string& title) {
    auto* controller = NxSdk::NxLayerController::Instance();
    auto* rule = controller ? controller->ShowLayer<LRule>(KEY) : nullptr;
    if (rule) rule->SetRule(info, title);
    return rule;
}

void LRule::CloseRule() {
    if (auto* controller = NxSdk::NxLayerController::Instance()) controller->HideLayer(KEY);
}

void LRule::SetRule(const std::string& info, const std::string& title) {
    txtTitle->SetText(Ui().Translate(title));
    txtInfo->SetText(info);
    // The text decides the card's height, up to most of the screen.
    const float height = std::clamp(txtInfo->PreferredSize().y + 12, 120.0F, TEXT_MAX_HEIGHT);
    // The measured height needs the new text, so SetText comes first. A preferred height of 300
    // gives 312 for the text and 104 + 312 + 48 = 464 for the card; one of 50 is raised to 120,
    // and anything above 888 stops at 900, a card of 1052.
    txtInfo->SetSize({TEXT_WIDTH, height});
    card_->SetSize({CARD_WIDTH, TOP_SPACE + height + BOTTOM_SPACE});
}

void LRule::BtBackClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

}  // namespace vexaquz
