#pragma once

#include <string>

#include "backend/DUserInfo.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

// The level-up popup (layer "LLevelUp"), opened when a solve raises the player's level: the old
// and the new level side by side, each with its experience inside the level over what the level
// spans and a bar filled to that share. A level that spans more than MAX_SPAN, or nothing at all
// (the last level of the table), shows "MAX" with an empty bar. Opening plays "level_up".
class LLevelUp : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LLevelUp";
    static constexpr std::int32_t MAX_SPAN = 9999990;

    // One level display.
    struct LevelView {
        NxSdk::NxText* txtCaption = nullptr;
        NxSdk::NxText* txtLevel = nullptr;
        NxSdk::NxText* txtExp = nullptr;
        NxSdk::NxPanel* imgFill = nullptr;
        float fill = 0;  // 0..1, the bar's share
    };

    explicit LLevelUp(NxSdk::NxUiContext& ui);

    void Init(const DUserlevel& levelOld, const DUserlevel& levelNew);
    void BtBackClickListener();

    // What a level display shows: the experience text ("120/500" or "MAX") and the bar's share.
    struct Shown {
        std::string exp;
        float fill = 0;
    };
    static Shown Describe(const DUserlevel& level);

    LevelView uiOld;
    LevelView uiNew;
    NxSdk::NxButton* btBack = nullptr;

private:
    LevelView BuildView(vx::Node& parent, const char* name, float x);
    void Show(LevelView& view, const DUserlevel& level);

    NxSdk::NxText* txtTitle_ = nullptr;
    NxSdk::NxButton* btOk_ = nullptr;
    vx::Connection backClick_, okClick_;
};

}  // namespace vexaquz
