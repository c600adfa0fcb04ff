#include "accounts/AccountWidgets.h"

#include "accounts/UIAccountField.h"
#include "assets/NxLocalizedText.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz::AccountWidgets {

namespace T = NxSdk::NxTheme;

namespace {
constexpr float LABEL_H = 40;
constexpr vx::Color CLEAR{255, 255, 255, 0};

NxSdk::NxPanelStyle TabStyle(bool chosen) {
    return chosen ? T::ButtonPrimary() : T::Button(T::PAPER_DARK, vx::Color::Hex(0xD9BC86), T::GOLD_DARK);
}
}  // namespace

UIAccountField& AddField(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                         const std::string& labelKey, float y, bool password) {
    auto& label = AddText(parent, name + "Label", labelKey, T::TEXT_SMALL, T::INK_SOFT);
    label.SetAlign(vx::TextAlign::Left);
    label.SetAnchor({0.5F, 0});
    label.SetPivot({0.5F, 0});
    label.SetSize({FIELD_W, LABEL_H});
    label.SetPosition({0, y});
    auto& field = parent.Add<UIAccountField>(ui, name, labelKey, password);
    field.SetAnchor({0.5F, 0});
    field.SetPivot({0.5F, 0});
    field.SetSize({FIELD_W, UIAccountField::HEIGHT});
    field.SetPosition({0, y + LABEL_H});
    return field;
}

NxSdk::NxButton& AddTick(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                         const std::string& key, float width) {
    auto& b = parent.Add<NxSdk::NxButton>(ui, name);
    b.SetSize({width, 60});
    b.SetPivot({0.5F, 0});
    b.SetTint(CLEAR);  // only the box and the words draw
    b.SetPressScale(0.98F);
    auto& box = b.Add<NxSdk::NxPanel>("box", T::Round(T::CREAM, T::GOLD_DARK, 10));
    box.SetAnchor({0, 0.5F});
    box.SetPivot({0, 0.5F});
    box.SetSize({46, 46});
    auto& check = AddText(box, "check", "", 34, T::RED_DARK);
    check.SetStretch(true);
    check.SetText("<b>✓</b>");
    auto& text = AddText(b, "text", key, T::TEXT_SMALL, T::INK);
    text.SetAlign(vx::TextAlign::Left);
    text.SetStretch(true, {62, 0, 0, 0});
    return b;
}

void SetTick(NxSdk::NxButton& tick, bool on) {
    if (vx::Node* check = tick.Find("box/check")) check->SetActive(on);
}

NxSdk::NxButton& AddLink(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                         const std::string& key, float width) {
    auto& b = parent.Add<NxSdk::NxButton>(ui, name);
    b.SetSize({width, 60});
    b.SetPivot({0.5F, 0});
    b.SetTint(CLEAR);
    b.SetPressScale(0.98F);
    auto& text = AddText(b, "text", key, T::TEXT_SMALL, T::SKY_DARK);
    text.SetStretch(true);
    // The rule under the words marks it as a link.
    auto& rule = b.Add<vx::ImageNode>("rule");
    rule.SetAnchor({0.5F, 1});
    rule.SetSize({width * 0.6F, 2});
    rule.SetPosition({0, -8});
    rule.SetTint(T::SKY_DARK);
    return b;
}

void SetTabChosen(NxSdk::NxButton& tab, bool chosen) {
    tab.SetPanelStyle(TabStyle(chosen));
    tab.Label().SetColor(chosen ? T::CREAM : T::INK);
    tab.Label().ClearShadow();
}

}  // namespace vexaquz::AccountWidgets
