#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/DShopItem.h"
#include "common/NxPicture.h"
#include "runtime/Math.h"
#include "ui_kit/NxButton.h"

namespace vx {
class ImageNode;
}
namespace NxSdk {
class NxPanel;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class TabLShopOther;

// One item tile of the shop's item tabs (and the duration popup's picture of the item): the
// item's picture, its translated name, its first price, the discount or hot badge and the owned
// mark. The tile keeps a copy of its catalogue entry, so a catalogue replaced under it leaves
// nothing dangling.
class UITabShopOtherItem : public NxSdk::NxButton {
public:
    static constexpr float WIDTH = 216;
    static constexpr float HEIGHT = 290;

    explicit UITabShopOtherItem(NxSdk::NxUiContext& ui, std::string name = "UITabShopOtherItem");

    // Fills the tile; `withPrice` shows the price text and the owned mark (the item tab).
    void LoadItem(const DShopItem& item, bool withPrice);
    // The badges for option `index` (the duration popup's selection).
    void ShowSaleOff(float saleOff);
    // The owned mark from the bag as it is now.
    void RefreshOwned();
    bool IsOwned() const;

    vx::ImageNode* imgIcon = nullptr;
    NxSdk::NxText* txtName = nullptr;
    NxSdk::NxText* txtPrice = nullptr;
    NxSdk::NxText* txtSaleOff = nullptr;
    vx::Node* goSaleOff = nullptr;
    vx::Node* goHot = nullptr;
    vx::Node* goBuyed = nullptr;
    std::vector<float> prices;
    std::vector<std::int32_t> times;
    DShopItem dItem;
    TabLShopOther* uiTab = nullptr;

    // The name key of an entry ("5_Shops/BOARD_WOOD"); empty for other product types.
    static std::string NameKey(const DShopItem& item);
    static std::string NameKey(int productType, std::string_view imgId);
    // The translated name of an item, or `fallback` when it has none.
    static std::string ItemName(int productType, std::string_view imgId, const std::string& fallback);
    // The catalogue picture of an item of a cosmetic type (boards, avatars, borders, backgrounds).
    static NxSdk::NxSprite Picture(int productType, std::string_view imgId);
    // Borders are drawn at the second icon size, the rest at the first.
    static vx::Vec2 IconSize(int productType);

    // The tile's face, shared with the bag's tiles: the paper card, the dark well with the
    // picture and the name under it.
    struct Face {
        vx::ImageNode* icon = nullptr;
        NxSdk::NxText* name = nullptr;
    };
    static Face BuildFace(NxSdk::NxButton& tile);
    // The green tick in a tile's top right corner (owned, in use), hidden.
    static vx::Node& AddCheckMark(vx::Node& tile, const std::string& name);

private:
    NxSdk::NxUiContext& ui_;
};

}  // namespace vexaquz
