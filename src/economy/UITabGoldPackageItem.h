#pragma once

#include <cstdint>
#include <string>

#include "runtime/Signal.h"
#include "ui_kit/NxButton.h"

namespace vx {
class ImageNode;
}
namespace NxSdk {
class NxCountDownLite;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

// A free-gift tile of the shop's gold tab (free gold, free energy): the gift's picture and amount,
// and either the time left until it is due or, once due, "Receive" with the ready marker.
class UITabGoldPackageItem : public NxSdk::NxButton {
public:
    static constexpr float WIDTH = 330;
    static constexpr float HEIGHT = 250;

    UITabGoldPackageItem(NxSdk::NxUiContext& ui, std::string name, std::string glyph);

    // amount: the gift; seconds: until it is due (0 or less: due now).
    void LoadItem(std::int64_t amount, std::int64_t seconds);
    void Stop();
    void SetReady();

    std::string imgName;  // the gold picture id, when the gift is gold
    vx::ImageNode* imgIcon = nullptr;
    NxSdk::NxText* txtReward = nullptr;
    NxSdk::NxCountDownLite* timeCountdown = nullptr;
    vx::Node* goNotify = nullptr;
    vx::Node* goPlain = nullptr;  // the plain look of the claim button
    vx::Node* goVideo = nullptr;  // the video look
    bool canGetReward = false;

private:
    NxSdk::NxUiContext& ui_;
    vx::Connection done_;
};

}  // namespace vexaquz
