/*
 * Runs two free gifts with countdowns and a row of packages bought with gold. Init binds and loads
 * the tiles, LoadFree sets the gifts from the store's timers and the video offer, and Close stops
 * and unbinds them all. A tap on a gift goes through Collect, which starts a video or sends the
 * claim; a tap on a package goes through PackItemSelect to the shop's confirmation. Requests are
 * only sent from here, and nothing in this code reads their answers.
 */
#include "economy/TabLShopGoldPackage.h"

#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "economy/LShop.h"
#include "economy/UITabGoldPackageItem.h"
#include "menu/MenuRewardedAds.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

namespace {
constexpr const char* PACKS[] = {"quz.vexa.pack1", "quz.vexa.pack2", "quz.vexa.pack3"};
}

TabLShopGoldPackage::TabLShopGoldPackage(NxSdk::NxUiContext& ui) : vx::Node("TabLShopGoldPackage"), ui_(ui) {
    SetStretch(true);
    auto& gold = Add<UITabGoldPackageItem>(ui, "uiGoldFree", "$");
    gold.imgName = GOLD_PICTURE;
    gold.SetAnchor({0.5F, 0});
    // The gold and heart tiles mirror each other, each 12 beyond half a tile from the centre line,
    // so their positions are WIDTH + 24 apart.
    gold.SetPosition({-(UITabGoldPackageItem::WIDTH / 2 + 12), 30 + UITabGoldPackageItem::HEIGHT / 2});
    uiGoldFree = &gold;
    auto& heart = Add<UITabGoldPackageItem>(ui, "uiHeartFree", "♥");
    heart.SetAnchor({0.5F, 0});
    heart.SetPosition({UITabGoldPackageItem::WIDTH / 2 + 12, 30 + UITabGoldPackageItem::HEIGHT / 2});
    uiHeartFree = &heart;
    // LoadFree addresses these by position, with each video look two places after its plain one,
    // so the order must not change.
    goFrees = {gold.goPlain, heart.goPlain, gold.goVideo, heart.goVideo};
    clicks_.push_back(gold.AddClickListener([this] { BtFreeGoldClickListener(); }));
    clicks_.push_back(heart.AddClickListener([this] { BtFreeHeartClickListener(); }));

    auto& title = Add<NxSdk::NxText>("txtPackTitle");
    title.SetAnchor({0.5F, 0});
    title.SetSize({680, 50});
    title.SetPosition({0, 330});
    title.SetFontSize(T::TEXT_BODY);
    title.SetColor(T::GOLD_LIGHT);
    title.SetAlign(vx::TextAlign::Center);
    title.SetRichText(false);
    title.SetText(NxSdk::NxLanguage::GetLanguageTranslation("2_Puzzle/PZ_PACKAGE"));
    const float gap = 18;
    for (size_t i = 0; i < std::size(PACKS); ++i) {
        auto& pack = Add<UIPuzzlePackageItem>(ui, PACKS[i], true);
        pack.SetAnchor({0.5F, 0});
        // Subtracting 1 gives the three packages the columns -1, 0 and 1 around the centre.
        // Another number of packages needs another offset to stay centred.
        pack.SetPosition({(static_cast<float>(i) - 1) * (UIPuzzlePackageItem::WIDTH + gap),
                          380 + UIPuzzlePackageItem::HEIGHT / 2});
        uiPacks.push_back(&pack);
    }
    SetActive(false);
}

void TabLShopGoldPackage::Init() {
    // Closing first stops the countdowns and unbinds the packages of an earlier opening, so Init
    // may be called again while the tab is open.
    Close();
    SetActive(true);
    open_ = true;
    // The constructor's text may be in a language the player has since changed, so the title is
    // translated again at each opening.
    if (auto* title = dynamic_cast<NxSdk::NxText*>(Find("txtPackTitle")))
        title->SetText(NxSdk::NxLanguage::GetLanguageTranslation("2_Puzzle/PZ_PACKAGE"));
    LoadFree();
    for (UIPuzzlePackageItem* pack : uiPacks)
        pack->LoadPackage(this);
}

void TabLShopGoldPackage::Close() {
    uiGoldFree->Stop();
    uiHeartFree->Stop();
    for (UIPuzzlePackageItem* pack : uiPacks)
        pack->Unbind();
    SetActive(false);
    open_ = false;
}

void TabLShopGoldPackage::LoadFree() {
    DatabaseManager* store = DatabaseManager::Instance();
    if (!store) return;
    // Both countdowns are measured from the same server time. Without a store the method has
    // already returned and the tiles keep their last look.
    const DateTime now = store->UpdateServerTime();
    const std::int64_t g = store->_freeGold.CountdownGold(now);
    const std::int64_t h = store->_freeGold.CountdownHeart(now);
    const MenuRewardedAds* ads = MenuRewardedAds::Instance();
    const bool video = ads && ads->IsRewardedVideoReady();
    // The video look needs a gift that is due and a video that is ready. With g = 90 the plain
    // look shows even if a video is ready; with g = 0 the video decides.
    goFrees[2]->SetActive(g <= 0 && video);
    goFrees[3]->SetActive(h <= 0 && video);
    // The plain look is the opposite of the video look, so exactly one of the two is active for
    // each gift.
    goFrees[0]->SetActive(!goFrees[2]->ActiveSelf());
    goFrees[1]->SetActive(!goFrees[3]->ActiveSelf());
    // The gold amount is stored as text, and an unreadable one is shown as 0.
    uiGoldFree->LoadItem(vx::IntegerTextOr<std::int64_t>(store->_freeGold.free_gold, 0), g);
    uiHeartFree->LoadItem(store->_freeGold.free_tim, h);
}

void TabLShopGoldPackage::Collect(UITabGoldPackageItem& tile, const char* video, bool gold) {
    ui_.PlaySound("buttonclick_1");
    // A gift that is not ready ends here with an error notice, before a video is shown or a
    // request is sent.
    if (!tile.canGetReward) {
        if (auto* notify = NxSdk::NxNotifyController::Instance())
            notify->AddNotify(
                NxSdk::NxLanguage::GetLanguageTranslation("50_PopupContents/FG_TIME_NOT_ENOUGHT"),
                NxSdk::TypeNotify::Error);
        return;
    }
    // A watched video is answered by the game's advertising listener, which sends the claim.
    if (auto* ads = MenuRewardedAds::Instance(); ads && ads->ShowAdReward(video)) return;
    // Reached when there is no advertising object or it did not take the video, so a due gift can
    // still be claimed. The loading screen goes up before the request is sent.
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLoading();
    if (gold)
        GameWebService::SendGetFreeGoldRequest();
    else
        GameWebService::SendGetFreeHeartRequest();
}

void TabLShopGoldPackage::BtFreeGoldClickListener() {
    Collect(*uiGoldFree, VIDEO_FREE_GOLD, true);
}

void TabLShopGoldPackage::BtFreeHeartClickListener() {
    Collect(*uiHeartFree, VIDEO_FREE_HEART, false);
}

void TabLShopGoldPackage::PackItemSelect(UIPuzzlePackageItem& tile) {
    uiPackSelected = &tile;
    // The callback holds copies of the id and price, not the tile, so an OK buys what was tapped
    // even if the tile has been reloaded meanwhile.
    const std::string shopid = tile.dItem.shopid;
    const float price = tile.price;
    LShop::OpenPopupBuyItemConfirm(
        "BUY_PACKAGE", tile.txtPrice->Text() + " " + NxSdk::NxLanguage::GetLanguageTranslation("GOLD"),
        tile.txtName->Text(), [shopid, price](bool ok) {
            if (!ok) return;
            // Set only after an OK, and before the request goes out, so that the flag already
            // stands when the answer comes.
            LShop::packPending = true;
            if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLoading();
            GameWebService::SendShopBuyPackRequest(shopid, price);
        });
}

}  // namespace vexaquz
