#pragma once

#include <string>

#include "backend/DShopItem.h"
#include "runtime/Signal.h"
#include "ui_kit/NxButton.h"

namespace vx {
class ImageNode;
}
namespace NxSdk {
class NxText;
}

namespace vexaquz {

// What a package tile hands a tap to: the shop's gold tab or the package screen.
class PuzzlePackageOwner {
public:
    virtual void PackItemSelect(class UIPuzzlePackageItem& tile) = 0;

protected:
    PuzzlePackageOwner() = default;
    virtual ~PuzzlePackageOwner() = default;
};

// A puzzle package tile (energy, hints and undos bought with gold), fixed in the screen that
// shows it and naming its package by the image id of its shop item. It copies its catalogue entry
// when it loads, so a newer catalogue never leaves it pointing at a freed one.
class UIPuzzlePackageItem : public NxSdk::NxButton {
public:
    static constexpr float WIDTH = 216;
    static constexpr float HEIGHT = 300;

    UIPuzzlePackageItem(NxSdk::NxUiContext& ui, std::string packName, bool allowLoadNumber);

    // Binds the tile to its owner and fills it; false (tile hidden) when the catalogue has no
    // such package.
    bool LoadPackage(PuzzlePackageOwner* owner);
    void Unbind() { owner_ = nullptr; }
    PuzzlePackageOwner* Owner() const { return owner_; }
    bool HasItem() const { return hasItem_; }

    // "x" + the count of the first entry of a reward list; empty when unreadable or not above 0.
    static std::string RewardCountText(std::string_view note);

    std::string packName;
    bool allowLoadNumber = false;
    vx::ImageNode* imgIcon = nullptr;
    NxSdk::NxText* txtName = nullptr;
    NxSdk::NxText* txtReward = nullptr;
    NxSdk::NxText* txtPrice = nullptr;
    vx::Node* goBtBuy = nullptr;
    DShopItem dItem;
    float price = 0;

private:
    PuzzlePackageOwner* owner_ = nullptr;
    bool hasItem_ = false;
    vx::Connection click_;
};

}  // namespace vexaquz
