#pragma once

#include <vector>

#include "backend/DLevelUpReward.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

class UILRewardItem;

// One row of the level gifts: "Level gift N", the gift in up to three tiles, and either the
// claimed mark, the claim and double-claim buttons (level reached, not claimed) or nothing (level
// not reached yet, the row dimmed).
class UILLevelGiftItem : public vx::Node {
public:
    static constexpr float WIDTH = 700;
    static constexpr float HEIGHT = 290;
    static constexpr int TILE_COUNT = 3;
    static constexpr float TILE_SCALE = 0.85F;

    explicit UILLevelGiftItem(NxSdk::NxUiContext& ui);

    // Shows the entry for a player at `playerLevel`.
    void LoadItem(const DLevelUpRewardItem& item, int playerLevel);
    void SetButtons(int playerLevel);

    std::vector<UILRewardItem*> uiRewards;
    NxSdk::NxButton* goReceive = nullptr;
    NxSdk::NxButton* goReceiveX2 = nullptr;
    vx::Node* goReceived = nullptr;
    NxSdk::NxText* txtTitle = nullptr;
    NxSdk::NxPanel* imgBg = nullptr;
    vx::Color cBlack{150, 140, 130, 255};
    DLevelUpRewardItem dItem;

    vx::Signal<const DLevelUpRewardItem&> onReceive;
    vx::Signal<const DLevelUpRewardItem&> onReceiveX2;

private:
    vx::Connection receiveClick_, x2Click_;
};

}  // namespace vexaquz
