/*
 * Lays out a run of daily gifts as a scrolling grid and sends the claim for the current one.
 * ShowLayer takes the waiting record and passes it to Init, which stores it and calls Fill; Fill
 * places the tiles and ends in SetButtons. dDailyReward and the state of claim_ together decide
 * what the buttons show, so SetButtons has to run after either changes while the popup stays open.
 * A plain claim goes straight to Send, a doubled one gets there through the end of a video, and
 * both finish in OnClaimAnswer.
 */
#include "economy/LEventDailyReward.h"

#include <algorithm>

#include "ads/AdsCode.h"
#include "ads/NxAdsManager.h"
#include "assets/NxLanguage.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/StoreEnums.h"
#include "common/NxAnalytics.h"
#include "economy/EventClaim.h"
#include "economy/UILRewardItem.h"
#include "shell/DialogParts.h"
#include "shell/EventPopupRecords.h"
#include "shell/RewardStrings.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxScrollView.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxLanguage;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr float COL_PITCH = 166;  // four tiles, and the card with its close button inside the screen
// Four columns of 166 make the view 664 wide, and three rows of 305 make it 915 high. The card
// adds its margins and the space for title and buttons, which gives 694 by 1205.
constexpr float VIEW_W = LEventDailyReward::PER_ROW * COL_PITCH;
constexpr float VIEW_H = LEventDailyReward::VISIBLE_ROWS * LEventDailyReward::ROW_PITCH;
constexpr float CARD_W = VIEW_W + 30;
constexpr float CARD_H = VIEW_H + 290;
}  // namespace

LEventDailyReward::LEventDailyReward(NxSdk::NxUiContext& ui)
    : NxLayer(ui, KEY), claim_(APICode::EVENT_DAILYREWARD_RECEIVED, AdsCode::DAILYGIFT_X2) {
    layerAnimType = AnimType::Popup;
    position = Position::Top;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    auto& card = DialogParts::AddCard(content, {CARD_W, CARD_H});
    DialogParts::AddTitle(card, "DAILY_REWARD", 440);
    closeClick_ = DialogParts::AddCloseButton(ui, card).AddClickListener([this] { BtCloseClickListener(); });

    auto& view = card.Add<NxSdk::NxScrollView>(ui, "scroll");
    view.SetAnchor({0.5F, 0});
    view.SetPivot({0.5F, 0});
    view.SetSize({VIEW_W, VIEW_H});
    view.SetPosition({0, 90});
    view.horizontal = false;
    scroll = &view;
    goItemContent = &view.Content();

    auto& receive = DialogParts::AddButton(ui, card, "goBtReceive", "RECEIVE", T::ButtonPrimary(), {280, 96});
    receive.SetAnchor({0.5F, 1});
    receive.SetPosition({-160, -90});
    goBtReceive = &receive;
    receiveClick_ = receive.AddClickListener([this] { BtReceiveClickListener(); });
    auto& x2 = DialogParts::AddButton(ui, card, "goBtReceiveX2", "RECEIVE_X2", T::ButtonGold(), {280, 96});
    x2.SetAnchor({0.5F, 1});
    x2.SetPosition({160, -90});
    goBtReceiveX2 = &x2;
    x2Click_ = x2.AddClickListener([this] { BtReceiveX2ClickListener(); });
    // Child of the double button, so it hides along with it once the gift is claimed.
    auto& loading = DialogParts::AddText(x2, "goLoadingAds", "VIDEO_LOADING", T::TEXT_SMALL, T::INK);
    loading.SetAnchor({0.5F, 1});
    loading.SetPivot({0.5F, 0});
    loading.SetSize({300, 36});
    loading.SetPosition({0, 6});
    loading.SetActive(false);
    goLoadingAds = &loading;

    // Sits where the two buttons are; SetButtons shows either this text or the buttons.
    auto& received = DialogParts::AddText(card, "goReceived", "RECEIVED_TODAY", T::TEXT_BODY, T::JADE_DARK);
    received.SetAnchor({0.5F, 1});
    received.SetSize({CARD_W - 60, 96});
    received.SetPosition({0, -100});
    received.SetActive(false);
    goReceived = &received;
}

// Rounds the count up to whole rows, then holds the current row within the scroll range. With 30
// gifts there are 8 rows, so the cap is 5: current 13 gives row 3, and current 29 lies in row 7
// but gives 5. A negative current counts as 0, and fewer than four rows never scroll.
float LEventDailyReward::ScrollRow(int current, int count) {
    if (count <= 0) return 0;
    const int rows = (count + PER_ROW - 1) / PER_ROW;
    const float cap = std::max(0.0F, static_cast<float>(rows) - VISIBLE_ROWS);
    return std::clamp(static_cast<float>(std::max(current, 0) / PER_ROW), 0.0F, cap);
}

void LEventDailyReward::ShowLayer() {
    NxLayer::ShowLayer();
    claim_.Listen(
        [this] {
            // The plain claim can be sent, or even granted, while the video's end is still
            // awaited; this test keeps a second claim for the same day from going out.
            if (!claim_.Claiming() && !dDailyReward.received) Send(true);
        },
        [this](NxWebServiceStatus status, const std::string& data) { OnClaimAnswer(status, data); });
    if (EventPopupRecords::dailyReward) {
        // Copied before the reset, which destroys the stored record. Emptying it means a later
        // opening won't show an old record again.
        const DEventDailyReward record = *EventPopupRecords::dailyReward;
        EventPopupRecords::dailyReward.reset();
        Init(record);
    }
}

// Ends the per-frame wait as well as the listening, so nothing keeps polling for a video behind a
// hidden popup.
void LEventDailyReward::HideLayer() {
    StopWaitForVideo();
    claim_.Stop();
    for (UILRewardItem* tile : uiItems)
        tile->SetActive(false);
    NxLayer::HideLayer();
}

void LEventDailyReward::Init(const DEventDailyReward& record) {
    // Tiles are kept between openings, and Fill turns on just the ones it needs. After a record of
    // 28 gifts, one of 7 would otherwise leave 21 old tiles in view.
    for (UILRewardItem* tile : uiItems)
        tile->SetActive(false);
    dDailyReward = record;
    if (DatabaseManager* store = DatabaseManager::Instance()) {
        const DateTime now = store->UpdateServerTime();
        if (store->_userCache) store->_userCache->SetEventShowPopupedByType(GameEventType::DAILY_REWARD, now);
        store->SaveLocalData();
    }
    Fill();
}

// Reuses the tiles in uiItems by index and makes new ones when the record has more gifts than
// before. Tiles are never removed, so uiItems can be longer than count.
void LEventDailyReward::Fill() {
    const auto rewards = RewardStrings::GetRewardsFromString(dDailyReward.item, DatabaseManager::Instance());
    const int count = static_cast<int>(rewards.size());
    for (int i = 0; i < count; ++i) {
        if (static_cast<size_t>(i) >= uiItems.size()) {
            auto made = std::make_unique<UILRewardItem>(Ui());
            made->SetScale({TILE_SCALE, TILE_SCALE});
            made->SetAnchor({0, 0});
            made->SetPivot({0, 0});
            uiItems.push_back(&static_cast<UILRewardItem&>(goItemContent->AddChild(std::move(made))));
        }
        UILRewardItem& tile = *uiItems[static_cast<size_t>(i)];
        // A gift the catalogue does not know still holds its day, so the days stay in order.
        DRewardItem reward = rewards[static_cast<size_t>(i)].value_or(DRewardItem{});
        // The day replaces the gift's own name on the tile. Days count from 1 while i counts from
        // 0.
        reward.produc_name = NxLanguage::GetLanguageFormat("DAY_N", {std::to_string(i + 1)});
        tile.LoadItem(reward);
        tile.txtName->SetText(reward.produc_name);
        // Column and row come from the remainder and quotient by four, and the tile is centred in
        // its cell. Gift 5 goes to column 1, row 1, so its cell starts at 166 across and 305 down.
        tile.SetPosition({(i % PER_ROW) * COL_PITCH + (COL_PITCH - UILRewardItem::WIDTH * TILE_SCALE) / 2,
                          (i / PER_ROW) * ROW_PITCH + (ROW_H - UILRewardItem::HEIGHT * TILE_SCALE) / 2});
        tile.SetActive(true);
        // current is a zero-based index: with current 3, tiles 0 to 2 are marked and tile 3 is
        // today's.
        tile.SetReceived(i < dDailyReward.current);
        tile.SetToDay(false);
    }
    // The range test guards the index into uiItems; when current is past the last gift, no tile is
    // named as today's.
    if (!dDailyReward.received && dDailyReward.current >= 0 && dDailyReward.current < count) {
        UILRewardItem& today = *uiItems[static_cast<size_t>(dDailyReward.current)];
        today.txtName->SetText(NxLanguage::GetLanguageTranslation("TODAY"));
        today.SetToDay(true);
    }
    const int rows = (count + PER_ROW - 1) / PER_ROW;
    // The content is at least as high as the view, so a short run starts at the top: 7 gifts need
    // 610 but get 915, while 30 gifts get 2440.
    scroll->SetContentSize({VIEW_W, std::max(VIEW_H, rows * ROW_PITCH)});
    scroll->SetContentPosition({0, ScrollRow(dDailyReward.current, count) * ROW_PITCH});
    SetButtons();
}

// Once the gift is claimed there is no video to wait for, so the wait is dropped; otherwise it is
// started or left running.
void LEventDailyReward::SetButtons() {
    const bool claimed = dDailyReward.received;
    goReceived->SetActive(claimed);
    goBtReceive->SetActive(!claimed);
    goBtReceiveX2->SetActive(!claimed);
    goBtReceive->SetNxInteractable(!claim_.Claiming());
    goBtReceiveX2->SetNxInteractable(!claim_.Claiming());
    if (claimed) {
        StopWaitForVideo();
        return;
    }
    WaitForVideo();
}

void LEventDailyReward::WaitForVideo() {
    NxSdk::NxAdsManager* ads = NxSdk::NxAdsManager::Instance();
    const bool ready = ads && ads->IsHaveVideoAds();
    goLoadingAds->SetActive(!ready);
    // A nonzero videoWait_ means a frame task is already running, so repeated calls from
    // SetButtons don't stack up tasks.
    if (ready || videoWait_) return;
    videoWait_ = Ui().GetScheduler().EachFrame(Life(), [this](const vx::FrameTime&) {
        // Asked for again each frame, since there may have been no manager when the wait began.
        NxSdk::NxAdsManager* a = NxSdk::NxAdsManager::Instance();
        if (a && a->IsHaveVideoAds()) {
            goLoadingAds->SetActive(false);
            StopWaitForVideo();
        }
    });
}

void LEventDailyReward::StopWaitForVideo() {
    if (videoWait_) Ui().GetScheduler().Cancel(videoWait_);
    // Zero stands for no task, which lets this be called at any time and lets WaitForVideo start a
    // new one.
    videoWait_ = 0;
}

void LEventDailyReward::Send(bool isAds) {
    if (auto* layers = Controller()) layers->ShowLoading();
    // Marked as sent before SetButtons, which reads Claiming() to turn both buttons off, and
    // before the request whose answer is awaited.
    claim_.Sent();
    SetButtons();
    GameWebService::SendEventDailyRewardReceivedRequest(isAds);
}

void LEventDailyReward::BtReceiveClickListener() {
    Ui().PlaySound("buttonclick_1");
    if (claim_.Claiming() || dDailyReward.received) return;
    Send(false);
}

void LEventDailyReward::BtReceiveX2ClickListener() {
    Ui().PlaySound("buttonclick_1");
    if (claim_.Claiming() || dDailyReward.received) return;
    // No claim is sent here; the callback given to Listen sends it when the video was watched to
    // its end.
    claim_.PlayVideo();
}

void LEventDailyReward::BtCloseClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

void LEventDailyReward::OnClaimAnswer(NxWebServiceStatus status, const std::string& data) {
    NxSdk::NxLayerController* layers = Controller();
    if (layers) layers->HideLoading();
    if (status != NxWebServiceStatus::OK) {
        // GiftClaim has already lowered its claiming flag, so this call finds no claim on its way.
        SetButtons();  // the popup stays, the buttons work again
        return;
    }
    dDailyReward.received = true;
    // Closed before the answer is applied, so the gift display doesn't come up beneath this popup.
    Close();
    if (DatabaseManager* store = DatabaseManager::Instance()) EventClaim::Apply(data, *store, layers);
    NxSdk::NxAnalytics::TrackFirst("first_event_dailyreward");
    NxSdk::NxAnalytics::TrackCount("dailyreward_received", 30, 2);
}

}  // namespace vexaquz
