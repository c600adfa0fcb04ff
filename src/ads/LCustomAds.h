#pragma once

#include <memory>
#include <string>

#include "ads/NxAdsType.h"
#include "runtime/Lifetime.h"
#include "runtime/Math.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace vx {
class ImageNode;
}

namespace NxSdk {

class NxAdsCustom;
class NxButton;
class NxCountDownLite;
class NxLoading;
class NxRadialFill;
class NxText;

// The house-advertisement screen (layer "LCustomAds"): the ad's picture over the whole screen,
// fitted to the UI root; a tap on it opens the ad's link. A rewarded ad counts down, with a
// radial fill, before its close button (btClose) shows; an interstitial shows it at once.
// Before the picture it may wait (spinner) for a network ad of the same type, which is then
// shown instead and this screen closes.
//
// Only a rewarded ad opened for a reward reports one: true through the close button, false when
// the screen goes any other way. Each showing tracks "show", the first tap "click", the close
// button "close".
class LCustomAds : public NxLayer {
public:
    static constexpr const char* KEY = "LCustomAds";

    explicit LCustomAds(NxUiContext& ui);

    // Opens the screen for the slot unless one is open; timeWait < 0 shows the ad at once.
    // False when it could not be opened.
    static bool ShowAds(NxAdsCustom& adsCustom, float timeWait, bool forReward = false);
    static bool IsOpen();
    // The picture's size on a root of `root` units: shrunk to the width, then to the height,
    // then both sides cut down to multiples of 4 (a zero root side leaves that side alone).
    static vx::Vec2 FitSize(vx::Vec2 picture, vx::Vec2 root);

    void InitAds(NxAdsCustom& adsCustom, float timeWait, bool forReward);
    void BtOkClickListener();
    void BtCancelClickListener();

    NxButton* btOk = nullptr;
    NxButton* btCancel = nullptr;  // node "btClose"
    vx::ImageNode* imgAds = nullptr;
    NxCountDownLite* countDown = nullptr;
    NxRadialFill* imgCountDown = nullptr;
    vx::Node* goCountDown = nullptr;
    NxLoading* goLoading = nullptr;
    NxText* txtRewardHint = nullptr;
    NxAdsCustom* adsCustom = nullptr;
    bool isClicked = false;

    bool Waiting() const { return waiting_; }
    bool Showing() const { return shown_; }

    void HideLayer() override;

private:
    void ShowCustomAds();
    void StartCountDown();
    void StopAll();

    float timeWait_ = -1;
    float countTotal_ = 0;
    float countLeft_ = 0;
    bool forReward_ = false;
    bool waiting_ = false;
    bool shown_ = false;
    bool answered_ = false;
    std::unique_ptr<vx::Lifetime> run_ = std::make_unique<vx::Lifetime>();
    vx::Connection okClick_, closeClick_, countDone_;
};

}  // namespace NxSdk
