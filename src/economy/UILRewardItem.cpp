/*
 * Draws one reward as a tile: a picture in a framed well, an amount over it, a name and an
 * optional expiry line. The constructor decides for good which optional nodes exist, and the later
 * code tests those pointers before using them. LoadItem copies the reward, clears what the
 * previous one left, chooses the texts by product type and finishes with ShowPicture, which reads
 * the stored copy. Claimed and today marks are switched off by each load, so callers set them
 * afterwards.
 */
#include "economy/UILRewardItem.h"

#include <algorithm>

#include "assets/AssetManager.h"
#include "assets/NxLanguage.h"
#include "backend/StoreEnums.h"
#include "common/NxCommon.h"
#include "common/NxUtf8.h"
#include "runtime/JsonRecord.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxLanguage;

namespace {

// The limit itself is still written in full: 999999 stays long, 1000000 is the first amount to be
// shortened.
constexpr std::int64_t SHORT_MONEY_ABOVE = 999999;

NxSdk::NxText& Label(vx::Node& parent, const char* name, float size, vx::Color color) {
    return NxSdk::NxText::AddCentered(parent, name, size, color);
}

// Takes a copy of the shared row style, so the smaller corner radius stays local to these tiles.
NxSdk::NxPanelStyle TileStyle() {
    NxSdk::NxPanelStyle s = T::Row();
    s.radius = 18;
    return s;
}

// "5_Shops/BOARD_" and friends; empty for types whose name is the catalogue's own.
const char* NamePrefix(std::int32_t type) {
    switch (type) {
        case static_cast<int>(ProductType::BOARD):
            return "5_Shops/BOARD_";
        case static_cast<int>(ProductType::AVATAR):
            return "5_Shops/AVATAR_";
        case static_cast<int>(ProductType::BORDER):
            return "5_Shops/BORDER_";
        case static_cast<int>(ProductType::BACKGROUND):
            return "5_Shops/BACKGROUND_";
        case static_cast<int>(ProductType::PUZZLE):
            return "5_Shops/PUZZLE_";
        default:
            return nullptr;
    }
}

}  // namespace

UILRewardItem::UILRewardItem(NxSdk::NxUiContext& ui) : UILRewardItem(ui, Parts{}) {}

UILRewardItem::UILRewardItem(NxSdk::NxUiContext& /*ui*/, Parts parts) : vx::Node("UILRewardItem") {
    SetSize({WIDTH, HEIGHT});
    auto& bg = Add<NxSdk::NxPanel>("imgBg", TileStyle());
    bg.SetStretch(true);
    bg_ = &bg;

    auto& well = bg.Add<NxSdk::NxPanel>("well", T::Round(T::WOOD_DARK, T::GOLD_DARK, 16));
    well.SetAnchor({0.5F, 0});
    well.SetSize({WIDTH - 20, ICON_BOX + 8});
    well.SetPosition({0, 10 + (ICON_BOX + 8) / 2});
    auto& icon = well.Add<vx::ImageNode>("imgIcon");
    icon.SetPreserveAspect(true);
    imgIcon = &icon;

    txtValue = &Label(well, "txtValue", T::TEXT_BODY, T::GOLD_LIGHT);
    txtValue->SetOutline(T::WOOD_DARK, 3);
    txtValue->SetAnchor({1, 1});
    txtValue->SetPivot({1, 1});
    txtValue->SetAlign(vx::TextAlign::Right);
    txtValue->SetSize({WIDTH - 30, 40});
    txtValue->SetPosition({-6, -2});

    txtName = &Label(bg, "txtName", T::TEXT_SMALL - 2, T::INK);
    txtName->SetAnchor({0.5F, 0});
    txtName->SetSize({WIDTH - 12, 30});
    txtName->SetPosition({0, ICON_BOX + 36});
    // When a part is not asked for, its pointer stays null for the tile's lifetime, and LoadItem,
    // SetReceived and SetToDay rely on that to tell the layouts apart.
    if (parts.expire) {
        txtExpire = &Label(bg, "txtExpire", T::TEXT_SMALL - 4, T::INK_SOFT);
        txtExpire->SetAnchor({0.5F, 0});
        txtExpire->SetSize({WIDTH - 12, 26});
        txtExpire->SetPosition({0, ICON_BOX + 64});
    }
    if (parts.today) {
        // The fill is fully transparent, so only the red border shows and the tile stays visible
        // through it.
        auto& today = Add<NxSdk::NxPanel>("goToday", T::Round(vx::Color{0, 0, 0, 0}, T::RED, 20));
        today.SetStretch(true, {-4, -4, -4, -4});
        today.SetActive(false);
        goToday = &today;
    }
    if (parts.received) {
        // The fill has an alpha of 150 out of 255, which dims the tile without hiding the reward.
        auto& received = Add<NxSdk::NxPanel>("goReceived", T::Round(vx::Color{20, 60, 40, 150}, T::JADE, 18));
        received.SetStretch(true);
        // In the corner, so the amount under it stays readable.
        auto& tick = received.Add<NxSdk::NxPanel>("tick", T::Round(T::JADE, T::GOLD_LIGHT, 24));
        tick.SetAnchor({1, 0});
        tick.SetPivot({1, 0});
        tick.SetSize({48, 48});
        tick.SetPosition({-6, 6});
        Label(tick, "txtTick", 30, T::CREAM).SetText("<b>✓</b>");
        tick.Find("txtTick")->SetStretch(true);
        received.SetActive(false);
        goReceived = &received;
    }
}

// Can be called repeatedly on the same tile. Both marks are reset here, so SetReceived and
// SetToDay take effect only when called after it.
void UILRewardItem::LoadItem(const DRewardItem& reward) {
    dReward = reward;
    money = 0;
    // The old picture is dropped up front because ShowPicture can return early, without a
    // catalogue or a sprite, and would otherwise leave the previous reward's image in the node.
    imgIcon->SetTexture(nullptr);
    imgIcon->SetSource({});
    SetReceived(false);
    SetToDay(false);

    const std::int32_t type = reward.productType;
    std::string value;
    std::string expire;
    // Puzzle items carry their count in time_expire, not a duration, so the same field feeds both
    // the amount and the expiry line.
    if (type == static_cast<int>(ProductType::PUZZLE)) {
        expire =
            reward.time_expire + " " + NxSdk::NxUtf8::ToLower(NxLanguage::GetLanguageTranslation("CARD"));
        value = reward.time_expire;
    } else if (type == static_cast<int>(ProductType::GOLD)) {
        // Text that is not an integer counts as 0 gold. The money field keeps the number itself,
        // while for other product types it stays at the 0 set above.
        money = vx::IntegerTextOr<std::int64_t>(reward.value, 0);
        expire = NxSdk::NxCommon::ConvertStringMoney(static_cast<double>(money), ".");
        value = money > SHORT_MONEY_ABOVE
                    ? NxSdk::NxCommon::ConvertSubMoneyString(static_cast<double>(money), 3)
                    : expire;
    } else {
        // An empty time and "0" both mean the item never expires; "7" gives "7 " followed by the
        // translated word for days.
        const std::string lasting =
            reward.time_expire.empty() || reward.time_expire == "0"
                ? NxLanguage::GetLanguageTranslation("PERMANENT")
                : reward.time_expire + " " + NxLanguage::GetLanguageTranslation("DAYS");
        // The duration goes to the expiry line when the tile has one, leaving the amount empty.
        // Without that line it takes the amount's place, so the information is still shown.
        if (txtExpire) {
            expire = lasting;
        } else {
            value = lasting;
        }
    }
    // The bold tags are added only around real text, so an empty amount clears the label.
    txtValue->SetText(value.empty() ? std::string() : "<b>" + value + "</b>");
    if (txtExpire) txtExpire->SetText(expire);

    const char* prefix = NamePrefix(type);
    // The key uses the upper-cased image id, so a board with the id "wood" looks up
    // "5_Shops/BOARD_WOOD". Types without a prefix, gold among them, show the product name
    // directly.
    txtName->SetText(prefix ? NxLanguage::GetLanguageTranslation(
                                  prefix + NxSdk::NxUtf8::ToUpper(reward.img_id), reward.produc_name)
                            : reward.produc_name);
    ShowPicture();
}

// Finds the sprite for dReward and fits it into the well. The icon is hidden first and turned on
// only at the end, so a missing catalogue, an unknown type or an absent sprite leaves the well
// empty.
void UILRewardItem::ShowPicture() {
    const NxSdk::AssetManager* catalogue = NxSdk::AssetManager::Instance();
    imgIcon->SetActive(false);
    if (!catalogue) return;
    const std::int32_t type = dReward.productType;
    NxSdk::NxSprite sprite;
    std::optional<vx::Vec2> size;  // none: the picture's own size
    // The catalogue's size list may be shorter than expected; an index past its end yields no
    // size, and the picture's natural size is used instead.
    const auto catalogueSize = [catalogue](size_t i) -> std::optional<vx::Vec2> {
        if (i < catalogue->itemSizeOther.size()) return catalogue->itemSizeOther[i];
        return std::nullopt;
    };
    switch (type) {
        case static_cast<int>(ProductType::GOLD):
            sprite = catalogue->GetGoldById(dReward.img_id);
            break;
        case static_cast<int>(ProductType::BOARD):
            sprite = catalogue->GetBoardById(dReward.img_id);
            size = catalogueSize(0);
            break;
        case static_cast<int>(ProductType::AVATAR):
            sprite = catalogue->GetAvatarById(dReward.img_id);
            size = catalogueSize(0);
            break;
        case static_cast<int>(ProductType::BACKGROUND):
            sprite = catalogue->GetBackgroundById(dReward.img_id);
            size = catalogueSize(0);
            break;
        case static_cast<int>(ProductType::BORDER):
            sprite = catalogue->GetAvatarBorderById(dReward.img_id);
            size = catalogueSize(1);
            break;
        case static_cast<int>(ProductType::PUZZLE):
            sprite = catalogue->GetPuzzleById(dReward.img_id);
            break;
        default:
            return;
    }
    if (!sprite) return;
    NxSdk::NxCommon::ShowSprite(*imgIcon, sprite);
    // The natural size has to be read after ShowSprite, when the node already holds the new
    // picture.
    vx::Vec2 want = size.value_or(imgIcon->NaturalSize());
    // The tile's picture well bounds every picture; smaller ones keep their size.
    const float fit = std::min({1.0F, ICON_BOX / std::max(want.x, 1.0F), ICON_BOX / std::max(want.y, 1.0F)});
    imgIcon->SetSize({want.x * fit, want.y * fit});
    imgIcon->SetActive(true);
}

// Does nothing on tiles built without the mark, so callers need not know the tile's layout.
void UILRewardItem::SetReceived(bool isReceived) {
    if (goReceived) goReceived->SetActive(isReceived);
}

void UILRewardItem::SetToDay(bool isToday) {
    if (goToday) goToday->SetActive(isToday);
}

}  // namespace vexaquz
