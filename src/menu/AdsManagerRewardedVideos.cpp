/*
 * Adapts the advertising manager to the menu's rewarded video interface and registers itself as
 * the shared instance for its lifetime.
 */
#include "menu/AdsManagerRewardedVideos.h"

#include "ads/NxAdsManager.h"

namespace vexaquz {

AdsManagerRewardedVideos::AdsManagerRewardedVideos(NxSdk::NxAdsManager& ads) : ads_(ads) {
    outcomes_ = ads_.AddListener(
        [this](const std::string& code, bool rewarded) { onRewardedResult.Emit(code, rewarded); });
    Install(this);
}

AdsManagerRewardedVideos::~AdsManagerRewardedVideos() {
    // Another object may have been installed since; it must stay in place.
    if (Instance() == this) Install(nullptr);
}

bool AdsManagerRewardedVideos::IsRewardedVideoReady() const {
    return ads_.IsHaveVideoAds();
}

bool AdsManagerRewardedVideos::ShowAdReward(const std::string& code) {
    return ads_.ShowAdReward(code);
}

}  // namespace vexaquz
