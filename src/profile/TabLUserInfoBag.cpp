/*
 * Shows the player's items of one category as tiles and lets one of them be put in use. Init asks
 * the server for the bag and leaves the grid empty; LoadData, called once the store has the
 * answer, copies the matching items into dItems and lays out tiles and empty boxes. A tap runs
 * SelectItem, which sends the request, and RequestSuccess later applies or drops the choice. Tiles
 * and boxes are kept and reused; shown_ tells how many tiles are in use.
 */
#include "profile/TabLUserInfoBag.h"

#include <algorithm>
#include <array>

#include "assets/AssetManager.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "economy/TabLShopOther.h"
#include "economy/UITabShopOtherItem.h"
#include "menu/MenuBarController.h"
#include "profile/UITabBagItem.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxScrollView.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

namespace {

// The order is tied to TypeOfCategory, which turns the index in this list into a product type.
constexpr std::array<const char*, TabLUserInfoBag::CATEGORY_COUNT> CATEGORY_KEYS = {
    "5_Shops/TAB_BOARD", "5_Shops/TAB_AVATAR", "5_Shops/TAB_BORDER", "5_Shops/TAB_BACKGROUND"};
constexpr float STRIP_H = 80;
constexpr float STRIP_GAP = 16;

}  // namespace

// With 9 slots and 4 items this gives min(9, 6) = 6 boxes, ten cells in total; 9 items leave one
// box and 10 leave none. The first test also keeps the unsigned subtraction from wrapping.
size_t TabLUserInfoBag::SlotsShown(size_t slots, size_t items) {
    return items > slots ? 0 : std::min(slots, slots - items + 1);
}

// Categories 0 to 3 become types 2 to 5; an index out of range becomes type 3.
int TabLUserInfoBag::TypeOfCategory(int index) {
    return index >= 0 && index < CATEGORY_COUNT ? index + 2 : 3;
}

TabLUserInfoBag::TabLUserInfoBag(NxSdk::NxUiContext& ui) : vx::Node("TabLUserInfoBag"), ui_(ui) {
    SetStretch(true);
    auto& strip = Add<NxSdk::NxButtonSlide>(ui, "tabItemType");
    strip.SetAnchor({0.5F, 0});
    strip.SetPivot({0.5F, 0});
    strip.SetPosition({0, 0});
    std::vector<std::string> labels;
    for (const char* key : CATEGORY_KEYS)
        labels.emplace_back(key);
    strip.BuildTabs(labels, {680, STRIP_H});
    for (vx::TextNode* label : strip.txtButtons)
        if (label) label->SetFontSize(T::TEXT_SMALL);
    for (size_t i = 0; i < strip.buttons.size(); ++i)
        strip.buttons[i]->SetName("btType" + std::to_string(i));
    tabItemType = &strip;
    tabs_ = strip.OnTabChange.Connect([this](int index) { OnCategoryChange(index); });

    auto& scroll = Add<NxSdk::NxScrollView>(ui, "scroll");
    scroll.SetStretch(true, {0, STRIP_H + STRIP_GAP, 0, 0});
    scroll.horizontal = false;
    scroll_ = &scroll;
    goContent = &scroll.Content();
    for (size_t i = 0; i < SLOT_COUNT; ++i)
        goItemNones.push_back(&TabLShopOther::AddPlaceholder(*goContent, "goItemNone" + std::to_string(i)));
    SetActive(false);
}

// Creates the missing tiles up to the index and keeps them for later loads, so the reference stays
// good when uiItems grows: the vector holds pointers, not tiles.
UITabBagItem& TabLUserInfoBag::TileAt(size_t index) {
    while (uiItems.size() <= index) {
        auto& tile = goContent->Add<UITabBagItem>(ui_, "UITabBagItem" + std::to_string(uiItems.size()));
        tile.SetActive(false);
        // Connected once per tile. SelectItem reads the tile's item at the time of the tap, so a
        // reused tile needs no new handler.
        clicks_.push_back(tile.AddClickListener([this, &tile] { SelectItem(tile); }));
        uiItems.push_back(&tile);
    }
    return *uiItems[index];
}

// Hides the nodes without removing them and leaves dItems alone. With shown_ at 0, RedrawTicks
// touches nothing until the next LoadData.
void TabLUserInfoBag::ClearTiles() {
    for (UITabBagItem* tile : uiItems)
        tile->SetActive(false);
    for (vx::Node* box : goItemNones)
        box->SetActive(false);
    shown_ = 0;
}

size_t TabLUserInfoBag::ShownSlots() const {
    return static_cast<size_t>(std::count_if(goItemNones.begin(), goItemNones.end(),
                                             [](const vx::Node* box) { return box->ActiveSelf(); }));
}

void TabLUserInfoBag::Init(int indexTab) {
    ClearTiles();
    dItems.clear();
    open_ = true;
    SetActive(true);
    // From here on lastIndex is a valid category, which LoadData and the shop page in SelectItem
    // rely on.
    lastIndex = indexTab >= 0 && indexTab < CATEGORY_COUNT ? indexTab : 0;
    currentType = TypeOfCategory(lastIndex);
    // Labels in the language of the moment (the tab outlives a language change).
    for (size_t i = 0; i < tabItemType->txtButtons.size() && i < CATEGORY_KEYS.size(); ++i)
        if (tabItemType->txtButtons[i])
            tabItemType->txtButtons[i]->SetText("<b>" + ui_.Translate(CATEGORY_KEYS[i]) + "</b>");
    // lastIndex is set before this, so if the strip reports the same index, OnCategoryChange
    // returns without loading old data.
    tabItemType->Init(lastIndex);
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLoading();
    GameWebService::SendUserBagGetRequest();
}

void TabLUserInfoBag::Close() {
    // A "bagUseItem" in flight keeps its place: its answer is still applied.
    open_ = false;
    ClearTiles();
    SetActive(false);
}

void TabLUserInfoBag::OnCategoryChange(int index) {
    ui_.PlaySound("tabclick_1");
    // Choosing another category sends no request; LoadData reads the bag already in the store.
    if (index == lastIndex || index < 0 || index >= CATEGORY_COUNT) return;
    lastIndex = index;
    LoadData();
}

void TabLUserInfoBag::LoadData() {
    ClearTiles();
    currentType = TypeOfCategory(lastIndex);
    DatabaseManager* store = DatabaseManager::Instance();
    dItems.clear();
    DateTime now{};
    if (store) {
        // A number that is no product type gives an empty value; the grid then shows boxes without
        // items.
        const auto type = ProductTypeFromInt(currentType);
        if (type)
            for (const DBagItem* item : store->GetBagItemByType(*type))
                dItems.push_back(*item);
        now = store->UpdateServerTime();
    }
    // Boxes go on where the tiles end: with 4 items the first box takes cell 4. The content height
    // below counts both.
    for (size_t i = 0; i < dItems.size(); ++i) {
        UITabBagItem& tile = TileAt(i);
        tile.LoadItem(dItems[i], this, iconSizes, now);
        TabLShopOther::Place(tile, i);
    }
    shown_ = dItems.size();
    const size_t slots = SlotsShown(goItemNones.size(), dItems.size());
    for (size_t i = 0; i < slots; ++i) {
        goItemNones[i]->SetActive(true);
        TabLShopOther::Place(*goItemNones[i], dItems.size() + i);
    }
    scroll_->SetContentSize({Size().x, TabLShopOther::ContentHeight(dItems.size() + slots)});
    scroll_->SetContentPosition({0, 0});
}

void TabLUserInfoBag::SelectItem(UITabBagItem& uiItem) {
    ui_.PlaySound("buttonclick_1");
    selectedImgId = uiItem.dItem.img_id;
    if (uiItem.isExpire) {
        // Category 2 opens shop page 3. The callback holds its own copy, so it does not depend on
        // the category shown when the player answers.
        const int page = lastIndex + 1;  // the shop's item pages follow its gold page
        NxSdk::LPopup::OpenPopup(
            "EXPIRED", "50_PopupContents/SP_ITEM_EXPIRED", "SHOP", "SKIP",
            [page](bool toShop) {
                if (!toShop) return;
                if (auto* bar = MenuBarController::Instance()) bar->OpenTabShop(page);
            },
            true);
        return;
    }
    // One request at a time: the tick of the first one stands until its answer.
    if (uiItem.IsTicked() || usePending_) return;
    // The tick moves before the server has agreed; RequestSuccess corrects it if the request
    // fails.
    for (size_t i = 0; i < shown_; ++i)
        uiItems[i]->SetTick(false);
    uiItem.SetTick(true);
    usePending_ = true;
    // Kept apart from currentType, which changes when the player looks at another category before
    // the answer.
    pendingType_ = currentType;
    pendingImg_ = uiItem.dItem.img_id;
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLoading();
    GameWebService::SendBagUseItemRequest(uiItem.dItem.img_id, currentType);
}

void TabLUserInfoBag::RequestSuccess(bool isSuccess, const std::string& /*data*/) {
    if (!usePending_) return;  // not asked by this tab
    usePending_ = false;
    // Applied to the category it was asked for, whichever one shows now.
    if (isSuccess) ApplyInUse(pendingImg_, pendingType_);
    // After a failure dItems still has the old active flags, so this moves the tick back to the
    // item in use before.
    RedrawTicks();
}

void TabLUserInfoBag::ApplyInUse(const std::string& imgId, int productType) {
    DatabaseManager* store = DatabaseManager::Instance();
    const auto type = ProductTypeFromInt(productType);
    if (!store || !type) return;
    // Looked up afresh: the bag may have been reloaded since the tap.
    for (DBagItem* item : store->GetBagItemByType(*type))
        item->active = item->img_id == imgId ? "1" : "0";
    // dItems holds copies, so the store's change has to be repeated for the category on show.
    // Another category picks it up from the store in its next LoadData.
    if (productType == currentType)
        for (DBagItem& item : dItems)
            item.active = item.img_id == imgId ? "1" : "0";
    NxSdk::AssetManager* assets = NxSdk::AssetManager::Instance();
    switch (*type) {
        case ProductType::BOARD:
            // The store is updated first because GetBoardUsing is read from it on the next line;
            // the background case keeps the same order.
            store->UpdateUserBoard(imgId);
            if (assets) assets->LoadChessResource(store->GetBoardUsing(), {});
            break;
        case ProductType::AVATAR:
            store->UpdateUserAvatar(imgId);
            break;
        case ProductType::BORDER:
            store->UpdateUserBorder(imgId);
            break;
        case ProductType::BACKGROUND:
            store->UpdateUserBackground(imgId);
            if (assets) assets->LoadBackgroundResource(store->GetBackgroundUsing(), {});
            break;
        default:
            break;
    }
    ui_.PlaySound("done");
}

// Works from dItems without rebuilding the grid, so the scroll position stays. Each tile's own
// copy of the item gets the new flag too.
void TabLUserInfoBag::RedrawTicks() {
    for (size_t i = 0; i < shown_ && i < dItems.size(); ++i) {
        uiItems[i]->dItem.active = dItems[i].active;
        uiItems[i]->SetTick(dItems[i].IsActive());
    }
}

}  // namespace vexaquz
