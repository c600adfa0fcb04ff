#pragma once

#include <string>

#include "backend/DListMail.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxPanelStyle.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

// One row of the inbox: the title, the message's first line, when it came and a reward icon
// when it carries one, in the unread colours (bright card, white icon) until it is read. A
// message with a `size` above 0 is a spacer of that height: no content, no taps. Rows are
// recycled: every load starts from the message alone.
class UITabInboxItem : public vx::Node {
public:
    static constexpr float WIDTH = 700;
    static constexpr float HEIGHT = 150;

    // The texts, backgrounds and icon tint of one state.
    struct ColorSet {
        NxSdk::NxPanelStyle background;
        vx::Color title;
        vx::Color content;
        vx::Color time;
        vx::Color rewardIcon;
    };
    static ColorSet ReadColors();
    static ColorSet UnreadColors();

    explicit UITabInboxItem(NxSdk::NxUiContext& ui);

    void LoadItem(const DMailItem& item);
    // Marks the message read and recolours the row.
    void SetRead();
    bool IsSpacer() const { return dItem.size > 0; }

    NxSdk::NxButton* button = nullptr;
    NxSdk::NxPanel* imgBackground = nullptr;
    NxSdk::NxText* txtTitle = nullptr;
    NxSdk::NxText* txtContent = nullptr;
    NxSdk::NxText* txtTime = nullptr;
    vx::ImageNode* imgReward = nullptr;
    DMailItem dItem;
    // A tap on a message row (not a spacer).
    vx::Signal<UITabInboxItem&> onTap;

private:
    void ApplyColors();

    vx::Connection click_;
};

}  // namespace vexaquz
