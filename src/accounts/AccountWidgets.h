#pragma once

#include <string>

#include "runtime/Math.h"
#include "runtime/Signal.h"
#include "shell/DialogParts.h"
#include "ui_kit/NxPanelStyle.h"

namespace vx {
class Node;
}

namespace NxSdk {
class NxButton;
class NxLayer;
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

// Makes `layer` an account popup: centred, popping in, its content (gContentAll) holding a card
// CARD_W wide under the title band, with the close button (btClose) that closes the layer; its
// click is kept in `close`.
NxSdk::NxPanel& AddPopupCard(NxSdk::NxLayer& layer, float cardHeight, const std::string& titleKey,
                             float titleWidth, vx::Connection& close);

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

// The sign-in and sign-up page tabs (btTabSignin, btTabSignup) side by side under the title band.
struct SigninTabs {
    NxSdk::NxButton* signin = nullptr;
    NxSdk::NxButton* signup = nullptr;
};
SigninTabs AddSigninTabs(NxSdk::NxUiContext& ui, vx::Node& card);

// The sign-in form both account popups open on: the user name and password fields
// (inputUsername, inputPassword) from `y`, and at `rowY` the remember tick (tgRemember) beside
// the forgotten-password link (btForgot).
struct SigninFields {
    UIAccountField* username = nullptr;
    UIAccountField* password = nullptr;
    NxSdk::NxButton* remember = nullptr;
    NxSdk::NxButton* forgot = nullptr;
};
SigninFields AddSigninFields(NxSdk::NxUiContext& ui, vx::Node& page, float y, float rowY);
// The remember tick tapped: flips the stored choice, saves it and shows it.
void ToggleRemember(NxSdk::NxButton& tick);

}  // namespace AccountWidgets

}  // namespace vexaquz
