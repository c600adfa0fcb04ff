#pragma once

#include <string>

#include "menu/MenuRewardedAds.h"
#include "runtime/Signal.h"

namespace NxSdk {
class NxAdsManager;
}

namespace vexaquz {

// The main menu's rewarded videos from the game's advertising manager: ready when it has a
// video, its outcomes passed on as they come. Installed while it lives.
class AdsManagerRewardedVideos final : public MenuRewardedAds {
public:
    explicit AdsManagerRewardedVideos(NxSdk::NxAdsManager& ads);
    ~AdsManagerRewardedVideos() override;
    AdsManagerRewardedVideos(const AdsManagerRewardedVideos&) = delete;
    AdsManagerRewardedVideos& operator=(const AdsManagerRewardedVideos&) = delete;

    bool IsRewardedVideoReady() const override;
    bool ShowAdReward(const std::string& code) override;

private:
    NxSdk::NxAdsManager& ads_;
    vx::Connection outcomes_;
};

}  // namespace vexaquz
