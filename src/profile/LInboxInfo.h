#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/DListMail.h"
#include "runtime/Math.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxScrollView;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class UILRewardItem;

// The message popup (layer "LInboxInfo"): the message's title, time and text, its rewards in
// tiles three to a row, and the action button: "Receive" for an unread message with a reward,
// "Invitation" for a friend request. Reading is the inbox's request: the popup calls `read`
// with the message id when a message without reward opens unread, and when the player accepts
// the reward; the inbox sends "mailRead" and handles its answer.
class LInboxInfo : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LInboxInfo";
    static constexpr float TILE_SCALE = 0.7F;
    static constexpr int PER_ROW = 3;

    using ReadRequest = std::function<void(const std::string& mailId)>;

    // Where the i-th reward tile's centre goes, from the list's top centre; and the list's height.
    static vx::Vec2 RewardPosition(size_t index);
    static float RewardListHeight(size_t count);

    explicit LInboxInfo(NxSdk::NxUiContext& ui);

    void Init(const DMailItem& dMail, ReadRequest read);
    void BtAcceptClickListener();
    void BtBackClickListener();

    size_t ShownRewards() const { return shown_; }
    bool ButtonShown() const;

    NxSdk::NxText* txtTitle = nullptr;
    NxSdk::NxText* txtTime = nullptr;
    NxSdk::NxText* txtContent = nullptr;
    NxSdk::NxScrollView* goRewards = nullptr;
    std::vector<UILRewardItem*> uiRewards;
    vx::Node* goButtons = nullptr;
    NxSdk::NxButton* btAccept = nullptr;
    NxSdk::NxText* txtAction = nullptr;
    NxSdk::NxButton* btBack = nullptr;
    int inboxType = 0;
    DMailItem dMail;

private:
    UILRewardItem& RewardTile(size_t index);

    ReadRequest read_;
    size_t shown_ = 0;
    vx::Connection acceptClick_, backClick_;
};

}  // namespace vexaquz
