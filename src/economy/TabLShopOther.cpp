/*
 * Fills a scrolling grid with the store's entries of one product type and leads a tap on a tile to
 * its purchase. Init hides all boxes, then reuses the tiles and placeholders it has and makes more
 * only for a longer list; none are removed. uiItems can therefore be longer than the current list,
 * and only its first shown_ tiles hold current entries. SelectItem pairs the tile's prices with
 * its durations and lets the number of pairs choose between popup and confirmation.
 */
#include "economy/TabLShopOther.h"

#include <memory>

#include "backend/DatabaseManager.h"
#include "economy/LShop.h"
#include "economy/LShopPopup.h"
#include "economy/ShopOffer.h"
#include "economy/UITabShopOtherItem.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxScrollView.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

TabLShopOther::TabLShopOther(NxSdk::NxUiContext& ui) : vx::Node("TabLShopOther"), ui_(ui) {
    SetStretch(true);
    auto& scroll = Add<NxSdk::NxScrollView>(ui, "scroll");
    scroll.SetStretch(true);
    scroll.horizontal = false;
    goOtherContent = &scroll.Content();
    // NewPlaceholder returns an active box, so each is hidden again until Init needs it.
    for (size_t i = 0; i < ShopOffer::MIN_BOXES; ++i)
        NewPlaceholder().SetActive(false);
}

vx::Node& TabLShopOther::AddPlaceholder(vx::Node& content, const std::string& name) {
    auto& box = content.Add<NxSdk::NxPanel>(name, T::Round(vx::Color{70, 40, 24, 255}, T::WOOD_LIGHT, 22));
    box.SetSize({UITabShopOtherItem::WIDTH, UITabShopOtherItem::HEIGHT});
    box.SetActive(false);
    return box;
}

vx::Node& TabLShopOther::NewPlaceholder() {
    vx::Node& box = AddPlaceholder(*goOtherContent, "goItemNone" + std::to_string(goItemNones.size()));
    box.SetActive(true);
    goItemNones.push_back(&box);
    return box;
}

void TabLShopOther::Place(vx::Node& box, size_t index) {
    // With three to a row, index 4 lands in column 1 of row 1. The row is centred by starting half
    // its width left of the middle, which relies on the pivot being the box's top left corner.
    const float rowW = PER_ROW * UITabShopOtherItem::WIDTH + (PER_ROW - 1) * GAP;
    box.SetAnchor({0.5F, 0});
    box.SetPivot({0, 0});
    box.SetPosition({-rowW / 2 + static_cast<float>(index % PER_ROW) * (UITabShopOtherItem::WIDTH + GAP),
                     GAP + static_cast<float>(index / PER_ROW) * (UITabShopOtherItem::HEIGHT + GAP)});
}

float TabLShopOther::ContentHeight(size_t count) {
    // Rounds up to whole rows: 3 boxes take (3 + 2) / 3 = 1 row and 4 take 2. No boxes leave just
    // the top gap.
    const size_t rows = (count + PER_ROW - 1) / PER_ROW;
    return GAP + static_cast<float>(rows) * (UITabShopOtherItem::HEIGHT + GAP);
}

size_t TabLShopOther::ShownPlaceholders() const {
    size_t n = 0;
    for (const vx::Node* box : goItemNones)
        n += box->ActiveSelf() ? 1 : 0;
    return n;
}

void TabLShopOther::Init(ProductType shopType) {
    // Tiles past the end of a shorter list would otherwise go on showing entries of the previous
    // type.
    for (UITabShopOtherItem* tile : uiItems)
        tile->SetActive(false);
    for (vx::Node* box : goItemNones)
        box->SetActive(false);
    currentType = shopType;
    SetActive(true);
    // Without a store the list is empty and the tab shows placeholders only.
    DatabaseManager* store = DatabaseManager::Instance();
    const std::vector<DShopItem*> entries =
        store ? store->GetShopItemsByType(shopType) : std::vector<DShopItem*>{};
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i >= uiItems.size()) {
            auto& tile =
                goOtherContent->Add<UITabShopOtherItem>(ui_, "UITabShopOtherItem" + std::to_string(i));
            tile.uiTab = this;
            // Connected once, when the tile is made. A reused tile keeps this listener, so one tap
            // never selects twice.
            clicks_.push_back(tile.AddClickListener([this, &tile] { SelectItem(tile); }));
            uiItems.push_back(&tile);
        }
        uiItems[i]->LoadItem(*entries[i], true);
        Place(*uiItems[i], i);
    }
    shown_ = entries.size();
    // One entry gets two placeholders, at indexes 1 and 2. Four entries get none, although their
    // second row is not full.
    const size_t none = ShopOffer::PlaceholderCount(entries.size());
    while (goItemNones.size() < none)
        NewPlaceholder();
    for (size_t i = 0; i < none; ++i) {
        goItemNones[i]->SetActive(true);
        Place(*goItemNones[i], entries.size() + i);
    }
    if (auto* scroll = dynamic_cast<NxSdk::NxScrollView*>(goOtherContent->Parent())) {
        scroll->SetContentSize({Size().x, ContentHeight(entries.size() + none)});
        // Back to the top, since the scroll position of the previous type means nothing for the
        // new list.
        scroll->SetContentPosition({0, 0});
    }
}

void TabLShopOther::Close() {
    SetActive(false);
}

void TabLShopOther::SelectItem(UITabShopOtherItem& tile) {
    if (tile.goBuyed->ActiveSelf()) return;
    ui_.PlaySound("buttonclick_1");
    uiItemSelected = &tile;
    const std::vector<ShopOffer::Option> options = ShopOffer::Options(tile.prices, tile.times);
    // Prices 100 and 250 with the single duration 7 make one option, so the popup is skipped and
    // 100 for 7 days goes straight to the confirmation.
    if (options.size() > 1) {
        auto* layers = NxSdk::NxLayerController::Instance();
        if (auto* popup = layers ? layers->ShowLayer<LShopPopup>(LShopPopup::KEY) : nullptr)
            popup->Init(tile.dItem, tile.prices, tile.times);
        return;
    }
    if (options.empty()) return;  // an entry without a usable price cannot be bought
    // One option is bought with its own duration (a single timed option is not permanent).
    LShop::OpenPopupConfirm(tile.dItem, options.front().price, options.front().days, {});
}

}  // namespace vexaquz
