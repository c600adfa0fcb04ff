/*
 * Runs the shop screen: a strip of five tabs over two content panels, one for gold packages and
 * one shared by four item types. ShowLayer connects the web listener, asks for the catalogue when
 * it is missing or old, and opens the last tab; HideLayer drops the connection. An item purchase
 * starts in a confirmation popup, and its answer reaches OnWebServiceResponse, which picks a
 * handler by code. The handlers for purchases and free gifts update DatabaseManager and tell the
 * player the result. The catalogue's time stamp, packPending and buying are kept outside the layer
 * object.
 */
#include "economy/LShop.h"

#include <array>
#include <vector>

#include "assets/NxLanguage.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "common/NxAnalytics.h"
#include "common/NxCommon.h"
#include "economy/LReward.h"
#include "economy/ShopOffer.h"
#include "economy/TabLShopGoldPackage.h"
#include "economy/TabLShopOther.h"
#include "economy/UITabShopOtherItem.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLook.h"
#include "menu/MenuScreenFrame.h"
#include "runtime/ImageNode.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "runtime/TextNode.h"
#include "shell/GameLifecycle.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::WebService::NxWebServiceStatus;

// Empty until a readable catalogue has come in. Being static, it lets a newly built shop layer
// skip the request while the last catalogue is recent enough.
std::optional<double> LShop::lastTimeGetShop;
// Marks a package purchase as this screen's. Answers with the package code are ignored here while
// it is false; the first accepted answer or HideLayer clears it.
bool LShop::packPending = false;

namespace {

constexpr const char* TAG = "shop";
constexpr std::array<const char*, LShop::TAB_COUNT> TAB_KEYS = {"5_Shops/TAB_GOLD", "5_Shops/TAB_BOARD",
                                                                "5_Shops/TAB_AVATAR", "5_Shops/TAB_BORDER",
                                                                "5_Shops/TAB_BACKGROUND"};
// One entry shorter than TAB_KEYS because tab 0 sells gold and uses the other panel: tab 1 maps to
// entry 0, BOARD, and tab 4 to entry 3, BACKGROUND. Both lists must keep the same order.
constexpr std::array<ProductType, LShop::TAB_COUNT - 1> TAB_TYPES = {
    ProductType::BOARD, ProductType::AVATAR, ProductType::BORDER, ProductType::BACKGROUND};
// The colours of the confirmation's marked parts.
constexpr const char* BLUE = "#2F6E95";
constexpr const char* GREEN = "#2E7D57";
constexpr const char* ORANGE = "#D9731E";

// The item being bought with "shopBuy".
std::optional<DShopItem> buying;

std::string Tr(std::string_view key) {
    return NxSdk::NxLanguage::GetLanguageTranslation(key);
}

// The gold of an answer into the store; false (nothing changed) when unreadable.
bool TakeGold(const std::string& money) {
    std::int64_t gold = 0;
    if (!ShopOffer::ParseGold(money, gold)) {
        vx::LogWarning(TAG, "answer with an unreadable gold total");
        return false;
    }
    // The number is the new total, not a difference. Without a store the result is still true: it
    // tells that the text was readable.
    if (auto* store = DatabaseManager::Instance()) store->UpdateUserGold(gold);
    return true;
}

const char* FirstBuyKey(int productType) {
    switch (productType) {
        case 2:
            return "first_buy_board";
        case 3:
            return "first_buy_avatar";
        case 4:
            return "first_buy_border";
        case 5:
            return "first_buy_background";
        default:
            return nullptr;
    }
}

}  // namespace

LShop::LShop(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Bootom;
    layerAnimType = AnimType::None;
    auto& content = MenuScreenFrame::AddContent(*this);

    // Under the menu bar's top panel: the back button and the tab strip, then the tab's content.
    const float top = MenuBarController::TOP_HEIGHT + 16;
    auto& back = MenuScreenFrame::AddBackButton(ui, content, top);
    btBack = &back;
    back_ = back.AddClickListener([this] { BtBackClickListener(); });

    std::vector<std::string> labels;
    for (const char* key : TAB_KEYS)
        labels.push_back(Tr(key));
    // Five tabs share the strip: names such as "Hình nền" need the smaller size.
    auto& slide = MenuScreenFrame::AddTabStrip(ui, content, top, labels, T::TEXT_SMALL - 1);
    tabSlide = &slide;
    tabs_ = slide.OnTabChange.Connect([this](int index) { OnTabChange(index); });
    if (!slide.buttons.empty()) {
        auto& notify =
            slide.buttons[0]->Add<NxSdk::NxPanel>("goGoldPackNotify", T::Round(T::RED, T::GOLD_LIGHT, 12));
        notify.SetAnchor({1, 0});
        notify.SetSize({24, 24});
        notify.SetPosition({-8, 8});
        notify.SetActive(false);
        goGoldPackNotify = &notify;
    }

    auto& area = content.Add<vx::Node>("goTabs");
    area.SetStretch(true, {0, top + 100, 0, MenuBarController::TAB_HEIGHT + 10});
    tabGold = &area.Add<TabLShopGoldPackage>(ui);
    tabOther = &area.Add<TabLShopOther>(ui);
    tabOther->SetActive(false);
}

LShop::~LShop() = default;

// Opens a tab from code, without the tab click sound. An index outside 0 to TAB_COUNT - 1 falls
// back to the gold tab.
void LShop::Init(int tabIndex) {
    if (tabIndex < 0 || tabIndex >= TAB_COUNT) tabIndex = 0;
    // Set before the strip is moved: if tabSlide->Init raises OnTabChange, the handler finds index
    // equal to lastIndex and returns, so the tab is not opened twice.
    lastIndex = tabIndex;
    if (tabSlide->currentIndex != tabIndex) tabSlide->Init(tabIndex);
    OpenTab(tabIndex);
    RefreshGoldPackNotify();
}

void LShop::OpenMenuPage(int page) {
    Init(page == PAGE_LAST ? lastIndex : page);
}

void LShop::OnTabChange(int index) {
    if (index == lastIndex || index < 0 || index >= TAB_COUNT) return;
    Ui().PlaySound("tabclick_1");
    lastIndex = index;
    OpenTab(index);
}

// Closes one panel before the other is opened, as they share the same area. The index must already
// be in range, which Init and OnTabChange check: index 3 gives TAB_TYPES[2], BORDER.
void LShop::OpenTab(int index) {
    if (index == 0) {
        tabOther->Close();
        tabGold->Init();
        return;
    }
    tabGold->Close();
    tabOther->Init(TAB_TYPES[static_cast<size_t>(index - 1)]);
}

void LShop::CloseTabs() {
    tabGold->Close();
    tabOther->Close();
}

void LShop::RefreshGoldPackNotify() {
    const MenuBarController* bar = MenuBarController::Instance();
    goGoldPackNotify->SetActive(bar && bar->goShopNotify && bar->goShopNotify->ActiveSelf());
}

void LShop::ShowLayer() {
    NxLayer::ShowLayer();
    if (auto* bar = MenuBarController::Instance()) bar->ShowMenu(this);
    // The Connected test keeps a second showing from adding a second listener. Connecting comes
    // before the request below, so that its answer has a receiver.
    if (!web_.Connected())
        if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
            web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                           const std::string& data,
                                           const std::string&) { OnWebServiceResponse(code, status, data); });
    const double now = Ui().GetScheduler().Now();
    // Asks when no catalogue was stamped yet or the stamp is older than CATALOGUE_AGE. The loading
    // cover is taken off by the SHOP_LIST answer, whether it succeeded or not.
    if (!lastTimeGetShop || now - *lastTimeGetShop > CATALOGUE_AGE) {
        if (auto* layers = Controller()) layers->ShowLoading();
        GameWebService::SendShopGetRequest(0);
    }
    Init(lastIndex);
}

void LShop::ReloadLayer() {
    NxLayer::ReloadLayer();
    if (auto* bar = MenuBarController::Instance()) bar->ShowMenu(this);
}

void LShop::HideLayer() {
    NxLayer::HideLayer();
    CloseTabs();
    web_.Disconnect();
    // An answer that comes while hidden is not ours to apply later.
    packPending = false;
    // Ends the lifetime that the delayed step in OnWebServiceResponse is tied to, and leaves a
    // fresh one for the next showing.
    life_ = std::make_unique<vx::Lifetime>();
}

bool LShop::OnBackKey() {
    BtBackClickListener();
    return true;
}

void LShop::BtBackClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

// --- Confirmations ---

void LShop::OpenPopupConfirm(const DShopItem& data, float money, std::int32_t day,
                             std::function<void(bool)> callback) {
    // The item as its tile names it: the translation, else the catalogue's name.
    const std::string key = UITabShopOtherItem::NameKey(data);
    const std::string name =
        key.empty() ? data.produc_name : NxSdk::NxLanguage::GetLanguageTranslation(key, data.produc_name);
    const std::string content = NxSdk::NxLanguage::Format(
        Tr("50_PopupContents/BI_CONFIRM"),
        {NxSdk::NxCommon::FillColorString("[" + name + "]", BLUE),
         NxSdk::NxCommon::FillColorString("[" + ShopOffer::DurationText(day, Tr) + "]", GREEN),
         NxSdk::NxCommon::FillColorString(NxSdk::NxCommon::ConvertStringMoney(money, ","), ORANGE)});
    const std::string shopid = data.shopid;
    // The popup's callback runs after this call has returned, so it gets its own copy of the item;
    // data may be gone when the player answers.
    auto entry = std::make_shared<DShopItem>(data);
    NxSdk::LPopup::OpenPopup(
        "CONFIRM", content, "OK", "NO",
        [entry, money, cb = std::move(callback)](bool ok) {
            if (cb) cb(ok);
            if (!ok) return;
            // Kept for the SHOP_BUY answer, where OnShopBuy reads the product type from it; set
            // before sending so that the answer finds it.
            buying = *entry;
            if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLoading();
            GameWebService::SendShopBuyRequest(entry->shopid, money);
        },
        false);
}

// Asks the question and no more: no request is sent here, so callback has to start the purchase
// when it gets true.
void LShop::OpenPopupBuyItemConfirm(const std::string& title, const std::string& price,
                                    const std::string& reward, std::function<void(bool)> callback) {
    const std::string content = NxSdk::NxLanguage::Format(
        Tr("50_PopupContents/BG_CONFIRM"), {NxSdk::NxCommon::FillColorString("[" + price + "]", BLUE),
                                            NxSdk::NxCommon::FillColorString(" [" + reward + "]", GREEN)});
    NxSdk::LPopup::OpenPopup(
        title, content, "OK", "NO",
        [cb = std::move(callback)](bool ok) {
            if (cb) cb(ok);
        },
        false);
}

// --- Answers ---

void LShop::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                 const std::string& data) {
    const bool ok = status == NxWebServiceStatus::OK;
    auto hide = [this] {
        if (auto* layers = Controller()) layers->HideLoading();
    };
    if (code == APICode::SHOP_LIST) {
        // Done before the status is looked at, so a failed answer does not leave the loading cover
        // up.
        hide();
        OnShopList(ok, data);
    } else if (code == APICode::SHOP_BUY) {
        hide();
        if (ok) OnShopBuy(data);
        // Comes after OnShopBuy, which still needs the item, and runs on failure too, so that a
        // later answer is not counted for an old item.
        buying.reset();
    } else if (code == APICode::SHOP_BUY_PACK) {
        if (!packPending) return;  // the package screen's own purchase
        packPending = false;
        hide();
        if (ok) OnShopBuyPack(data);
    } else if (code == APICode::FREE_GOLD) {
        hide();
        if (ok) OnFreeGold(data);
    } else if (code == APICode::FREE_HEART) {
        hide();
        if (ok) OnFreeHeart(data);
    } else if (code == APICode::FREE_GOLD_CHECK) {
        // The menu bar keeps the timers from this answer; the tab reads them once every listener had it.
        Ui().GetScheduler().After(*life_, 0, [this] {
            if (tabGold->IsOpen()) tabGold->LoadFree();
            RefreshGoldPackNotify();
        });
    }
}

void LShop::OnShopList(bool ok, const std::string& data) {
    // Only a readable catalogue is stamped: the store keeps the previous one otherwise, and the
    // next showing asks again.
    bool readable = ok;
    // A blank body or "null" with an OK status skips the parse and counts as readable. Otherwise
    // the parse is a pure test, and its result is dropped.
    if (ok && data.find_first_not_of(" \t\r\n") != std::string::npos && data != "null")
        readable = static_cast<bool>(vx::ParseRecord<std::vector<DShopItem>>(data));
    CloseTabs();
    if (!readable) return;
    lastTimeGetShop = Ui().GetScheduler().Now();
    OpenTab(lastIndex);
}

void LShop::OnShopBuy(const std::string& data) {
    auto paid = vx::ParseRecord<DPaymentDone>(data);
    if (!paid) {
        vx::LogWarning(TAG, "unreadable purchase answer: " + paid.error);
        return;
    }
    Ui().PlaySound("done");
    // An unreadable total is logged and leaves the gold as it was; the rest of the purchase is
    // still carried out.
    TakeGold(paid->money);
    DatabaseManager* store = DatabaseManager::Instance();
    // The bag takes what the answer granted at once; without a list it is fetched again.
    if (store && !paid->list_item.empty())
        store->AddUserItemFromReward(paid->list_item);
    else
        GameWebService::SendUserBagGetRequest();
    if (buying)
        if (const char* key = FirstBuyKey(buying->GetProductType())) NxSdk::NxAnalytics::TrackFirst(key);
    if (tabOther->ActiveSelf())
        for (UITabShopOtherItem* tile : tabOther->uiItems)
            if (tile->ActiveSelf()) tile->RefreshOwned();
    // Picks the bag page that matches the tab: boards, tab 1, give 0 and borders, tab 3, give 2;
    // the gold tab's -1 is raised to 0. It is captured by value, so the popup keeps it when the
    // tab changes.
    const int subTab = std::max(lastIndex - 1, 0);
    NxSdk::LPopup::OpenPopup(
        "SUCCESS", "50_PopupContents/BI_SUCCESS", "INVENTORY", "CLOSE",
        [subTab](bool inventory) {
            if (!inventory) return;
            auto* layers = NxSdk::NxLayerController::Instance();
            NxSdk::NxLayer* profile = layers ? layers->ShowLayer("LUserInfo") : nullptr;
            if (auto* paged = dynamic_cast<MenuPageScreen*>(profile))
                paged->OpenMenuPage(MenuPageScreen::PAGE_USER_BAG + subTab);
        },
        false);
}

void LShop::OnShopBuyPack(const std::string& data) {
    auto paid = vx::ParseRecord<DPaymentDone>(data);
    if (!paid) {
        vx::LogWarning(TAG, "unreadable package answer: " + paid.error);
        return;
    }
    Ui().PlaySound("done");
    TakeGold(paid->money);
    DatabaseManager* store = DatabaseManager::Instance();
    // The rewards are read from the note of the tile selected in the gold tab, not from the
    // answer; without a selected tile the gold is still updated and the reward popup is left out.
    const UIPuzzlePackageItem* tile = tabGold->uiPackSelected;
    if (store && tile) {
        const std::vector<DRewardItem> rewards = store->AddUserItemFromReward(tile->dItem.note);
        if (!rewards.empty())
            if (auto* layers = Controller())
                if (auto* popup = layers->ShowLayer<LReward>(LReward::KEY))
                    popup->Init(rewards, "2_Puzzle/PZ_PACKAGE");
    }
    if (auto* life = GameLifecycle::Instance()) life->ReloadPackageDone();
}

void LShop::OnFreeGold(const std::string& data) {
    auto paid = vx::ParseRecord<DPaymentDone>(data);
    if (!paid) {
        vx::LogWarning(TAG, "unreadable free gold answer: " + paid.error);
        return;
    }
    TakeGold(paid->money);
    GameWebService::SendGetFreeGoldCheckRequest();
    // The popup's reward is put together here from plain numbers: money was the new total for the
    // store, while money_add is the amount shown, or 0 when unreadable.
    DRewardItem gold;
    gold.img_id = TabLShopGoldPackage::GOLD_PICTURE;
    gold.time_expire = "0";
    gold.productType = ToInt(ProductType::GOLD);
    gold.produc_name = Tr("GOLD");
    gold.value = std::to_string(vx::IntegerTextOr<std::int64_t>(paid->money_add, 0));
    if (auto* layers = Controller())
        if (auto* popup = layers->ShowLayer<LReward>(LReward::KEY)) popup->Init({gold}, "FREE_GOLD");
}

void LShop::OnFreeHeart(const std::string& data) {
    auto done = vx::ParseRecord<DFreeHeartDone>(data);
    if (!done) {
        vx::LogWarning(TAG, "unreadable free energy answer: " + done.error);
        return;
    }
    GameWebService::SendGetFreeGoldCheckRequest();
    DatabaseManager* store = DatabaseManager::Instance();
    // The catalogue entry supplies the id, name and picture for the popup; without it the count is
    // still updated and the plain message at the end appears.
    const DShopItem* energy =
        store ? store->GetShopItemByImgId(ProductType::PUZZLE, ShopImgID::PUZZLE_ENERGINE) : nullptr;
    // Empty when tim is not a whole number, and the stored count then stays as it is; an
    // unreadable tim_add becomes 0, which leads to the plain message.
    const auto total = vx::ParseIntegerText<std::int64_t>(done->tim);
    const std::int64_t added = vx::IntegerTextOr<std::int64_t>(done->tim_add, 0);
    // The backend's total is the count: adding tim_add here as well would count it twice when a
    // refresh of the energy lands in between.
    if (store && total) {
        store->ReplateUserNunberItem(ProductType::PUZZLE, std::string(ShopImgID::PUZZLE_ENERGINE), *total);
        store->OnPuzzleCountersChanged.Emit();
    }
    if (auto* life = GameLifecycle::Instance()) life->ReloadPackageDone();
    if (energy && added > 0) {
        DRewardItem reward;
        reward.id = reward.shopid = energy->shopid;
        // The amount travels in time_expire: an added count of 5 is passed on as "5".
        reward.time_expire = std::to_string(added);
        reward.produc_name = energy->produc_name;
        reward.img_id = energy->img_id;
        reward.productType = energy->GetProductType();
        if (auto* layers = Controller())
            if (auto* popup = layers->ShowLayer<LReward>(LReward::KEY)) {
                popup->Init({reward}, "");
                return;
            }
    }
    // Reached when the energy item is not found, nothing was added or the reward popup could not
    // be shown.
    NxSdk::LPopup::OpenPopup("SUCCESS", "50_PopupContents/FG_RECEIVED", true);
}

}  // namespace vexaquz
