#pragma once

#include <string>

#include "runtime/Signal.h"

namespace vexaquz {

// The rewarded videos the main menu offers (free energy). The game installs the advertising
// manager's (AdsManagerRewardedVideos); with none installed there is no video, so no offer
// shows and nothing is ever granted for one.
class MenuRewardedAds {
public:
    static MenuRewardedAds* Instance() { return instance_; }
    // Null uninstalls; the owner uninstalls before it goes.
    static void Install(MenuRewardedAds* ads) { instance_ = ads; }

    virtual bool IsRewardedVideoReady() const = 0;
    // Starts the video for `code`; false when none could start.
    virtual bool ShowAdReward(const std::string& code) = 0;
    // (code, rewarded): the video ended; rewarded only when it was watched to the end.
    vx::Signal<const std::string&, bool> onRewardedResult;

protected:
    MenuRewardedAds() = default;
    virtual ~MenuRewardedAds() = default;

private:
    static inline MenuRewardedAds* instance_ = nullptr;
};

}  // namespace vexaquz
