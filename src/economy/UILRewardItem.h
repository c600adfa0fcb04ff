#pragma once

#include <cstdint>
#include <string>

#include "backend/DPaymentDone.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"

namespace NxSdk {
class NxPanel;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

// One reward tile: the item's picture, its name, its amount and, on tiles that have the line,
// how long it lasts; optional marks for a claimed gift and for today's gift. Every screen that
// hands out rewards shows them in these tiles (the reward popup, the puzzle result, the gifts).
//
// Texts by product type: a puzzle item shows its count ("3", "3 card"); gold its amount (short
// form above 999,999, the full amount with "." groups on the expiry line); anything else
// "Permanent" or "<days> Days". The name is the shop's translated name of the image id
// ("5_Shops/BOARD_WOOD"), falling back to the catalogue's product name.
class UILRewardItem : public vx::Node {
public:
    static constexpr float WIDTH = 156;
    static constexpr float HEIGHT = 200;
    static constexpr float ICON_BOX = 112;

    struct Parts {
        bool expire = true;    // the expiry line
        bool received = true;  // the claimed mark
        bool today = true;     // today's mark
    };

    explicit UILRewardItem(NxSdk::NxUiContext& ui);
    UILRewardItem(NxSdk::NxUiContext& ui, Parts parts);

    void LoadItem(const DRewardItem& reward);
    void SetReceived(bool isReceived);
    void SetToDay(bool isToday);

    vx::ImageNode* imgIcon = nullptr;
    NxSdk::NxText* txtName = nullptr;
    NxSdk::NxText* txtValue = nullptr;
    NxSdk::NxText* txtExpire = nullptr;  // null on tiles without the line
    vx::Node* goReceived = nullptr;      // null on tiles without the mark
    vx::Node* goToday = nullptr;         // null on tiles without the mark
    DRewardItem dReward;
    std::int64_t money = 0;

private:
    void ShowPicture();
    NxSdk::NxPanel* bg_ = nullptr;
};

}  // namespace vexaquz
