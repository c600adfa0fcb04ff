/*
 * Shows one event as a row to tap, with its name, time, gift marker and a banner picture that
 * takes the background's place once it arrives. LoadItem may be called again and again on the same
 * row: it clears the old banner, fills in the new event and then asks for its picture.
 * bannerAddress_ names the picture the row is waiting for, and an answer for another address is
 * ignored. BannerFor, TimeText and HasNewGift touch no field of the row, and work only from what
 * they are passed.
 */
#include "economy/UILEventItem.h"

#include "assets/AssetManager.h"
#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "backend/StoreEnums.h"
#include "common/NxCommon.h"
#include "shell/GameLinks.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

// An image with "://" in it is a full address, used as it stands for every language. Any other is
// a name in the game's storage with one picture per language, and multiLanguage then makes
// ShowBanner clear the event's name. An empty image means no banner.
std::optional<UILEventItem::Banner> UILEventItem::BannerFor(std::string_view img,
                                                            std::string_view storageLink,
                                                            std::string_view languageCode) {
    if (img.empty()) return std::nullopt;
    Banner b;
    if (img.find("://") != std::string_view::npos) {
        b.address = std::string(img);
        // The query and fragment are cut off before the last slash is sought, as they may contain
        // slashes themselves: "a/b/sale.png?v=2" gives the local name "sale.png".
        std::string_view path = img.substr(0, img.find_first_of("?#"));
        const size_t slash = path.rfind('/');
        b.localName = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
        return b;
    }
    b.address = GameLinks::GetStorageLink(IMAGE_FOLDER, img, storageLink, languageCode);
    // The language code goes before the first dot, so that the languages do not share one local
    // file: "sale.png" with "en" becomes "saleen.png", and "sale" becomes "saleen".
    const size_t dot = img.find('.');
    b.localName = dot == std::string_view::npos
                      ? std::string(img) + std::string(languageCode)
                      : std::string(img.substr(0, dot)) + std::string(languageCode) + "." +
                            std::string(img.substr(dot + 1));
    b.multiLanguage = true;
    return b;
}

std::string UILEventItem::TimeText(const DEventItem& item, std::string_view timeLabel) {
    const std::string time = item.GetTime();
    // An event without a time gets an empty text, not a label with nothing after it.
    if (time.empty()) return {};
    std::string text = std::string(timeLabel) + ": " + time;
    // The time borrows the colour tag that opens the name. The name "<color=red>Sale</color>" with
    // the label "Time" and the time "3 days" gives "<color=red>Time: 3 days</color>". A tag that
    // is never closed by ">" leaves the text plain.
    if (item.even_name.starts_with("<color")) {
        const size_t close = item.even_name.find('>');
        if (close != std::string::npos) text = item.even_name.substr(0, close + 1) + text + "</color>";
    }
    return text;
}

bool UILEventItem::HasNewGift(std::string_view type, DatabaseManager* store) {
    if (!store) return false;
    // The level reward is answered before the cache is tested because it needs only the store; the
    // two types below read the user's cached events.
    if (type == GameEventType::LEVELUP_REWARD) return store->_levelReward.HaveReward(store->GetLevel().level);
    if (!store->_userCache) return false;
    const DateTime now = store->UpdateServerTime();
    if (type == GameEventType::DAILY_REWARD)
        return !store->_userCache->GetEventByType(GameEventType::DAILY_REWARD).IsReceived(now, true);
    if (type == GameEventType::FIRST_PAY)
        return !store->_userCache->GetEventByType(GameEventType::FIRST_PAY).IsReceived(now, false);
    // Other event types have no marker.
    return false;
}

UILEventItem::UILEventItem(NxSdk::NxUiContext& ui) : vx::Node("UILEventItem") {
    SetSize({WIDTH, HEIGHT - 10});
    auto& bt = Add<NxSdk::NxButton>(ui, "button");
    bt.SetStretch(true);
    // The button's own panel is fully transparent, so what the player sees is the background or
    // banner inside it.
    bt.SetPanelStyle(NxSdk::NxPanelStyle::Flat(vx::Color{255, 255, 255, 0}, 0));
    bt.SetPressScale(0.98F);
    button = &bt;
    // dItem is read at the tap, so one connection serves the row through all the events it is
    // given.
    click_ = bt.AddClickListener([this] { onTap.Emit(dItem); });

    auto& ev = bt.Add<vx::Node>("goEvent");
    ev.SetStretch(true);
    goEvent = &ev;
    auto& bg = ev.Add<NxSdk::NxPanel>("imgBackground", T::Row());
    bg.SetStretch(true);
    imgBackground = &bg;
    auto& banner = ev.Add<vx::ImageNode>("imgBanner");
    banner.SetActive(false);
    imgBanner = &banner;

    auto& name = ev.Add<NxSdk::NxText>("txtName");
    name.SetFontSize(T::TEXT_TITLE);
    name.SetColor(T::INK);
    name.SetAlign(vx::TextAlign::Center);
    name.SetVAlign(vx::TextVAlign::Middle);
    name.SetSize({WIDTH - 80, 70});
    name.SetPosition({0, -24});
    txtName = &name;
    auto& time = ev.Add<NxSdk::NxText>("txtTime");
    time.SetFontSize(T::TEXT_SMALL);
    time.SetColor(T::INK_SOFT);
    time.SetAlign(vx::TextAlign::Center);
    time.SetVAlign(vx::TextVAlign::Middle);
    time.SetSize({WIDTH - 80, 40});
    time.SetPosition({0, 44});
    txtTime = &time;

    auto& dot = ev.Add<NxSdk::NxPanel>("goNotify", T::Round(T::RED, T::GOLD_LIGHT, 18));
    dot.SetAnchor({1, 0});
    dot.SetSize({36, 36});
    dot.SetPosition({-22, 22});
    dot.SetActive(false);
    goNotify = &dot;
}

void UILEventItem::LoadItem(const DEventItem& item) {
    // Comes first so that the old address is gone even if the new event has no banner. A picture
    // still on its way for the earlier event then matches nothing and is dropped.
    ReleaseBanner();
    dItem = item;
    SetActive(true);
    button->SetNxInteractable(true);
    // Scripts and tests find a row by its event type.
    button->SetName("btEventItem" + item.type);
    // ShowBanner may have hidden the background and emptied the name for the previous event, so
    // both are set again here.
    imgBackground->SetActive(true);
    imgBackground->SetTint(vx::Color::White());
    goEvent->SetActive(true);
    txtName->SetText(item.even_name);
    txtTime->SetText(TimeText(item, NxSdk::NxLanguage::GetLanguageTranslation("TIME")));
    // A recycled row shows the marker of the event it holds now.
    SetNotify(HasNewGift(item.type, DatabaseManager::Instance()));
    LoadBanner();
}

void UILEventItem::SetNotify(bool isShow) {
    goNotify->SetActive(isShow);
}

void UILEventItem::LoadBanner() {
    // Without a store the storage link is empty, which matters only for images that are not full
    // addresses.
    const SGameConfig* config =
        DatabaseManager::Instance() ? &DatabaseManager::Instance()->_gameConfig : nullptr;
    auto banner = BannerFor(dItem.img, config ? config->storageLink : std::string(),
                            NxSdk::NxLanguage::GetLanguageCodeForLink());
    NxSdk::AssetManager* assets = NxSdk::AssetManager::Instance();
    // Without a banner or an asset manager the row keeps its background and name.
    if (!banner || !assets) return;
    // Set before the request, because the callback compares against it and a picture delivered at
    // once would otherwise be refused.
    bannerAddress_ = banner->address;
    bannerMulti_ = banner->multiLanguage;
    // The callback may run after the row is destroyed, so it tests this watch before it reads any
    // member of the row.
    vx::Lifetime::Weak alive = Life().Watch();
    assets->GetPictureByLink(banner->address, banner->localName,
                             [this, alive](const std::string& link, const NxSdk::NxSprite& sprite) {
                                 // A row gone or holding another event since ignores it.
                                 if (!alive.Alive() || link != bannerAddress_) return;
                                 ShowBanner(sprite);
                             });
}

void UILEventItem::ShowBanner(const NxSdk::NxSprite& sprite) {
    // An empty sprite changes nothing, so a picture that could not be had leaves the ordinary
    // look.
    if (!sprite) return;
    texBanner = sprite;
    NxSdk::NxCommon::ShowSprite(*imgBanner, sprite);
    imgBanner->SetTint(vx::Color::White());
    imgBanner->SetNativeSize();
    imgBanner->SetActive(true);
    imgBackground->SetActive(false);  // the banner's own shape shows
    // Only the name is cleared; the time text and the gift marker stay as LoadItem set them.
    if (bannerMulti_) txtName->SetText("");
}

// Resets only the banner's own state. The background and name are left for LoadItem to restore.
void UILEventItem::ReleaseBanner() {
    bannerAddress_.clear();
    bannerMulti_ = false;
    texBanner = {};
    imgBanner->SetTexture(nullptr);
    imgBanner->SetActive(false);
}

}  // namespace vexaquz
