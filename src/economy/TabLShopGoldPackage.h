#pragma once

#include <array>
#include <vector>

#include "economy/UIPuzzlePackageItem.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz {

class UITabGoldPackageItem;

// The shop's gold tab: the free gold and free energy gifts (each claimed with a video when one
// is offered, else at once) over the puzzle packages bought with gold.
class TabLShopGoldPackage : public vx::Node, public PuzzlePackageOwner {
public:
    static constexpr const char* VIDEO_FREE_GOLD = "freegold";
    static constexpr const char* VIDEO_FREE_HEART = "freeheart";
    static constexpr const char* GOLD_PICTURE = "gold3";

    explicit TabLShopGoldPackage(NxSdk::NxUiContext& ui);

    void Init();
    void Close();
    bool IsOpen() const { return open_; }
    // The timers of the store against its server time, the gift looks from the video offer.
    void LoadFree();
    void BtFreeGoldClickListener();
    void BtFreeHeartClickListener();
    void PackItemSelect(UIPuzzlePackageItem& tile) override;

    UITabGoldPackageItem* uiGoldFree = nullptr;
    UITabGoldPackageItem* uiHeartFree = nullptr;
    std::vector<UIPuzzlePackageItem*> uiPacks;
    // 0 plain gold, 1 plain energy, 2 video gold, 3 video energy.
    std::array<vx::Node*, 4> goFrees{};
    UIPuzzlePackageItem* uiPackSelected = nullptr;

private:
    void Collect(UITabGoldPackageItem& tile, const char* video, bool gold);

    NxSdk::NxUiContext& ui_;
    bool open_ = false;
    std::vector<vx::Connection> clicks_;
};

}  // namespace vexaquz
