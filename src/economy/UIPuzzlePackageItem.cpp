/*
 * Shows a puzzle package from the shop catalogue as a tappable tile and passes taps to its owner.
 * The constructor only builds the nodes and remembers the package's image id; LoadPackage looks
 * that id up, copies the entry and fills the texts, so the tile has no content before it. A tap
 * reaches the owner only while one is bound and the last lookup succeeded.
 */
#include "economy/UIPuzzlePackageItem.h"

#include "assets/AssetManager.h"
#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "common/NxCommon.h"
#include "economy/ShopLook.h"
#include "runtime/ImageNode.h"
#include "runtime/JsonRecord.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxPanel;
using NxSdk::NxText;

// The base class is initialised before the members, so the node name is built from pack before
// packName moves it away.
UIPuzzlePackageItem::UIPuzzlePackageItem(NxSdk::NxUiContext& ui, std::string pack, bool loadNumber)
    : NxButton(ui, "UIPuzzlePackageItem_" + pack), packName(std::move(pack)), allowLoadNumber(loadNumber) {
    SetPanelStyle(T::Round(T::PAPER, T::GOLD_DARK, 22));
    SetSize({WIDTH, HEIGHT});
    auto& nameText = ShopLook::Text(*this, "txtName", 24, T::INK);
    nameText.SetAnchor({0.5F, 0});
    nameText.SetPivot({0.5F, 0});
    nameText.SetSize({WIDTH - 16, 52});
    nameText.SetPosition({0, 8});
    nameText.SetWrap(true);
    txtName = &nameText;
    auto& well = Add<NxPanel>("well", T::Round(T::WOOD_DARK, T::GOLD_DARK, 16));
    well.SetAnchor({0.5F, 0});
    well.SetPivot({0.5F, 0});
    well.SetSize({WIDTH - 40, 130});
    well.SetPosition({0, 62});
    auto& icon = well.Add<vx::ImageNode>("imgIcon");
    icon.SetSize({116, 116});
    imgIcon = &icon;
    auto& reward = ShopLook::Text(well, "txtReward", 26, T::GOLD_LIGHT);
    reward.SetAnchor({1, 1});
    reward.SetPivot({1, 1});
    reward.SetSize({80, 34});
    reward.SetPosition({-6, -4});
    reward.SetOutline(T::WOOD_DARK, 2);
    txtReward = &reward;
    auto& buy = Add<NxPanel>("goBtBuy", T::ButtonGold());
    buy.SetAnchor({0.5F, 1});
    buy.SetPivot({0.5F, 1});
    buy.SetSize({WIDTH - 32, 72});
    buy.SetPosition({0, -14});
    goBtBuy = &buy;
    auto& priceText = ShopLook::Text(buy, "txtPrice", 26, T::RED_DARK);
    priceText.SetStretch(true);
    txtPrice = &priceText;
    click_ = AddClickListener([this, &ui] {
        ui.PlaySound("buttonclick_1");
        // The click sound plays in either case, but an unbound tile or one without a catalogue
        // entry ignores the tap.
        if (owner_ && hasItem_) owner_->PackItemSelect(*this);
    });
}

// Takes "12-5,13-2" down to "12-5", then to the text after the dash, and returns "x5". Without a
// comma the whole note is the first entry. A missing dash, text that is no integer, and counts
// such as 0 or -3 give an empty string.
std::string UIPuzzlePackageItem::RewardCountText(std::string_view note) {
    const std::string_view first = note.substr(0, note.find(','));
    const size_t dash = first.find('-');
    if (dash == std::string_view::npos) return {};
    const auto n = vx::ParseIntegerText<std::int64_t>(NxSdk::NxCommon::Trim(first.substr(dash + 1)));
    return n && *n > 0 ? "x" + std::to_string(*n) : std::string();
}

// The owner is stored even when the lookup fails. In that case dItem, the texts and the price keep
// their earlier values, so check HasItem or the result before reading them.
bool UIPuzzlePackageItem::LoadPackage(PuzzlePackageOwner* owner) {
    owner_ = owner;
    DatabaseManager* store = DatabaseManager::Instance();
    const DShopItem* found = store ? store->GetShopItemByImgId(ProductType::PACKAGE, packName) : nullptr;
    hasItem_ = found != nullptr;
    SetActive(hasItem_);
    if (!found) return false;
    dItem = *found;
    txtName->SetText(NxSdk::NxLanguage::GetLanguageTranslation(dItem.GetNameKey(), dItem.produc_name));
    if (const auto* assets = NxSdk::AssetManager::Instance())
        NxSdk::NxCommon::ShowSprite(*imgIcon, assets->GetPackageById(dItem.img_id));
    txtReward->SetText(allowLoadNumber ? RewardCountText(dItem.note) : std::string());
    goBtBuy->SetActive(true);
    const std::vector<float>& real = dItem.GetRealPrices();
    // The first real price is the one shown and kept in price; an entry without prices counts as
    // 0.
    price = real.empty() ? 0 : real.front();
    txtPrice->SetText(NxSdk::NxCommon::ConvertStringMoney(price, "."));
    return true;
}

}  // namespace vexaquz
