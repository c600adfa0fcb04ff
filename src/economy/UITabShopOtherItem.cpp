/*
 * Draws a shop tile for boards, avatars, borders and backgrounds, and offers the helpers that turn
 * a product type and image id into a name, picture and icon size. LoadItem copies the shop entry,
 * takes its prices and times, then fills the face, the badges, the price and the owned mark from
 * that copy. The static helpers depend on no tile, so other views can use the same look. The type
 * numbers 2 to 5 are repeated in NameKey and Picture, so a new type has to be added to both.
 */
#include "economy/UITabShopOtherItem.h"

#include <algorithm>
#include <cctype>

#include "assets/AssetManager.h"
#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "common/NxCommon.h"
#include "economy/ShopLook.h"
#include "economy/ShopOffer.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxPanel;
using NxSdk::NxText;

namespace {

// Creates a hidden badge and, if text is not null, hands back its label for later changes. The
// position is fixed, so a tile's discount and hot badges lie on the same corner.
NxPanel& Badge(vx::Node& parent, const std::string& name, vx::Color fill, NxText** text) {
    auto& b = parent.Add<NxPanel>(name, T::Round(fill, T::GOLD_LIGHT, 18));
    b.SetAnchor({0, 0});
    b.SetPivot({0, 0});
    b.SetSize({92, 40});
    b.SetPosition({8, 8});
    auto& t = ShopLook::Text(b, "txt", 22, T::CREAM);
    t.SetStretch(true);
    if (text) *text = &t;
    b.SetActive(false);
    return b;
}
}  // namespace

// Works on any button, not just this class, so another kind of tile can have the same face. The
// returned pointers refer to children of that tile and are valid only as long as it lives.
UITabShopOtherItem::Face UITabShopOtherItem::BuildFace(NxSdk::NxButton& tile) {
    tile.SetPanelStyle(T::Round(T::PAPER, T::GOLD_DARK, 22));
    tile.SetSize({WIDTH, HEIGHT});
    auto& well = tile.Add<NxPanel>("well", T::Round(T::WOOD_DARK, T::GOLD_DARK, 16));
    well.SetAnchor({0.5F, 0});
    well.SetPivot({0.5F, 0});
    well.SetSize({WIDTH - 24, 150});
    well.SetPosition({0, 12});
    auto& icon = well.Add<vx::ImageNode>("imgIcon");
    icon.SetSize({130, 130});
    auto& nameText = ShopLook::Text(tile, "txtName", 24, T::INK);
    nameText.SetAnchor({0.5F, 0});
    nameText.SetPivot({0.5F, 0});
    nameText.SetSize({WIDTH - 16, 60});
    nameText.SetPosition({0, 166});
    nameText.SetWrap(true);
    nameText.SetLineSpacing(0.95F);
    return {&icon, &nameText};
}

UITabShopOtherItem::UITabShopOtherItem(NxSdk::NxUiContext& ui, std::string name)
    : NxButton(ui, std::move(name)), ui_(ui) {
    const Face face = BuildFace(*this);
    imgIcon = face.icon;
    txtName = face.name;
    auto& price = ShopLook::Text(*this, "txtPrice", 26, T::RED_DARK);
    price.SetAnchor({0.5F, 1});
    price.SetPivot({0.5F, 1});
    price.SetSize({WIDTH - 16, 44});
    price.SetPosition({0, -12});
    txtPrice = &price;
    goSaleOff = &Badge(*this, "goSaleOff", T::RED, &txtSaleOff);
    NxText* hotText = nullptr;
    goHot = &Badge(*this, "goHot", T::GOLD_DARK, &hotText);
    // The label is translated once, when the tile is built; loading an item only shows or hides
    // the badge.
    hotText->SetText(NxSdk::NxLanguage::GetLanguageTranslation("5_Shops/HOT"));
    goBuyed = &AddCheckMark(*this, "goBuyed");
}

// The mark starts hidden and is returned for the caller to switch on.
vx::Node& UITabShopOtherItem::AddCheckMark(vx::Node& tile, const std::string& name) {
    auto& mark = tile.Add<NxPanel>(name, T::Round(T::JADE, T::GOLD_LIGHT, 24));
    mark.SetAnchor({1, 0});
    mark.SetPivot({1, 0});
    mark.SetSize({48, 48});
    mark.SetPosition({-8, 8});
    ShopLook::Text(mark, "mark", 28, T::CREAM).SetText("✓");
    mark.Find("mark")->SetStretch(true);
    mark.SetActive(false);
    return mark;
}

std::string UITabShopOtherItem::NameKey(const DShopItem& item) {
    return NameKey(item.GetProductType(), item.img_id);
}

// Type 2 with the id "wood" gives "5_Shops/BOARD_WOOD". Any type outside 2 to 5 gives an empty
// key, which ItemName takes as a sign to use the fallback.
std::string UITabShopOtherItem::NameKey(int productType, std::string_view imgId) {
    const char* prefix = nullptr;
    switch (productType) {
        case 2:
            prefix = "5_Shops/BOARD_";
            break;
        case 3:
            prefix = "5_Shops/AVATAR_";
            break;
        case 4:
            prefix = "5_Shops/BORDER_";
            break;
        case 5:
            prefix = "5_Shops/BACKGROUND_";
            break;
        default:
            return {};
    }
    std::string id(imgId);
    // The character is taken as unsigned because std::toupper is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return prefix + id;
}

// The fallback serves twice: directly when the type has no key, and as the default passed along
// with the translation lookup.
std::string UITabShopOtherItem::ItemName(int productType, std::string_view imgId,
                                         const std::string& fallback) {
    const std::string key = NameKey(productType, imgId);
    return key.empty() ? fallback : NxSdk::NxLanguage::GetLanguageTranslation(key, fallback);
}

// Returns an empty sprite both when there is no asset manager and when the type has no picture
// here, so callers cannot tell the two apart.
NxSdk::NxSprite UITabShopOtherItem::Picture(int productType, std::string_view imgId) {
    const auto* assets = NxSdk::AssetManager::Instance();
    if (!assets) return {};
    switch (productType) {
        case 2:
            return assets->GetBoardById(imgId);
        case 3:
            return assets->GetAvatarById(imgId);
        case 4:
            return assets->GetAvatarBorderById(imgId);
        case 5:
            return assets->GetBackgroundById(imgId);
        default:
            return {};
    }
}

// Borders (type 4) are drawn at 112 instead of 130 units, and everything else fills the icon's
// normal size.
vx::Vec2 UITabShopOtherItem::IconSize(int productType) {
    return productType == 4 ? vx::Vec2{112, 112} : vx::Vec2{130, 130};
}

// Everything below reads the copy in dItem, so the tile does not depend on the caller's entry
// afterwards. Without withPrice the price and the owned mark are both hidden, and ownership is not
// looked up.
void UITabShopOtherItem::LoadItem(const DShopItem& item, bool withPrice) {
    dItem = item;
    prices = dItem.GetRealPrices();
    // The return value is dropped on purpose: the call is made for its effect on dItem, so it has
    // to stay ahead of SaleOff below.
    dItem.GetPrices();  // the list prices, for the discount
    times = dItem.GetTimeExpires();

    imgIcon->SetSize(IconSize(dItem.GetProductType()));
    NxSdk::NxCommon::ShowSprite(*imgIcon, Picture(dItem.GetProductType(), dItem.img_id));
    txtName->SetText(ItemName(dItem.GetProductType(), dItem.img_id, dItem.produc_name));

    ShowSaleOff(dItem.SaleOff());
    txtPrice->SetActive(withPrice);
    // Only the first real price is shown, and an entry without prices leaves the text empty
    // instead of showing 0.
    if (withPrice)
        txtPrice->SetText(prices.empty() ? std::string()
                                         : NxSdk::NxCommon::ConvertStringMoney(prices.front(), ","));
    if (withPrice)
        RefreshOwned();
    else
        goBuyed->SetActive(false);
    SetActive(true);
}

// The discount comes in as an argument while the hot flag is read from dItem, so the item must be
// loaded first. The discount text is left alone when its badge is hidden.
void UITabShopOtherItem::ShowSaleOff(float saleOff) {
    const ShopOffer::Badges b = ShopOffer::BadgesFor(saleOff, dItem.is_hot);
    goSaleOff->SetActive(b.discount);
    if (b.discount) txtSaleOff->SetText(b.discountText);
    goHot->SetActive(b.hot);
}

// Counts only items bought forever. Without a database, or with a type number that has no
// ProductType, the answer is false.
bool UITabShopOtherItem::IsOwned() const {
    const DatabaseManager* store = DatabaseManager::Instance();
    auto type = ProductTypeFromInt(dItem.GetProductType());
    return store && type && store->CheckShopBuyedForever(dItem.img_id, *type);
}

// Asks the database afresh, so it can be called alone after a purchase to update the mark without
// reloading the tile.
void UITabShopOtherItem::RefreshOwned() {
    goBuyed->SetActive(IsOwned());
}

}  // namespace vexaquz
