#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/DBagList.h"
#include "runtime/Math.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {
class NxButtonSlide;
class NxScrollView;
}  // namespace NxSdk

namespace vexaquz {

class UITabBagItem;

// The profile's bag: the owned boards, avatars, frames and backgrounds, one category at a time
// (the strip "tabItemType", buttons btType0..btType3), one tile per item ordered by image id and
// empty slot boxes after them, and the choice of the item in use ("bagUseItem"). The tab keeps
// copies and image ids of the items, never pointers into the store: a "userBag" or a reward that
// changes the bag between two answers leaves nothing dangling.
class TabLUserInfoBag : public vx::Node {
public:
    static constexpr int CATEGORY_COUNT = 4;
    static constexpr size_t SLOT_COUNT = 8;

    // The slot boxes shown after `items` tiles: one more than the free slots, never below none
    // nor above all of them (so a full page still ends on an empty box).
    static size_t SlotsShown(size_t slots, size_t items);
    // The product type of a category (boards 2 ... backgrounds 5); an unknown one gives avatars.
    static int TypeOfCategory(int index);

    explicit TabLUserInfoBag(NxSdk::NxUiContext& ui);

    // Shows the tab on category 0..3 and asks for a fresh bag ("userBag").
    void Init(int indexTab);
    void Close();
    bool IsOpen() const { return open_; }
    // Fills the tiles of the current category from the store's bag.
    void LoadData();
    // A tile tapped: an expired item offers the shop; an item not in use is asked for.
    void SelectItem(UITabBagItem& uiItem);
    // The answer to "bagUseItem": applies the item at once on success; either way the ticks
    // follow the items' `active` values again.
    void RequestSuccess(bool isSuccess, const std::string& data);
    // The strip changed category.
    void OnCategoryChange(int index);

    int CurrentCategory() const { return lastIndex; }
    size_t ShownTiles() const { return shown_; }
    size_t ShownSlots() const;
    bool UsePending() const { return usePending_; }

    NxSdk::NxButtonSlide* tabItemType = nullptr;
    std::vector<UITabBagItem*> uiItems;
    std::vector<vx::Node*> goItemNones;
    // Icon sizes: 0 boards, avatars and backgrounds; 1 frames.
    std::vector<vx::Vec2> iconSizes{{130, 130}, {112, 112}};
    std::vector<DBagItem> dItems;
    int lastIndex = 0;
    // The image id of the tile last tapped; empty when none.
    std::string selectedImgId;
    int currentType = 2;
    vx::Node* goContent = nullptr;

private:
    UITabBagItem& TileAt(size_t index);
    void ClearTiles();
    void RedrawTicks();
    void ApplyInUse(const std::string& imgId, int productType);

    NxSdk::NxUiContext& ui_;
    NxSdk::NxScrollView* scroll_ = nullptr;
    bool open_ = false;
    bool usePending_ = false;
    // What "bagUseItem" was sent for.
    int pendingType_ = 0;
    std::string pendingImg_;
    size_t shown_ = 0;
    std::vector<vx::Connection> clicks_;
    vx::Connection tabs_;
};

}  // namespace vexaquz
