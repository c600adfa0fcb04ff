/*
 * Draws one bag item as a tile: picture, name, tick, and at the bottom either a status text or a
 * running countdown. LoadItem can be called again on the same tile, so it resets what the former
 * item left before showing the new one. StatusOf picks the status, and an item that runs out while
 * on show reaches ShowExpired through the countdown's signal, the same path as one loaded already
 * expired. isExpire records that state.
 */
#include "profile/UITabBagItem.h"

#include "assets/AssetManager.h"
#include "assets/NxLanguage.h"
#include "common/NxCommon.h"
#include "economy/ShopLook.h"
#include "economy/UITabShopOtherItem.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxPanel;
using NxSdk::NxText;

namespace {
constexpr int AVATAR_TYPE = 3;
constexpr int FRAME_TYPE = 4;
constexpr float STATUS_H = 40;
}  // namespace

// The order of the tests decides: a default item never expires, whatever its time says, and an
// empty or "0" time means permanent. A time that yields no seconds is UNKNOWN, 90 seconds left
// give COUNTDOWN with 90, and exactly 0 left is already EXPIRED.
UITabBagItem::StatusInfo UITabBagItem::StatusOf(const DBagItem& item, DateTime now) {
    if (item.isDefault) return {Status::DEFAULT, 0};
    if (item.time_expire.empty() || item.time_expire == "0") return {Status::PERMANENT, 0};
    const auto left = item.GetSecondsExpire(now);
    if (!left) return {Status::UNKNOWN, 0};
    if (*left > 0) return {Status::COUNTDOWN, *left};
    return {Status::EXPIRED, 0};
}

UITabBagItem::UITabBagItem(NxSdk::NxUiContext& ui, std::string name)
    : NxButton(ui, std::move(name)), ui_(ui) {
    const UITabShopOtherItem::Face face = UITabShopOtherItem::BuildFace(*this);
    imgIcon = face.icon;
    txtName = face.name;

    goTick = &UITabShopOtherItem::AddCheckMark(*this, "goTick");

    auto& status = ShopLook::Text(*this, "txtStatus", 24, T::INK_SOFT);
    status.SetAnchor({0.5F, 1});
    status.SetPivot({0.5F, 1});
    status.SetSize({UITabShopOtherItem::WIDTH - 16, STATUS_H});
    status.SetPosition({0, -14});
    txtStatus = &status;

    // Takes the same place and size as txtStatus, so only one of the two may be active at a time;
    // LoadItem and ShowStatus see to that.
    auto& countdown = Add<NxSdk::NxCountDownLite>(ui, "txtCountDown");
    countdown.SetAnchor({0.5F, 1});
    countdown.SetPivot({0.5F, 1});
    countdown.SetSize({UITabShopOtherItem::WIDTH - 16, STATUS_H});
    countdown.SetPosition({0, -14});
    countdown.typeCountDown = NxSdk::NxCountDownType::HOURS;
    countdown.autoChangeType = true;
    countdown.colorNormal = T::JADE_DARK;
    countdown.SetColor(T::JADE_DARK, false);
    // The font and alignment are set only if the countdown's label really is an NxText; otherwise
    // it keeps its own look.
    if (auto* text = dynamic_cast<NxText*>(countdown.txtCountDown)) {
        text->SetFontSize(22);
        text->SetAlign(vx::TextAlign::Center);
        text->SetVAlign(vx::TextVAlign::Middle);
    }
    countdown.SetActive(false);
    txtCountDown = &countdown;
    // The item ran out while shown: from now on a tap offers the shop.
    countdownDone_ = countdown.OnCountDownComplete.Connect([this] { ShowExpired(); });
}

void UITabBagItem::LoadItem(const DBagItem& data, TabLUserInfoBag* tab,
                            const std::vector<vx::Vec2>& iconSizes, DateTime serverNow) {
    // Copied first, since the steps below, ShowIcon and the later picture callback all read dItem.
    dItem = data;
    uiTab = tab;
    // Named after the item, so a script finds a tile and its tick whatever the order.
    SetName("UITabBagItem_" + dItem.img_id);
    goTick->SetName("goTick_" + dItem.img_id);
    ShowIcon(iconSizes);
    txtName->SetText(UITabShopOtherItem::ItemName(dItem.productType, dItem.img_id, dItem.produc_name));
    SetTick(dItem.IsActive());

    isExpire = false;
    // A reused tile may still be counting for its former item; left running, its completion would
    // mark the new item expired.
    txtCountDown->StopCountDown();
    txtCountDown->SetActive(false);
    const StatusInfo info = StatusOf(dItem, serverNow);
    switch (info.status) {
        case Status::DEFAULT:
            ShowStatus(NxSdk::NxLanguage::GetLanguageTranslation("DEFAULT"), false);
            break;
        case Status::PERMANENT:
            ShowStatus(NxSdk::NxLanguage::GetLanguageTranslation("PERMANENT"), false);
            break;
        case Status::COUNTDOWN:
            txtStatus->SetActive(false);
            txtCountDown->SetActive(true);
            txtCountDown->SetSeconds(static_cast<float>(info.seconds));
            txtCountDown->StartCountDown();
            break;
        case Status::EXPIRED:
            ShowExpired();
            break;
        case Status::UNKNOWN:
            // The line stays blank and isExpire stays false, so an unreadable time does not make
            // the item count as expired.
            ShowStatus("", false);
            break;
    }
    SetActive(true);
}

void UITabBagItem::ShowIcon(const std::vector<vx::Vec2>& iconSizes) {
    // Frames use the second size and the rest the first; if the list is too short, the shop's size
    // for the type is used.
    const size_t sizeIndex = dItem.productType == FRAME_TYPE ? 1 : 0;
    imgIcon->SetSize(sizeIndex < iconSizes.size() ? iconSizes[sizeIndex]
                                                  : UITabShopOtherItem::IconSize(dItem.productType));
    NxSdk::AssetManager* assets = NxSdk::AssetManager::Instance();
    // Only an avatar whose image id contains "http" is fetched, and only when there is an asset
    // manager; the rest show the shop's picture for that type and id.
    if (dItem.productType != AVATAR_TYPE || dItem.img_id.find("http") == std::string::npos || !assets) {
        NxSdk::NxCommon::ShowSprite(*imgIcon, UITabShopOtherItem::Picture(dItem.productType, dItem.img_id));
        return;
    }
    // The player's own picture, fetched by address; a tile that moved on ignores it.
    NxSdk::NxCommon::ShowSprite(*imgIcon, {});
    assets->GetAvatarByLink(
        dItem.img_id,
        [this, alive = Life().Watch()](const std::string& link, const NxSdk::NxSprite& sprite) {
            // The watch is tested first, because comparing with dItem needs a tile that still
            // exists.
            if (!alive.Alive() || link != dItem.img_id) return;
            NxSdk::NxCommon::ShowSprite(*imgIcon, sprite);
        },
        true);
}

void UITabBagItem::ShowStatus(const std::string& text, bool highlighted) {
    // Ends the countdown before the text appears, so the two never overlap.
    txtCountDown->StopCountDown();
    txtCountDown->SetActive(false);
    txtStatus->SetActive(true);
    txtStatus->SetText(text);
    txtStatus->SetColor(highlighted ? T::RED : T::INK_SOFT);
}

void UITabBagItem::ShowExpired() {
    isExpire = true;
    ShowStatus(NxSdk::NxLanguage::GetLanguageTranslation("EXPIRED"), true);
}

void UITabBagItem::SetTick(bool on) {
    goTick->SetActive(on);
}

bool UITabBagItem::IsTicked() const {
    return goTick->ActiveSelf();
}

std::string UITabBagItem::StatusText() const {
    // Reads whichever of the two labels is on show; a hidden txtStatus may still hold text from an
    // earlier item.
    if (txtCountDown->ActiveSelf() && txtCountDown->txtCountDown) return txtCountDown->txtCountDown->Text();
    return txtStatus->Text();
}

}  // namespace vexaquz
