#pragma once

#include <string>

#include "runtime/Math.h"
#include "shell/DialogParts.h"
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

class UIAccountField;

// The building blocks the account screens share, so that the sign-in screen, the two account
// popups, the link screen and the name change read as one: a dimmed backdrop with a paper card
// under a red title band, the round close button, text fields with their labels, kit buttons
// with translated labels, the tick boxes and the page tabs.
namespace AccountWidgets {

inline constexpr float CARD_W = 640;
inline constexpr float FIELD_W = 540;
inline constexpr float BUTTON_H = DialogParts::BUTTON_H;

// The backdrop and card, title band, close button (btClose), texts and buttons every popup of
// the game is made of.
using DialogParts::AddButton;
using DialogParts::AddCard;
using DialogParts::AddCloseButton;
using DialogParts::AddText;
using DialogParts::AddTitle;

// A labelled field at `y` (top of the label) on the card's centre line.
UIAccountField& AddField(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                         const std::string& labelKey, float y, bool password = false);
// A tick box and its translated text, as one button; SetTick shows the state.
NxSdk::NxButton& AddTick(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                         const std::string& key, float width);
void SetTick(NxSdk::NxButton& tick, bool on);
// A text button drawn as an underlined link.
NxSdk::NxButton& AddLink(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                         const std::string& key, float width);
// The look of a page tab, chosen or not.
void SetTabChosen(NxSdk::NxButton& tab, bool chosen);

}  // namespace AccountWidgets

}  // namespace vexaquz
