#pragma once

#include <cstdint>
#include <vector>

#include "backend/DShopItem.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class UITabShopOtherItem;

// The duration popup (layer "LShopPopup"): the item's tile and one box per duration with its
// price (btDay0, btDay1, ...); Buy confirms the selected one, and the popup closes once the
// player said OK.
class LShopPopup : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LShopPopup";
    static constexpr int MAX_DAYS = 4;

    explicit LShopPopup(NxSdk::NxUiContext& ui);

    void Init(const DShopItem& data, const std::vector<float>& prices,
              const std::vector<std::int32_t>& times);
    void SelectDay(int index);
    void BtBuyClickListener();
    void BtCloseClickListener();

    int Selected() const { return selected_; }
    size_t ShownBoxes() const { return shown_; }

    UITabShopOtherItem* uiItem = nullptr;
    std::vector<NxSdk::NxButton*> goDays;
    std::vector<NxSdk::NxText*> txtDays;
    std::vector<NxSdk::NxText*> txtDayPrices;
    NxSdk::NxButton* btBuy = nullptr;

private:
    void Look(int index, bool selected);

    DShopItem dItem_;
    std::vector<float> prices_;
    std::vector<std::int32_t> times_;
    int selected_ = -1;
    size_t shown_ = 0;
    std::vector<vx::Connection> clicks_;
};

}  // namespace vexaquz
