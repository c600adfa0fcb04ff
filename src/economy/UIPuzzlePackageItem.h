#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backend/DShopItem.h"
#include "runtime/Signal.h"
#include "ui_kit/NxPanel.h"

namespace NxSdk {
class NxButton;
class NxText;
class NxUiContext;
}  // namespace NxSdk
namespace vx {
class ImageNode;
}

namespace vexaquz {

// One package tile (the package screen, the shop's package tab): the package's picture, name,
// the count of its first reward and its price in gold, with a buy button. The tile names its
// package by the shop item's image id; a package the catalogue does not hold shows no buy
// button, and the shop item is looked up again when bought (the catalogue can change between).
class UIPuzzlePackageItem : public NxSdk::NxPanel {
public:
    static constexpr float WIDTH = 300;
    static constexpr float HEIGHT = 400;

    UIPuzzlePackageItem(NxSdk::NxUiContext& ui, std::string packName, bool allowLoadNumber,
                        std::string name = "UIPuzzlePackageItem");

    // The count after the first hyphen of the note's first entry ("101-5,102-2" gives 5); 0 when
    // there is none or it cannot be read.
    static int RewardCount(const std::string& note);
    // "x5", or empty for a count of 0.
    static std::string RewardText(const std::string& note);

    // Binds the tile to its owner (called with the tile when bought) and fills it from the
    // catalogue.
    void LoadPackage(std::function<void(UIPuzzlePackageItem&)> owner);
    // The package's shop item as the catalogue holds it now, null when it holds none.
    DShopItem* FindShopItem() const;
    bool CanBuy() const { return dItem.has_value(); }

    std::string packName;
    bool allowLoadNumber = true;
    vx::ImageNode* imgIcon = nullptr;
    NxSdk::NxText* txtName = nullptr;
    NxSdk::NxText* txtReward = nullptr;
    NxSdk::NxText* txtPrice = nullptr;
    NxSdk::NxButton* goBtBuy = nullptr;
    std::optional<DShopItem> dItem;  // the shop item as the tile was filled
    float price = 0;

private:
    void Tapped();

    NxSdk::NxUiContext& ui_;
    std::function<void(UIPuzzlePackageItem&)> owner_;
    vx::Connection buyClick_;
};

}  // namespace vexaquz
