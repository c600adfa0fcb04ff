#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/DShopItem.h"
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

private:
    NxSdk::NxUiContext& ui_;
};

}  // namespace vexaquz
