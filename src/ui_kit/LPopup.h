#pragma once

#include <functional>
#include <string>

#include "runtime/ImageNode.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {

class NxButton;
class NxPanel;
class NxText;

// The shared message popup (key "LPopup"): a title band, a message, up to two buttons (OK and
// an action-cancel) and the close controls (the round close button and the dimmed backdrop
// around the card). How the game shows an error, a notice or a yes/no question.
//
// The same message (by its untranslated content) is never stacked twice: opening it while an
// open popup shows it does nothing.
// Results: OK reports true; action-cancel reports false; a close control reports false only
// when no action-cancel button is shown (with one on screen, dismissing reports nothing).
class LPopup : public NxLayer {
public:
    static constexpr const char* KEY = "LPopup";
    static constexpr float CARD_WIDTH = 630;

    explicit LPopup(NxUiContext& ui);

    // No OK and no cancel button; the close controls when isClose.
    static void OpenPopup(const std::string& title, const std::string& content, bool isClose = true);
    // An OK button labelled "OK".
    static void OpenPopup(const std::string& title, const std::string& content,
                          std::function<void(bool)> action, bool isClose);
    // OK labelled strBtOk and action-cancel labelled strBtCancel, each shown when its label is set.
    static void OpenPopup(const std::string& title, const std::string& content, const std::string& strBtOk,
                          const std::string& strBtCancel, std::function<void(bool)> action, bool isClose);

    void ShowPopup(const std::string& title = "NOTIFICATION", const std::string& strInfo = "",
                   const std::string& strBtOK = "", const std::string& strBtClose = "",
                   std::function<void(bool)> action = {}, bool isClose = false);

    // The last shown message, untranslated.
    std::string content;
    std::function<void(bool)> ResultAction;

    // Controls, for screens and tests.
    NxText& Title() const { return *txtTitle_; }
    NxText& Message() const { return *txtContent_; }
    NxButton& BtOk() const { return *btOk_; }
    NxButton& BtActionCancel() const { return *btActionCancel_; }
    NxButton& BtCancel() const { return *btCancel_; }
    vx::Node& BtCancel2() const { return *btCancel2_; }
    vx::Node& ButtonGroup() const { return *gButtons_; }
    bool IsCloseClickable() const { return closeClickable_; }

    void StartLayer() override;
    void HideLayer() override;
    // Esc: the close controls, else action-cancel; a popup with neither must be answered.
    bool OnBackKey() override;
    // Enter: OK when it is shown.
    bool OnSubmitKey() override;

private:
    void BtOkClickListener();
    void BtActionCancelClickListener();
    void BtCancelClickListener();
    void Layout();

    NxPanel* card_ = nullptr;
    NxPanel* titleBand_ = nullptr;
    NxText* txtTitle_ = nullptr;
    NxText* txtContent_ = nullptr;
    vx::Node* gButtons_ = nullptr;
    NxButton* btOk_ = nullptr;
    NxButton* btActionCancel_ = nullptr;
    NxButton* btCancel_ = nullptr;
    vx::Node* btCancel2_ = nullptr;
    bool closeClickable_ = false;
    vx::Connection okClick_, actionCancelClick_, cancelClick_;
};

}  // namespace NxSdk
