#pragma once

#include <string>
#include <vector>

#include "backend/StoreEnums.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz {

class UITabShopOtherItem;

// The shop's item tab, shown for boards, avatars, borders and backgrounds in turn: one tile per
// catalogue entry of the type, in catalogue order, three to a row, and placeholder boxes so that
// a short list still fills a row. Tiles are made as needed and reused.
class TabLShopOther : public vx::Node {
public:
    static constexpr int PER_ROW = 3;
    static constexpr float GAP = 18;

    explicit TabLShopOther(NxSdk::NxUiContext& ui);

    void Init(ProductType shopType);
    void Close();
    // A tile tapped: nothing for an owned one, else the duration popup or the confirmation.
    void SelectItem(UITabShopOtherItem& tile);

    std::vector<UITabShopOtherItem*> uiItems;
    std::vector<vx::Node*> goItemNones;
    UITabShopOtherItem* uiItemSelected = nullptr;
    ProductType currentType = ProductType::BOARD;
    vx::Node* goOtherContent = nullptr;

    // Where the index-th box of the grid goes in a content `PER_ROW` tiles wide (the bag's tab
    // lays its tiles out the same way), and the content height of `count` boxes.
    static void Place(vx::Node& box, size_t index);
    // An empty box the size of a tile, hidden.
    static vx::Node& AddPlaceholder(vx::Node& content, const std::string& name);
    static float ContentHeight(size_t count);

    size_t ShownTiles() const { return shown_; }
    size_t ShownPlaceholders() const;

private:
    vx::Node& NewPlaceholder();

    NxSdk::NxUiContext& ui_;
    size_t shown_ = 0;
    std::vector<vx::Connection> clicks_;
};

}  // namespace vexaquz
