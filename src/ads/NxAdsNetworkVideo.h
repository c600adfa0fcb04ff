#pragma once

#include "ads/NxAdsNetwork.h"

namespace NxSdk {

// A rewarded video unit. The reward is reported once per showing: true when the service says
// it was earned, false when the video closes without it or fails to show. A failed load retries
// after 10 s; after a showing the next one loads after 1 s.
class NxAdsNetworkVideo : public NxAdsNetwork {
public:
    static constexpr double RETRY_SECONDS = 10;
    static constexpr double NEXT_SECONDS = 1;

    using NxAdsNetwork::NxAdsNetwork;

    bool isLoadVideoAds = false;
    bool isGetRewarded = false;

    void LoadAds(bool isTestMode) override;
    void ShowAds() override;
    bool IsAdsLoaded() const override;
    void OnAdEvent(const vx::AdEvent& event) override;

private:
    bool showing_ = false;  // between ShowAds and the end of that showing: one report for it
};

}  // namespace NxSdk
