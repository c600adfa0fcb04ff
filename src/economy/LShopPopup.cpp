/*
 * Lets the player choose one of several price and duration pairs for a shop item and passes the
 * choice on to the shop's confirmation. The constructor builds the card and a fixed set of hidden
 * boxes once; Init then fills as many as the item has options and selects the first. SelectDay
 * keeps the highlight, the tile's discount and the index that Buy reads in step. The boxes shown,
 * prices_ and times_ share one index, so they must be filled together and in the same order.
 */
#include "economy/LShopPopup.h"

#include "assets/NxLanguage.h"
#include "common/NxCommon.h"
#include "economy/LShop.h"
#include "economy/ShopOffer.h"
#include "economy/UITabShopOtherItem.h"
#include "shell/DialogParts.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxButton;
using NxSdk::NxText;

namespace {
// Four boxes and three gaps take 4 * 150 + 3 * 12 = 636, which fits the card's width of 680.
constexpr float BOX_W = 150, BOX_H = 120, BOX_GAP = 12;
}

LShopPopup::LShopPopup(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    layerAnimType = AnimType::Popup;
    position = Position::Top;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    auto& card = DialogParts::AddCard(content, {680, 690});
    DialogParts::AddTitle(card, "BUY");
    clicks_.push_back(
        DialogParts::AddCloseButton(ui, card).AddClickListener([this] { BtCloseClickListener(); }));
    auto& tile = card.Add<UITabShopOtherItem>(ui, "uiItem");
    tile.SetAnchor({0.5F, 0});
    tile.SetPivot({0.5F, 0});
    tile.SetPosition({0, 100});
    tile.SetInputEnabled(false);  // a picture here, not a button
    uiItem = &tile;
    for (int i = 0; i < MAX_DAYS; ++i) {
        auto& box = card.Add<NxButton>(ui, "btDay" + std::to_string(i));
        box.SetSize({BOX_W, BOX_H});
        box.SetAnchor({0.5F, 0});
        // The pivot is the left edge, not the middle, because Init places the boxes by counting
        // from the left end of the row.
        box.SetPivot({0, 0});
        auto& days = box.Add<NxText>("txtDays");
        days.SetFontSize(26);
        days.SetAlign(vx::TextAlign::Center);
        days.SetVAlign(vx::TextVAlign::Middle);
        days.SetRichText(false);
        days.SetSize({BOX_W - 12, 50});
        days.SetPosition({0, -22});
        auto& price = box.Add<NxText>("txtDayPrices");
        price.SetFontSize(26);
        price.SetAlign(vx::TextAlign::Center);
        price.SetVAlign(vx::TextVAlign::Middle);
        price.SetRichText(false);
        price.SetSize({BOX_W - 12, 44});
        price.SetPosition({0, 26});
        goDays.push_back(&box);
        txtDays.push_back(&days);
        txtDayPrices.push_back(&price);
        clicks_.push_back(box.AddClickListener([this, i] {
            // A tap on the box already selected changes nothing and makes no sound.
            if (i == selected_) return;
            Ui().PlaySound("tabclick_1");
            SelectDay(i);
        }));
        box.SetActive(false);
    }
    auto& buy =
        DialogParts::AddButton(ui, card, "btBuy", "BUY", T::ButtonGold(), {300, DialogParts::BUTTON_H});
    buy.SetAnchor({0.5F, 1});
    buy.SetPosition({0, -56});
    buy.Label().SetColor(T::RED_DARK);
    btBuy = &buy;
    clicks_.push_back(buy.AddClickListener([this] { BtBuyClickListener(); }));
}

void LShopPopup::Init(const DShopItem& data, const std::vector<float>& prices,
                      const std::vector<std::int32_t>& times) {
    // The popup works on a copy of its own, which the later discount lookups and the confirmation
    // use.
    dItem_ = data;
    dItem_.GetPrices();  // both lists, for the discount of each option
    dItem_.GetRealPrices();
    uiItem->LoadItem(dItem_, false);
    // Boxes only for options that have both a price and a duration, and only as many as exist.
    const std::vector<ShopOffer::Option> options = ShopOffer::Options(prices, times);
    // With more options than boxes the surplus is not offered: five options and four boxes show
    // the first four.
    shown_ = std::min(options.size(), goDays.size());
    prices_.clear();
    times_.clear();
    const auto translate = [](std::string_view key) {
        return NxSdk::NxLanguage::GetLanguageTranslation(key);
    };
    // Three boxes give 3 * 150 + 2 * 12 = 474, so they start at -237, -75 and 87 around the card's
    // centre. The test for zero keeps the unsigned shown_ - 1 from wrapping round when there are
    // no options.
    const float rowW =
        static_cast<float>(shown_) * BOX_W + static_cast<float>(shown_ ? shown_ - 1 : 0) * BOX_GAP;
    for (size_t i = 0; i < goDays.size(); ++i) {
        const bool on = i < shown_;
        goDays[i]->SetActive(on);
        if (!on) continue;
        prices_.push_back(options[i].price);
        times_.push_back(options[i].days);
        txtDays[i]->SetText(ShopOffer::DurationText(options[i].days, translate));
        txtDayPrices[i]->SetText(NxSdk::NxCommon::ConvertStringMoney(options[i].price, ","));
        goDays[i]->SetPosition({-rowW / 2 + static_cast<float>(i) * (BOX_W + BOX_GAP), 420});
    }
    // The old choice is dropped first, so an item without options leaves -1 behind and Buy then
    // does nothing.
    selected_ = -1;
    if (shown_ > 0) SelectDay(0);
}

void LShopPopup::Look(int index, bool selected) {
    NxButton& box = *goDays[static_cast<size_t>(index)];
    box.SetPanelStyle(selected ? T::Round(T::RED, T::GOLD_LIGHT, 18)
                               : T::Round(T::PAPER_DARK, T::GOLD_DARK, 18));
    txtDays[static_cast<size_t>(index)]->SetColor(selected ? T::GOLD_LIGHT : T::INK);
    txtDayPrices[static_cast<size_t>(index)]->SetColor(selected ? T::CREAM : T::RED_DARK);
}

void LShopPopup::SelectDay(int index) {
    // Boxes past shown_ have no entry in prices_ and times_, so an index there must never become
    // the selection.
    if (index < 0 || static_cast<size_t>(index) >= shown_) return;
    selected_ = index;
    for (size_t i = 0; i < shown_; ++i)
        Look(static_cast<int>(i), static_cast<int>(i) == index);
    // Options pairs the lists by position and skips none, so a box's index is also its position in
    // the lists given to Init.
    uiItem->ShowSaleOff(dItem_.SaleOffById(index));
}

void LShopPopup::BtBuyClickListener() {
    Ui().PlaySound("buttonclick_1");
    if (selected_ < 0) return;
    const auto at = static_cast<size_t>(selected_);
    // Price and duration are read now, from the selection at the moment of the tap. A refusal
    // leaves the popup open with its selection, so the player can pick another duration.
    LShop::OpenPopupConfirm(dItem_, prices_[at], times_[at], [this](bool ok) {
        if (ok) Close();
    });
}

void LShopPopup::BtCloseClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

}  // namespace vexaquz
