/*
 * Builds popup pieces by adding child nodes to a parent the caller supplies, then hands back a
 * reference to the new piece for further styling. A popup starts with AddCard, whose result is the
 * parent for AddTitle and AddCloseButton; AddText and AddButton accept any node. Nothing is kept
 * here between calls.
 */
#include "shell/DialogParts.h"

#include "assets/NxLocalizedText.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz::DialogParts {

namespace T = NxSdk::NxTheme;

NxSdk::NxPanel& AddCard(vx::Node& content, vx::Vec2 size) {
    auto& dim = content.Add<vx::ImageNode>("dim");
    dim.SetStretch(true);
    dim.SetTint(T::DIM);
    dim.SetInputEnabled(true);
    auto& card = content.Add<NxSdk::NxPanel>("card", T::Card());
    card.SetSize(size);
    card.SetInputEnabled(true);
    return card;
}

NxSdk::NxText& AddTitle(NxSdk::NxPanel& card, const std::string& key, float width) {
    auto& band = card.Add<NxSdk::NxPanel>("band", T::TitleBand());
    band.SetAnchor({0.5F, 0});
    band.SetSize({width, 78});
    band.SetPosition({0, -8});
    auto& title = AddText(band, "txtTitle", key, T::TEXT_TITLE, T::GOLD_LIGHT);
    title.SetStretch(true, {16, 0, 16, 0});
    title.SetOutline(T::RED_DARK, 3);
    return title;
}

NxSdk::NxButton& AddCloseButton(NxSdk::NxUiContext& ui, NxSdk::NxPanel& card, const std::string& name) {
    auto& close = card.Add<NxSdk::NxButton>(ui, name);
    // 34 is half of the 68 side set below, so the two change together if the button is to stay
    // round.
    close.SetPanelStyle(T::Round(T::RED, T::GOLD, 34));
    close.SetAnchor({1, 0});
    close.SetSize({68, 68});
    close.SetPosition({-18, 18});
    close.SetLabel("✕");
    close.Label().SetColor(T::GOLD_LIGHT);
    return close;
}

NxSdk::NxText& AddText(vx::Node& parent, const std::string& name, const std::string& key, float size,
                       vx::Color color) {
    auto& t = NxSdk::NxText::AddCentered(parent, name, size, color);
    // With an empty key no NxLocalizedText is attached, which leaves the text to the caller
    // through the returned reference.
    if (!key.empty()) t.Add<NxSdk::NxLocalizedText>(key);
    return t;
}

NxSdk::NxButton& AddButton(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                           const std::string& key, const NxSdk::NxPanelStyle& style, vx::Vec2 size) {
    auto& b = parent.Add<NxSdk::NxButton>(ui, name);
    b.SetPanelStyle(style);
    b.SetSize(size);
    // The component is added whatever the key is, unlike in AddText.
    b.Label().Add<NxSdk::NxLocalizedText>(key);
    return b;
}

}  // namespace vexaquz::DialogParts
