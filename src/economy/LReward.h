#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/DPaymentDone.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxScrollView;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class UILRewardItem;

// The reward popup (layer "LReward"): a title ("Receive items" unless the caller names one) over
// the granted rewards in tiles, four to a row. The card is narrow for a few rewards and grows in
// height with the number of rows; more rows than fit scroll. Opening plays "level_up".
class LReward : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LReward";
    static constexpr int PER_ROW = 4;
    static constexpr float GAP = 14;
    static constexpr float FULL_WIDTH = 4 * 156 + 3 * GAP;  // four tiles
    static constexpr float CHROME_H = 300;                  // title band, margins and the button

    explicit LReward(NxSdk::NxUiContext& ui);

    void Init(const std::vector<DRewardItem>& rewards, const std::string& title);
    void BtCloseClickListener();

    const std::vector<UILRewardItem*>& Items() const { return uiItems; }
    // Tiles shown by the last Init.
    size_t ShownCount() const { return shown_; }

    NxSdk::NxText* txtTitle = nullptr;
    std::function<std::unique_ptr<UILRewardItem>()> goItemTemplate;
    vx::Node* goItemContent = nullptr;
    vx::Node* transContent = nullptr;
    // Ascending tile-count thresholds and one content height per threshold; fewer rewards than
    // the first threshold make the content contentSizeWidth wide.
    std::vector<size_t> numberItems{PER_ROW, 2 * PER_ROW, 3 * PER_ROW};
    std::vector<float> contentSizeHeights{216, 432, 648};
    float contentSizeWidth = 3 * 156 + 2 * GAP;
    std::vector<UILRewardItem*> uiItems;
    NxSdk::NxButton* btClose = nullptr;
    NxSdk::NxButton* btOk = nullptr;

    // The content area's size for a number of rewards, as Init sets it.
    vx::Vec2 ContentSizeFor(size_t count) const;

private:
    void Layout(size_t count);

    NxSdk::NxPanel* card_ = nullptr;
    NxSdk::NxScrollView* scroll_ = nullptr;
    float fullWidth_ = FULL_WIDTH;  // the content width the popup was assembled with
    size_t shown_ = 0;
    vx::Connection closeClick_, okClick_;
};

}  // namespace vexaquz
