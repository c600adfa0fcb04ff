#pragma once

#include <string>

#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

// The rules popup (layer "LRule"): a title on a lacquer band and a text of rules on a paper
// card, closed by its back button or a tap on the dimmed screen around it.
class LRule : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LRule";
    static constexpr float CARD_WIDTH = 660;
    static constexpr float TEXT_WIDTH = 580;
    static constexpr float TEXT_MAX_HEIGHT = 900;

    explicit LRule(NxSdk::NxUiContext& ui);

    // Title "RULE", text the translation of `key`.
    static LRule* ShowRuleTranslated(const std::string& key);
    // Text `info` as it is, title the translation of `title`.
    static LRule* ShowRule(const std::string& info, const std::string& title);
    static void CloseRule();

    void SetRule(const std::string& info, const std::string& title);
    void BtBackClickListener();

    NxSdk::NxText* txtTitle = nullptr;
    NxSdk::NxText* txtInfo = nullptr;
    NxSdk::NxButton* btBack = nullptr;

private:
    NxSdk::NxPanel* card_ = nullptr;
    vx::Connection backClick_, dimClick_;
};

}  // namespace vexaquz
