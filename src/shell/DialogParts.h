#pragma once

#include <string>

#include "runtime/Math.h"
#include "ui_kit/NxPanelStyle.h"

namespace vx {
class Node;
}

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

// The parts every popup of the game is built from, so that they read as one: a dimmed backdrop
// that takes the taps under a paper card, the red title band on the card's top edge, the round
// close button (btClose), translated texts and kit buttons with translated labels.
namespace DialogParts {

inline constexpr float BUTTON_H = 92;

// The backdrop and the card (centred in `content`).
NxSdk::NxPanel& AddCard(vx::Node& content, vx::Vec2 size);
// The title band; its text follows the language.
NxSdk::NxText& AddTitle(NxSdk::NxPanel& card, const std::string& key, float width = 400);
// The close button in the card's top right corner (named btClose unless a screen's own name is
// given).
NxSdk::NxButton& AddCloseButton(NxSdk::NxUiContext& ui, NxSdk::NxPanel& card,
                                const std::string& name = "btClose");
// A centred text, translated when `key` is set.
NxSdk::NxText& AddText(vx::Node& parent, const std::string& name, const std::string& key, float size,
                       vx::Color color);
// A kit button with a translated label.
NxSdk::NxButton& AddButton(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                           const std::string& key, const NxSdk::NxPanelStyle& style, vx::Vec2 size);

}  // namespace DialogParts

}  // namespace vexaquz
