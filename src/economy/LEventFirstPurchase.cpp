/*
 * Shows a gift in up to four tiles and lets the player either go to the shop or claim it.
 * ShowLayer starts listening and hands the waiting record to Init, which fills the tiles and picks
 * the button. A claim tap raises pendingClaim_ and sends the request; OnWebServiceResponse lowers
 * it, then either gives the button back or closes the popup and applies the gift. HideLayer drops
 * the listener and the flag, so a claim is followed just while the popup is open.
 */
#include "economy/LEventFirstPurchase.h"

#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/StoreEnums.h"
#include "common/NxAnalytics.h"
#include "economy/EventClaim.h"
#include "economy/UILRewardItem.h"
#include "menu/MenuBarController.h"
#include "shell/DialogParts.h"
#include "shell/EventPopupRecords.h"
#include "shell/RewardStrings.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr float GAP = 14;
// Four tiles have three gaps between them, 42 units in all; a change of TILE_COUNT needs the 3
// changed with it.
constexpr float ROW_W = LEventFirstPurchase::TILE_COUNT * UILRewardItem::WIDTH + 3 * GAP;
}  // namespace

LEventFirstPurchase::LEventFirstPurchase(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    layerAnimType = AnimType::Popup;
    position = Position::Top;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    auto& card = DialogParts::AddCard(content, {ROW_W + 60, 620});
    DialogParts::AddTitle(card, "FIRST_PURCHASE", 460);
    closeClick_ = DialogParts::AddCloseButton(ui, card).AddClickListener([this] { BtCloseClickListener(); });

    auto& desc = DialogParts::AddText(card, "txtDesc", "FIRST_PURCHASE_DESC", T::TEXT_BODY, T::INK);
    desc.SetAnchor({0.5F, 0});
    desc.SetSize({ROW_W, 90});
    desc.SetPosition({0, 135});
    txtDesc = &desc;

    auto& row = card.Add<vx::Node>("goRewards");
    row.SetAnchor({0.5F, 0});
    row.SetSize({ROW_W, UILRewardItem::HEIGHT});
    row.SetPosition({0, 200 + UILRewardItem::HEIGHT / 2});
    // The tiles are made once and stay hidden until Init has gifts for them. Their positions here
    // are those of a full row, and Init moves them when fewer are shown.
    for (int i = 0; i < TILE_COUNT; ++i) {
        auto& tile = row.Add<UILRewardItem>(ui, UILRewardItem::Parts{true, false, false});
        tile.SetAnchor({0, 0.5F});
        tile.SetPivot({0, 0.5F});
        tile.SetPosition({i * (UILRewardItem::WIDTH + GAP), 0});
        tile.SetActive(false);
        uiRewards.push_back(&tile);
    }

    // Shares its place with the claim button below. Both start hidden, and Init's conditions never
    // show the two together.
    auto& nap = DialogParts::AddButton(ui, card, "goButtonNap", "GO_SHOP", T::ButtonGold(), {300, 96});
    nap.SetAnchor({0.5F, 1});
    nap.SetPosition({0, -80});
    nap.SetActive(false);
    goButtonNap = &nap;
    napClick_ = nap.AddClickListener([this] { BtNapClickListener(); });
    auto& receive =
        DialogParts::AddButton(ui, card, "goButtonReceive", "RECEIVE", T::ButtonPrimary(), {300, 96});
    receive.SetAnchor({0.5F, 1});
    receive.SetPosition({0, -80});
    receive.SetActive(false);
    goButtonReceive = &receive;
    receiveClick_ = receive.AddClickListener([this] { BtReceiveClickListener(); });
}

void LEventFirstPurchase::ShowLayer() {
    NxLayer::ShowLayer();
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                       const std::string& data,
                                       const std::string&) { OnWebServiceResponse(code, status, data); });
    if (EventPopupRecords::firstPurchase) {
        const DEventFisrtPurchase record = *EventPopupRecords::firstPurchase;
        // Emptied once copied, so opening the popup again without a new record doesn't call Init
        // with old data.
        EventPopupRecords::firstPurchase.reset();
        Init(record);
    }
}

void LEventFirstPurchase::HideLayer() {
    web_.Disconnect();
    pendingClaim_ = false;
    // Both buttons go off here because an opening without a record skips Init and would otherwise
    // show the button of the last one.
    goButtonNap->SetActive(false);
    goButtonReceive->SetActive(false);
    NxLayer::HideLayer();
}

// Can be called again on an open popup: each tile and both buttons are set anew, whatever the last
// record left.
void LEventFirstPurchase::Init(const DEventFisrtPurchase& record) {
    dRecord = record;
    if (DatabaseManager* store = DatabaseManager::Instance()) {
        const DateTime now = store->UpdateServerTime();
        if (store->_userCache) store->_userCache->SetEventShowPopupedByType(GameEventType::FIRST_PAY, now);
        store->SaveLocalData();
    }
    std::vector<DRewardItem> rewards;
    // A gift that couldn't be resolved is left out and the next one takes its tile, since the
    // order of tiles has no meaning here. The daily popup keeps an empty tile instead, to hold the
    // day.
    for (auto& r : RewardStrings::GetRewardsFromString(record.item, DatabaseManager::Instance()))
        if (r) rewards.push_back(*r);
    // Gifts beyond the fourth get no tile. The width below needs its test for zero, because shown
    // is unsigned and shown - 1 would wrap around.
    const size_t shown = std::min(rewards.size(), uiRewards.size());
    // The tiles shown are centred in their row.
    const float rowW = shown ? shown * UILRewardItem::WIDTH + (shown - 1) * GAP : 0;
    for (size_t i = 0; i < uiRewards.size(); ++i) {
        UILRewardItem& tile = *uiRewards[i];
        tile.SetActive(i < shown);
        if (i >= shown) continue;
        tile.LoadItem(rewards[i]);
        // Half the unused width goes to the left. With two gifts, the first tile starts at one
        // tile width plus 14 and the second one slot further on, which leaves the same space at
        // the right.
        tile.SetPosition({(ROW_W - rowW) / 2 + i * (UILRewardItem::WIDTH + GAP), 0});
    }
    // isFirstPurchase is true once the player has bought something: false shows the shop button,
    // true with an unclaimed gift shows the claim button, and true with a claimed gift shows
    // neither.
    goButtonNap->SetActive(!record.isFirstPurchase);
    goButtonReceive->SetActive(record.isFirstPurchase && !record.isReceived);
    // Undoes the switch-off from an earlier claim tap, which outlasts a successful claim.
    goButtonReceive->SetNxInteractable(true);
}

void LEventFirstPurchase::BtNapClickListener() {
    Ui().PlaySound("buttonclick_1");
    // Closed first, so the popup doesn't stay on top of the shop tab.
    Close();
    if (MenuBarController* bar = MenuBarController::Instance()) bar->OpenTabShop(SHOP_TAB_GOLD);
}

void LEventFirstPurchase::BtReceiveClickListener() {
    Ui().PlaySound("buttonclick_1");
    // Holds back a second tap while the answer is awaited, so one claim sends one request.
    if (pendingClaim_) return;
    pendingClaim_ = true;
    goButtonReceive->SetNxInteractable(false);
    if (auto* layers = Controller()) layers->ShowLoading();
    GameWebService::SendEventFirstPayReceivedRequest();
}

void LEventFirstPurchase::BtCloseClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

void LEventFirstPurchase::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                               const std::string& data) {
    // The web listener hears answers to other requests too; the flag also drops a claim answer
    // this popup isn't waiting for.
    if (code != APICode::EVENT_FIRSTPAY_RECEIVED || !pendingClaim_) return;
    pendingClaim_ = false;
    NxSdk::NxLayerController* layers = Controller();
    if (layers) layers->HideLoading();
    if (status != NxWebServiceStatus::OK) {
        // The popup stays open after a failure, and the player can try again.
        goButtonReceive->SetNxInteractable(true);
        return;
    }
    dRecord.isReceived = true;
    Close();
    // EventClaim takes the raw answer, so the gift given is the one in the server's reply, not the
    // tiles drawn from the record.
    if (DatabaseManager* store = DatabaseManager::Instance()) EventClaim::Apply(data, *store, layers);
    NxSdk::NxAnalytics::TrackFirst("first_event_firstpurchase");
}

}  // namespace vexaquz
