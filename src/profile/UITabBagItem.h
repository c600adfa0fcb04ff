#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/DBagList.h"
#include "runtime/Math.h"
#include "ui_kit/NxButton.h"

namespace vx {
class ImageNode;
}
namespace NxSdk {
class NxCountDownLite;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class TabLUserInfoBag;

// One tile of the bag: the item's picture and name as the shop shows them, the tick of the item
// in use and how long it lasts (default, permanent, a countdown, or expired in red). The tile
// holds a copy of its bag item, never a pointer into the store, so a bag reloaded under it leaves
// nothing dangling. A countdown that runs out while shown turns the tile expired. A filled tile
// is named "UITabBagItem_<img id>" and its tick "goTick_<img id>".
class UITabBagItem : public NxSdk::NxButton {
public:
    enum class Status { DEFAULT, PERMANENT, COUNTDOWN, EXPIRED, UNKNOWN };
    struct StatusInfo {
        Status status = Status::UNKNOWN;
        std::int64_t seconds = 0;  // left, for a countdown
    };
    // How an item lasts at server time `now`: a free default item; an empty or "0" expiry is for
    // good; a date ahead counts down; a date reached is expired. An expiry that is not a date
    // says nothing (the tile stays usable and the server judges).
    static StatusInfo StatusOf(const DBagItem& item, DateTime now);

    explicit UITabBagItem(NxSdk::NxUiContext& ui, std::string name = "UITabBagItem");

    // Fills the tile; `iconSizes` holds the icon size of boards, avatars and backgrounds (0)
    // and of frames (1).
    void LoadItem(const DBagItem& data, TabLUserInfoBag* tab, const std::vector<vx::Vec2>& iconSizes,
                  DateTime serverNow);
    void SetTick(bool on);
    bool IsTicked() const;
    // The status line as shown.
    std::string StatusText() const;

    vx::ImageNode* imgIcon = nullptr;
    NxSdk::NxText* txtName = nullptr;
    vx::Node* goTick = nullptr;
    NxSdk::NxText* txtStatus = nullptr;
    NxSdk::NxCountDownLite* txtCountDown = nullptr;
    DBagItem dItem;
    bool isExpire = false;
    TabLUserInfoBag* uiTab = nullptr;

private:
    void ShowIcon(const std::vector<vx::Vec2>& iconSizes);
    void ShowExpired();
    void ShowStatus(const std::string& text, bool highlighted);

    NxSdk::NxUiContext& ui_;
    vx::Connection countdownDone_;
};

}  // namespace vexaquz
