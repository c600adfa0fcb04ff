/*
 * Builds a scrolling list of events and drives it from web answers. ShowLayer draws what the store
 * holds and asks for a fresh list; a tap sends a check, and OnWebServiceResponse turns the answer
 * into a popup. Three pending flags tie answers to requests of this screen, while claim answers,
 * which come from requests sent by the popups, are taken without a flag. eventItems holds the
 * shown events and uiItems the row widgets filled from them, so ShowList has to follow each change
 * of eventItems.
 */
#include "economy/LEvent.h"

#include <algorithm>

#include "assets/NxLanguage.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/StoreEnums.h"
#include "common/NxCommon.h"
#include "economy/LEventDailyReward.h"
#include "economy/LEventFirstPurchase.h"
#include "economy/LLevelGift.h"
#include "economy/UILEventItem.h"
#include "menu/MenuBarController.h"
#include "runtime/JsonRecord.h"
#include "shell/EventPopupRecords.h"
#include "ui_kit/NxInfiniteScroll.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::WebService::NxWebServiceStatus;

LEvent::LEvent(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    layerAnimType = AnimType::None;
    position = Position::Bootom;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    auto& bg = content.Add<vx::ImageNode>("bg");
    bg.SetStretch(true);
    bg.SetTint(T::WOOD);

    auto& list = content.Add<NxSdk::NxInfiniteScroll>(ui, NxSdk::NxInfiniteScroll::Type::Vertical, "scroll");
    // The insets keep the list clear of the menu bar's top strip and its tabs, with 10 units to
    // spare at each end.
    list.SetStretch(true, {0, MenuBarController::TOP_HEIGHT + 10, 0, MenuBarController::TAB_HEIGHT + 10});
    list.IsPullTop = list.IsPullBottom = false;
    list.ItemSpacing = 0;
    list.OnHeight = [](int) { return ROW_HEIGHT; };
    // Makes a blank row; its event is set later by OnFill, so the tap handler takes the item from
    // the signal instead of capturing one here.
    list.RowTemplate = [this] {
        auto row = std::make_unique<UILEventItem>(Ui());
        row->onTap.Connect([this](const DEventItem& item) { BtItemClickListener(item); }).Release();
        return row;
    };
    scroll = &list;
    fill_ = list.OnFill.Connect([this](int index, vx::Node& row) { OnFill(index, row); });

    auto& empty = content.Add<NxSdk::NxText>("txtEmpty");
    empty.SetFontSize(T::TEXT_BODY);
    empty.SetColor(T::GOLD_LIGHT);
    empty.SetAlign(vx::TextAlign::Center);
    empty.SetSize({600, 80});
    empty.SetActive(false);
    txtEmpty = &empty;
}

// Copies the events in their order. The list is sized from this result, so a placeholder leaves no
// gap: five events with one placeholder give four rows.
std::vector<DEventItem> LEvent::RowsFor(const std::vector<DEventItem>& events) {
    std::vector<DEventItem> rows;
    for (const DEventItem& e : events)
        if (e.id_even_config != NATIVE_AD_ID) rows.push_back(e);
    return rows;
}

void LEvent::ShowMenuBar() {
    if (MenuBarController* bar = MenuBarController::Instance()) {
        bar->ShowMenu(this);
        bar->HideSelected();
    }
}

// The listener is connected before the request goes out, so the answer can't be missed. Without a
// store, or with an empty one, the list stays as it was until the answer comes.
void LEvent::ShowLayer() {
    NxLayer::ShowLayer();
    ShowMenuBar();
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                       const std::string& data,
                                       const std::string&) { OnWebServiceResponse(code, status, data); });
    // What the store already holds shows at once; the answer refreshes it.
    if (DatabaseManager* store = DatabaseManager::Instance(); store && !store->_events.events.empty()) {
        eventItems = RowsFor(store->_events.events);
        ShowList();
    }
    if (auto* layers = Controller()) layers->ShowLoading();
    pendingList_ = true;
    GameWebService::SendEventListRequest();
}

void LEvent::ReloadLayer() {
    NxLayer::ReloadLayer();
    ShowMenuBar();
    RefreshNotify();
}

void LEvent::HideLayer() {
    web_.Disconnect();
    // With the flags down, a late answer to a check from an earlier showing opens no popup after
    // the screen is shown again.
    pendingList_ = pendingFirstPay_ = pendingDaily_ = false;
    scroll->RecycleAll();
    NxLayer::HideLayer();
}

// Rebuilds the list from eventItems. uiItems is emptied first because the rows are about to be
// handed back, and OnFill enters them again as they are filled. With no events the empty text
// shows and InitData is not called.
void LEvent::ShowList() {
    uiItems.clear();
    scroll->RecycleAll();
    txtEmpty->SetActive(eventItems.empty());
    if (!eventItems.empty()) scroll->InitData(static_cast<int>(eventItems.size()));
}

void LEvent::OnFill(int index, vx::Node& row) {
    auto* item = dynamic_cast<UILEventItem*>(&row);
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (!item || index < 0 || static_cast<size_t>(index) >= eventItems.size()) return;
    item->LoadItem(eventItems[static_cast<size_t>(index)]);
    // A row widget is filled again with another event as the list scrolls, so it may be in uiItems
    // already; adding it twice would mark it twice.
    if (std::find(uiItems.begin(), uiItems.end(), item) == uiItems.end()) uiItems.push_back(item);
}

// Touches active rows alone, as uiItems may also hold rows the list has put aside. The store may
// be null here and is passed on as it is.
void LEvent::RefreshNotify() {
    DatabaseManager* store = DatabaseManager::Instance();
    for (UILEventItem* row : uiItems)
        if (row->ActiveSelf()) row->SetNotify(UILEventItem::HasNewGift(row->dItem.type, store));
}

// The two checked events raise their pending flag before the request is sent, so the answer is
// known as this screen's own. Their popups open later, in OnWebServiceResponse, while the other
// two cases finish here.
void LEvent::BtItemClickListener(const DEventItem& item) {
    Ui().PlaySound("buttonclick_1");
    NxSdk::NxLayerController* layers = Controller();
    if (item.type == GameEventType::FIRST_PAY) {
        if (layers) layers->ShowLoading();
        pendingFirstPay_ = true;
        GameWebService::SendEventFirstPayCheckRequest();
    } else if (item.type == GameEventType::DAILY_REWARD) {
        if (layers) layers->ShowLoading();
        pendingDaily_ = true;
        GameWebService::SendEventDailyRewardCheckRequest();
    } else if (item.type == GameEventType::LEVELUP_REWARD) {
        if (layers) layers->ShowLayer(LLevelGift::KEY);
    } else {
        NxSdk::NxCommon::OpenLink(item.link);
    }
}

// The first three branches lower their flag and hide the loading sign before looking at the
// status, so a failed check doesn't leave the sign up. A failed or unreadable list answer keeps
// the rows already shown.
void LEvent::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                  const std::string& data) {
    NxSdk::NxLayerController* layers = Controller();
    const bool ok = status == NxWebServiceStatus::OK;
    DatabaseManager* store = DatabaseManager::Instance();
    if (code == APICode::EVENT_LIST && pendingList_) {
        pendingList_ = false;
        if (layers) layers->HideLoading();
        if (!ok || !store) return;
        auto events = DEventList::FromAnswer(data);
        if (!events) return;
        // The store shapes the list (level gifts added, a claimed first purchase dropped); doing it
        // here again is harmless and keeps this screen from depending on which listener runs first.
        store->SetEvent(std::move(*events));
        eventItems = RowsFor(store->_events.events);
        ShowList();
    } else if (code == APICode::EVENT_FIRSTPAY_CHECK && pendingFirstPay_) {
        pendingFirstPay_ = false;
        if (layers) layers->HideLoading();
        if (!ok || !layers) return;
        auto record = vx::ParseRecord<DEventFisrtPurchase>(data);
        if (!record) return;
        // The popup takes its record from here in its ShowLayer, so the record has to be in place
        // before the layer is opened.
        EventPopupRecords::firstPurchase = *record;
        layers->ShowLayer(LEventFirstPurchase::KEY);
    } else if (code == APICode::EVENT_DAILYREWARD_CHECK && pendingDaily_) {
        pendingDaily_ = false;
        if (layers) layers->HideLoading();
        if (!ok || !layers) return;
        auto record = vx::ParseRecord<DEventDailyReward>(data);
        if (!record) return;
        EventPopupRecords::dailyReward = *record;
        layers->ShowLayer(LEventDailyReward::KEY);
    } else if (!ok) {
        return;
    } else if (code == APICode::EVENT_DAILYREWARD_RECEIVED) {
        // The marker is set off directly, without asking the store, so it doesn't matter whether
        // the store has taken in the claim yet.
        for (UILEventItem* row : uiItems)
            if (row->ActiveSelf() && row->dItem.type == GameEventType::DAILY_REWARD) row->SetNotify(false);
    } else if (code == APICode::LEVELUPREWARD_RECEIVE) {
        // The level gifts screen marks the entry claimed in the store on its own answer; read the
        // store once every listener has run.
        Ui().GetScheduler().After(Life(), 0, [this] { RefreshNotify(); });
    } else if (code == APICode::EVENT_FIRSTPAY_RECEIVED) {
        // The event is erased from the store's list as well, because ShowLayer copies that list
        // and would bring the row back.
        std::erase_if(eventItems, [](const DEventItem& e) { return e.type == GameEventType::FIRST_PAY; });
        if (store)
            std::erase_if(store->_events.events,
                          [](const DEventItem& e) { return e.type == GameEventType::FIRST_PAY; });
        ShowList();
    }
}

}  // namespace vexaquz
