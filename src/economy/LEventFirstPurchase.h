#pragma once

#include <string>
#include <vector>

#include "backend/DEventList.h"
#include "backend/NxWebServiceController.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class UILRewardItem;

// The first-purchase gift popup (layer "LEventFirstPurchase"): the gift in a row of tiles, a
// button to the shop's gold tab for a player who has bought nothing yet, and a claim button for
// one who has and has not claimed. Opened by key with the record left in
// EventPopupRecords::firstPurchase (or given to Init); showing it records in the player's cache
// that it was shown today.
class LEventFirstPurchase : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LEventFirstPurchase";
    static constexpr int TILE_COUNT = 4;
    static constexpr int SHOP_TAB_GOLD = 0;

    explicit LEventFirstPurchase(NxSdk::NxUiContext& ui);

    void Init(const DEventFisrtPurchase& record);
    void ShowLayer() override;
    void HideLayer() override;

    void BtNapClickListener();
    void BtReceiveClickListener();
    void BtCloseClickListener();

    std::vector<UILRewardItem*> uiRewards;
    NxSdk::NxButton* goButtonNap = nullptr;
    NxSdk::NxButton* goButtonReceive = nullptr;
    NxSdk::NxText* txtDesc = nullptr;
    DEventFisrtPurchase dRecord;

private:
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);

    bool pendingClaim_ = false;
    vx::Connection web_, napClick_, receiveClick_, closeClick_;
};

}  // namespace vexaquz
