#pragma once

#include <optional>
#include <string>

#include "backend/DLevelUpReward.h"
#include "economy/GiftClaim.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"
#include "ui_kit/NxRecyclingListView.h"

namespace vexaquz {

class UILLevelGiftItem;

// The level gifts screen (layer "LLevelGift"): one row per level threshold from the store's level
// rewards. A reached, unclaimed gift can be claimed, or doubled after a watched video
// ("levelupgiftx2"); the screen stays open and the row shows its claimed mark. One claim at a
// time: the claiming row is remembered by its level, never by a pointer into the store.
class LLevelGift : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LLevelGift";

    explicit LLevelGift(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    void HideLayer() override;

    void BtReceiveClickListener(const DLevelUpRewardItem& item);
    void BtReceiveX2ClickListener(const DLevelUpRewardItem& item);
    void BtCloseClickListener();

    NxSdk::NxRecyclingList<DLevelUpRewardItem>* list = nullptr;
    // The level of the row being claimed.
    std::optional<int> uiItemReceive;

private:
    void Reload();
    void Send(bool isAds);
    void OnClaimAnswer(NxSdk::WebService::NxWebServiceStatus status, const std::string& data);
    static int PlayerLevel();

    GiftClaim claim_;
    vx::Connection closeClick_;
};

}  // namespace vexaquz
