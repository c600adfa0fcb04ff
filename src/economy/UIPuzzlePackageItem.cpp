#include "economy/UIPuzzlePackageItem.h"

#include <charconv>

#include "assets/AssetManager.h"
#include "backend/DatabaseManager.h"
#include "common/NxCommon.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

UIPuzzlePackageItem::UIPuzzlePackageItem(NxSdk::NxUiContext& ui, std::string pack, bool loadNumber,
                                         std::string name)
    : NxPanel(std::move(name), T::Card()), packName(std::move(pack)), allowLoadNumber(loadNumber), ui_(ui) {
    SetSize({WIDTH, HEIGHT});
    auto text = [&](const char* n, float y, float h, float font, vx::Color color) -> NxSdk::NxText& {
        auto& t = Add<NxSdk::NxText>(n);
        t.SetAnchor({0.5F, 0});
        t.SetPivot({0.5F, 0});
        t.SetPosition({0, y});
        t.SetSize({WIDTH - 24, h});
        t.SetFontSize(font);
        t.SetColor(color);
        t.SetAlign(vx::TextAlign::Center);
        t.SetVAlign(vx::TextVAlign::Middle);
        t.SetRichText(false);
        return t;
    };
    txtName = &text("txtName", 16, 52, T::TEXT_BODY, T::INK);
    auto& icon = Add<vx::ImageNode>("imgIcon");
    icon.SetAnchor({0.5F, 0});
    icon.SetPivot({0.5F, 0});
    icon.SetPosition({0, 72});
    icon.SetSize({150, 150});
    icon.SetPreserveAspect(true);
    imgIcon = &icon;
    txtReward = &text("txtReward", 226, 44, T::TEXT_BODY, T::RED_DARK);
    auto& buy = Add<NxSdk::NxButton>(ui, "goBtBuy");
    buy.SetPanelStyle(T::ButtonGold());
    buy.SetAnchor({0.5F, 1});
    buy.SetPivot({0.5F, 1});
    buy.SetSize({WIDTH - 48, 84});
    buy.SetPosition({0, -20});
    goBtBuy = &buy;
    auto& price = buy.Add<NxSdk::NxText>("txtPrice");
    price.SetStretch(true);
    price.SetFontSize(T::TEXT_BUTTON);
    price.SetColor(T::INK);
    price.SetAlign(vx::TextAlign::Center);
    price.SetVAlign(vx::TextVAlign::Middle);
    price.SetRichText(false);
    price.SetInputEnabled(false);
    txtPrice = &price;
    buyClick_ = buy.AddClickListener([this] { Tapped(); });
}

int UIPuzzlePackageItem::RewardCount(const std::string& note) {
    const std::string first = note.substr(0, note.find(','));
    const size_t hyphen = first.find('-');
    if (hyphen == std::string::npos) return 0;
    const std::string count = first.substr(hyphen + 1);
    int n = 0;
    auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (ec != std::errc() || ptr != count.data() + count.size()) return 0;
    return n > 0 ? n : 0;
}

std::string UIPuzzlePackageItem::RewardText(const std::string& note) {
    const int n = RewardCount(note);
    return n > 0 ? "x" + std::to_string(n) : std::string();
}

DShopItem* UIPuzzlePackageItem::FindShopItem() const {
    DatabaseManager* store = DatabaseManager::Instance();
    return store ? store->GetShopItemByImgId(ProductType::PACKAGE, packName) : nullptr;
}

void UIPuzzlePackageItem::LoadPackage(std::function<void(UIPuzzlePackageItem&)> owner) {
    owner_ = std::move(owner);
    DShopItem* item = FindShopItem();
    const auto* assets = NxSdk::AssetManager::Instance();
    const NxSdk::NxSprite sprite = assets ? assets->GetPackageById(packName) : NxSdk::NxSprite{};
    imgIcon->SetActive(bool(sprite));
    if (sprite) {
        imgIcon->SetTexture(sprite.texture);
        imgIcon->SetSource(sprite.source);
    }
    if (!item) {
        // Nothing to buy: no price, no button.
        dItem.reset();
        price = 0;
        txtName->SetText("");
        txtReward->SetText("");
        txtPrice->SetText("");
        goBtBuy->SetActive(false);
        return;
    }
    dItem = *item;
    txtName->SetText(ui_.Translate(item->GetNameKey()));
    txtReward->SetText(allowLoadNumber ? RewardText(item->note) : std::string());
    const auto& prices = item->GetRealPrices();
    price = prices.empty() ? 0 : prices.front();
    txtPrice->SetText(NxSdk::NxCommon::ConvertStringMoney(price, "."));
    goBtBuy->SetActive(true);
}

void UIPuzzlePackageItem::Tapped() {
    ui_.PlaySound("buttonclick_1");
    if (owner_ && dItem) owner_(*this);
}

}  // namespace vexaquz
