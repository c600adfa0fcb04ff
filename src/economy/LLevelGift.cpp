/*
 * Lists the level gifts held in the store and claims them one at a time. uiItemReceive holds the
 * level being claimed, from the tap until the answer or until the popup hides. A plain tap calls
 * Send at once; a doubled one shows a video first, and its end calls Send. OnClaimAnswer marks the
 * entry in the store and reloads the list, so the rows take their state from the store and not
 * from the tap.
 */
#include "economy/LLevelGift.h"

#include "ads/AdsCode.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "common/NxAnalytics.h"
#include "economy/EventClaim.h"
#include "economy/UILLevelGiftItem.h"
#include "menu/MenuBarController.h"
#include "shell/DialogParts.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::WebService::NxWebServiceStatus;

LLevelGift::LLevelGift(NxSdk::NxUiContext& ui)
    : NxLayer(ui, KEY), claim_(APICode::LEVELUPREWARD_RECEIVE, AdsCode::LEVELUPGIFT_X2) {
    layerAnimType = AnimType::Popup;
    position = Position::Top;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    auto& card = DialogParts::AddCard(content, {UILLevelGiftItem::WIDTH + 40, 1160});
    DialogParts::AddTitle(card, "LEVELUP_REWARD", 440);
    closeClick_ = DialogParts::AddCloseButton(ui, card).AddClickListener([this] { BtCloseClickListener(); });

    auto& l = card.Add<NxSdk::NxRecyclingList<DLevelUpRewardItem>>(ui, "list");
    l.SetStretch(true, {20, 100, 20, 30});
    l.rowHeight = UILLevelGiftItem::HEIGHT;
    l.spacing = 14;
    // Rows are made blank and reused for different entries, so the handlers take the item from the
    // signal.
    l.createRow = [this] {
        auto row = std::make_unique<UILLevelGiftItem>(Ui());
        row->onReceive.Connect([this](const DLevelUpRewardItem& item) { BtReceiveClickListener(item); })
            .Release();
        row->onReceiveX2.Connect([this](const DLevelUpRewardItem& item) { BtReceiveX2ClickListener(item); })
            .Release();
        return row;
    };
    l.bind = [](vx::Node& row, const DLevelUpRewardItem& item, size_t) {
        // The level is read on each bind, so rows bound after a level-up compare with the new
        // level.
        if (auto* r = dynamic_cast<UILLevelGiftItem*>(&row)) r->LoadItem(item, PlayerLevel());
    };
    list = &l;
}

int LLevelGift::PlayerLevel() {
    DatabaseManager* store = DatabaseManager::Instance();
    // Without a store the level counts as 0.
    return store ? store->GetLevel().level : 0;
}

void LLevelGift::ShowLayer() {
    NxLayer::ShowLayer();
    claim_.Listen(
        [this] {
            // The video's end carries no level, so the one saved at the tap is used; with none
            // saved, nothing is sent.
            if (uiItemReceive && !claim_.Claiming()) Send(true);
        },
        [this](NxWebServiceStatus status, const std::string& data) { OnClaimAnswer(status, data); });
    Reload();
}

void LLevelGift::HideLayer() {
    claim_.Stop();
    uiItemReceive.reset();
    NxLayer::HideLayer();
}

// A missing store gives an empty list, which clears rows left from before.
void LLevelGift::Reload() {
    DatabaseManager* store = DatabaseManager::Instance();
    list->SetData(store ? store->_levelReward.rewards : std::vector<DLevelUpRewardItem>{});
}

void LLevelGift::BtCloseClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

void LLevelGift::BtReceiveClickListener(const DLevelUpRewardItem& item) {
    Ui().PlaySound("buttonclick_1");
    // A tap during a video is refused too, because it would replace uiItemReceive and the video's
    // reward would go to another level.
    if (claim_.Claiming() || claim_.Watching()) return;
    // The level is kept instead of the item, which may belong to a row that is later bound to
    // another entry.
    uiItemReceive = item.ilevel;
    Send(false);
}

void LLevelGift::BtReceiveX2ClickListener(const DLevelUpRewardItem& item) {
    Ui().PlaySound("buttonclick_1");
    if (claim_.Claiming() || claim_.Watching()) return;
    uiItemReceive = item.ilevel;
    claim_.PlayVideo();
}

void LLevelGift::Send(bool isAds) {
    if (!uiItemReceive) return;
    claim_.Sent();
    // Turns off the buttons of the claimed level's row. Other rows keep theirs on, but their taps
    // are stopped by the Claiming() test.
    for (size_t i = 0; i < list->Count(); ++i)
        if (auto* r = dynamic_cast<UILLevelGiftItem*>(list->RowFor(i));
            r && r->dItem.ilevel == *uiItemReceive) {
            r->goReceive->SetNxInteractable(false);
            r->goReceiveX2->SetNxInteractable(false);
        }
    if (auto* layers = Controller()) layers->ShowLoading();
    GameWebService::SendEventLevelUpReceivedRequest(*uiItemReceive, isAds);
}

void LLevelGift::OnClaimAnswer(NxWebServiceStatus status, const std::string& data) {
    NxSdk::NxLayerController* layers = Controller();
    if (layers) layers->HideLoading();
    DatabaseManager* store = DatabaseManager::Instance();
    // The entry is marked before Reload, which copies the store's list; in the other order the row
    // would still offer the claim.
    if (status == NxWebServiceStatus::OK && store && uiItemReceive) {
        for (DLevelUpRewardItem& e : store->_levelReward.rewards)
            if (e.ilevel == *uiItemReceive) e.received = 1;
    }
    // Cleared after the loop, which needs the level, and on failure too, so the next tap starts
    // afresh.
    uiItemReceive.reset();
    Reload();  // rows show the store's entries again (buttons back on after a failure)
    if (status != NxWebServiceStatus::OK || !store) return;
    EventClaim::Apply(data, *store, layers);
    NxSdk::NxAnalytics::TrackFirst("first_levelup_gift");
    NxSdk::NxAnalytics::TrackNoParam("levelup_received", "common");
    // The claim is in the store now; the bar's badge may have been counted before it was.
    if (MenuBarController* bar = MenuBarController::Instance()) bar->EventCheck();
}

}  // namespace vexaquz
