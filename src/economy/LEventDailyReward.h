#pragma once

#include <string>
#include <vector>

#include "backend/DEventList.h"
#include "economy/GiftClaim.h"
#include "runtime/Scheduler.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxScrollView;
}  // namespace NxSdk

namespace vexaquz {

class UILRewardItem;

// The daily reward popup (layer "LEventDailyReward"): the cycle's gifts as tiles "DAY 1",
// "DAY 2", ... four to a row, the days already claimed marked, today's tile named "TODAY" with its
// mark, scrolled so today's row shows. Claim takes today's gift; the double claim takes it twice
// after a watched video ("dailygiftx2"), and shows a waiting marker until a video is ready.
//
// Opened by key with the record left in EventPopupRecords::dailyReward (or given to Init).
// Showing it records in the player's cache that it was shown today. Both claim buttons stay off
// while a claim is on its way; a claimed answer closes the popup and shows the gift.
class LEventDailyReward : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LEventDailyReward";
    static constexpr int PER_ROW = 4;
    static constexpr float ROW_H = 280;
    static constexpr float ROW_GAP = 25;
    static constexpr float ROW_PITCH = ROW_H + ROW_GAP;
    static constexpr float VISIBLE_ROWS = 3;
    static constexpr float TILE_SCALE = 1.0F;

    explicit LEventDailyReward(NxSdk::NxUiContext& ui);

    void Init(const DEventDailyReward& record);
    void ShowLayer() override;
    void HideLayer() override;

    // The tile row the container is scrolled to: today's row, kept within
    // [0, max(0, rows - VISIBLE_ROWS)] so the last row never leaves the bottom of the view.
    static float ScrollRow(int current, int count);

    void BtReceiveClickListener();
    void BtReceiveX2ClickListener();
    void BtCloseClickListener();

    NxSdk::NxScrollView* scroll = nullptr;
    vx::Node* goItemContent = nullptr;
    NxSdk::NxButton* goBtReceive = nullptr;
    NxSdk::NxButton* goBtReceiveX2 = nullptr;
    vx::Node* goReceived = nullptr;
    vx::Node* goLoadingAds = nullptr;
    std::vector<UILRewardItem*> uiItems;
    DEventDailyReward dDailyReward;

private:
    void Fill();
    void SetButtons();
    void WaitForVideo();
    void StopWaitForVideo();
    void Send(bool isAds);
    void OnClaimAnswer(NxSdk::WebService::NxWebServiceStatus status, const std::string& data);

    GiftClaim claim_;
    vx::TaskId videoWait_ = 0;
    vx::Connection receiveClick_, x2Click_, closeClick_;
};

}  // namespace vexaquz
