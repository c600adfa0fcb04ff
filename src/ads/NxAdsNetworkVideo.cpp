/*
 * Loads a rewarded video, shows it and turns the service's events into one answer for the host.
 * showing_ is true while an answer is owed, and whichever event reports first clears it; later
 * events of the same showing then only plan the next load.
 */
#include "ads/NxAdsNetworkVideo.h"

#include "runtime/Log.h"

namespace NxSdk {

void NxAdsNetworkVideo::LoadAds(bool isTestMode) {
    testMode = isTestMode;
    // The flag covers a load under way as well as a ready video, so neither is requested twice.
    if (isLoadVideoAds || UnitId().empty()) return;
    host_.Sdk().Load(vx::AdFormat::Rewarded, UnitId());
    isLoadVideoAds = true;
}

bool NxAdsNetworkVideo::IsAdsLoaded() const {
    return isLoadVideoAds && !UnitId().empty() && host_.Sdk().IsLoaded(vx::AdFormat::Rewarded, UnitId());
}

void NxAdsNetworkVideo::ShowAds() {
    if (!IsAdsLoaded()) return;
    // All three flags are set before Show, because a refusal may arrive during that call and needs
    // showing_ to be reported.
    isLoadVideoAds = false;
    isGetRewarded = false;
    showing_ = true;
    // A refused show raises FailedToShow, which reports the failure.
    host_.Sdk().Show(vx::AdFormat::Rewarded, UnitId());
}

void NxAdsNetworkVideo::OnAdEvent(const vx::AdEvent& event) {
    switch (event.kind) {
        case vx::AdEventKind::FailedToLoad:
            vx::LogInfo("ads", "Video " + event.message);
            isLoadVideoAds = false;
            host_.ReloadLater(*this, RETRY_SECONDS);
            break;
        case vx::AdEventKind::FailedToShow:
            vx::LogInfo("ads", "Video " + event.message);
            isLoadVideoAds = false;
            host_.ReloadLater(*this, NEXT_SECONDS);
            // The asking screen waits for an answer: a video that never showed earned nothing.
            if (showing_) {
                showing_ = false;
                host_.ReportReward(false);
            }
            break;
        // The reward is reported when earned, without waiting for the close. The Closed event that
        // follows finds showing_ false and adds no second answer.
        case vx::AdEventKind::EarnedReward:
            isLoadVideoAds = false;
            host_.ReloadLater(*this, NEXT_SECONDS);
            isGetRewarded = true;
            if (showing_) {
                showing_ = false;
                host_.ReportReward(true);
            }
            break;
        case vx::AdEventKind::Closed:
            isLoadVideoAds = false;
            host_.ReloadLater(*this, NEXT_SECONDS);
            // Closing before the reward was earned is the player giving up, so the answer is
            // false.
            if (!isGetRewarded && showing_) {
                showing_ = false;
                host_.ReportReward(false);
            }
            showing_ = false;
            break;
        default:
            break;
    }
}

}  // namespace NxSdk
