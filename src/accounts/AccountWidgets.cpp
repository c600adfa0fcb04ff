/*
 * Builds the shared parts of the account screens from kit nodes. The functions keep no state of
 * their own: they add nodes to the parent they are given and return them for the caller to place
 * or wire up. Larger groups are made of smaller ones, as AddSigninFields combines AddField,
 * AddTick and AddLink. Form positions count from the top centre of the parent, with y growing
 * downwards. ToggleRemember alone touches the stored settings.
 */
#include "accounts/AccountWidgets.h"

#include "accounts/UIAccountField.h"
#include "assets/NxLocalizedText.h"
#include "backend/DatabaseManager.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayer.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz::AccountWidgets {

namespace T = NxSdk::NxTheme;

namespace {
constexpr float LABEL_H = 40;
constexpr float TAB_Y = 96;
constexpr vx::Color CLEAR{255, 255, 255, 0};

NxSdk::NxPanelStyle TabStyle(bool chosen) {
    return chosen ? T::ButtonPrimary() : T::Button(T::PAPER_DARK, vx::Color::Hex(0xD9BC86), T::GOLD_DARK);
}
}  // namespace

NxSdk::NxPanel& AddPopupCard(NxSdk::NxLayer& layer, float cardHeight, const std::string& titleKey,
                             float titleWidth, vx::Connection& close) {
    layer.position = NxSdk::NxLayer::Position::Middle;
    layer.layerAnimType = NxSdk::NxLayer::AnimType::Popup;
    auto& content = layer.Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    layer.gContentAll = &content;
    NxSdk::NxPanel& card = AddCard(content, {CARD_W, cardHeight});
    AddTitle(card, titleKey, titleWidth);
    // The click handler refers to the layer, so it must not run once the layer is gone; the
    // connection goes to the caller, who can cut it.
    close = AddCloseButton(layer.Ui(), card).AddClickListener([&layer] {
        layer.Ui().PlaySound("buttonclick_1");
        layer.Close();
    });
    return card;
}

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
    // The field starts where the label ends: with y at 100 the label covers 100 to 140 and the
    // field begins at 140.
    field.SetPosition({0, y + LABEL_H});
    return field;
}

NxSdk::NxButton& AddTick(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                         const std::string& key, float width) {
    auto& b = parent.Add<NxSdk::NxButton>(ui, name);
    b.SetSize({width, 60});
    // Only the pivot is set here; the caller still has to give the anchor and position, as
    // AddSigninFields does.
    b.SetPivot({0.5F, 0});
    b.SetTint(CLEAR);  // only the box and the words draw
    b.SetPressScale(0.98F);
    auto& box = b.Add<NxSdk::NxPanel>("box", T::Round(T::CREAM, T::GOLD_DARK, 10));
    box.SetAnchor({0, 0.5F});
    box.SetPivot({0, 0.5F});
    box.SetSize({46, 46});
    auto& check = AddText(box, "check", "", 34, T::RED_DARK);
    check.SetStretch(true);
    // The mark is set as literal text, not passed as a key, because it is not to be translated.
    check.SetText("<b>✓</b>");
    auto& text = AddText(b, "text", key, T::TEXT_SMALL, T::INK);
    text.SetAlign(vx::TextAlign::Left);
    // The left inset of 62 clears the 46 wide box and leaves a gap of 16 before the words.
    text.SetStretch(true, {62, 0, 0, 0});
    return b;
}

void SetTick(NxSdk::NxButton& tick, bool on) {
    // The path must match the node names given in AddTick; a button without such a node is left
    // unchanged.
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
    // The rule hangs from the bottom edge and is moved up by 8; for a link 230 wide it is 138
    // wide.
    rule.SetPosition({0, -8});
    rule.SetTint(T::SKY_DARK);
    return b;
}

void SetTabChosen(NxSdk::NxButton& tab, bool chosen) {
    tab.SetPanelStyle(TabStyle(chosen));
    tab.Label().SetColor(chosen ? T::CREAM : T::INK);
    tab.Label().ClearShadow();
}

// Both tabs start in the same primary style, so the caller must run SetTabChosen on each to show
// which page is open. Their centres lie 272 apart and each is 260 wide, which leaves a gap of 12.
SigninTabs AddSigninTabs(NxSdk::NxUiContext& ui, vx::Node& card) {
    const vx::Vec2 size{260, 76};
    SigninTabs tabs;
    tabs.signin = &AddButton(ui, card, "btTabSignin", "SIGNIN", T::ButtonPrimary(), size);
    tabs.signin->SetAnchor({0.5F, 0});
    tabs.signin->SetPosition({-136, TAB_Y});
    tabs.signup = &AddButton(ui, card, "btTabSignup", "SIGNUP", T::ButtonPrimary(), size);
    tabs.signup->SetAnchor({0.5F, 0});
    tabs.signup->SetPosition({136, TAB_Y});
    return tabs;
}

SigninFields AddSigninFields(NxSdk::NxUiContext& ui, vx::Node& page, float y, float rowY) {
    SigninFields f;
    f.username = &AddField(ui, page, "inputUsername", "USERNAME", y);
    f.password = &AddField(ui, page, "inputPassword", "PASSWORD", y + 140, true);
    f.remember = &AddTick(ui, page, "tgRemember", "REMEMBER_PASSWORD", 300);
    f.remember->SetAnchor({0.5F, 0});
    // The tick covers -270 to 30 and the link below 40 to 270, so together they span the 540 of
    // FIELD_W; widening either one means moving the other.
    f.remember->SetPosition({-120, rowY});
    f.forgot = &AddLink(ui, page, "btForgot", "FORGOT_PASS", 230);
    f.forgot->SetAnchor({0.5F, 0});
    f.forgot->SetPosition({155, rowY});
    return f;
}

void ToggleRemember(NxSdk::NxButton& tick) {
    DatabaseManager* store = DatabaseManager::Instance();
    if (!store) return;
    store->_setting.savePasswordOn = !store->_setting.savePasswordOn;
    // The tick is drawn from the stored value, not from its own last look, so the two cannot drift
    // apart here.
    SetTick(tick, store->_setting.savePasswordOn);
    store->SaveLocalData();
}

}  // namespace vexaquz::AccountWidgets
