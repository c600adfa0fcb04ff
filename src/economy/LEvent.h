#pragma once

#include <string>
#include <vector>

#include "backend/DEventList.h"
#include "backend/NxWebServiceController.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxInfiniteScroll;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class UILEventItem;

// The events screen (layer "LEvent"), under the menu bar: the current events, one banner row
// each. Tapping the daily or first-purchase event asks for its record and opens its popup with
// the answer; the level-gift event opens "LLevelGift"; any other opens its web page.
//
// The screen acts only on answers to the checks it sent (the lifecycle manager opens the same
// popups from the main menu on its own checks). Row markers follow the store on every load and
// after each claim; the first-purchase row leaves the list once its gift is claimed.
class LEvent : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LEvent";
    static constexpr int ROW_HEIGHT = 185;
    static constexpr const char* NATIVE_AD_ID = "nativeAd";

    explicit LEvent(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    void ReloadLayer() override;
    void HideLayer() override;

    // The rows the list shows for the store's events (advertisement placeholders left out).
    static std::vector<DEventItem> RowsFor(const std::vector<DEventItem>& events);

    void BtItemClickListener(const DEventItem& item);
    // Markers of the rows in view, from the store.
    void RefreshNotify();

    NxSdk::NxInfiniteScroll* scroll = nullptr;
    std::vector<DEventItem> eventItems;
    std::vector<UILEventItem*> uiItems;
    NxSdk::NxText* txtEmpty = nullptr;

private:
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);
    void ShowList();
    void OnFill(int index, vx::Node& row);
    void ShowMenuBar();

    bool pendingList_ = false, pendingFirstPay_ = false, pendingDaily_ = false;
    vx::Connection web_, fill_;
};

}  // namespace vexaquz
