#pragma once

#include "ads/NxAdsNetwork.h"

namespace NxSdk {

// A full-screen interstitial unit. Loads once at a time; a failed load retries after 20 s, a
// closed ad loads the next one after 1 s.
class NxAdsNetworkInterstitial : public NxAdsNetwork {
public:
    static constexpr double RETRY_SECONDS = 20;
    static constexpr double NEXT_SECONDS = 1;

    using NxAdsNetwork::NxAdsNetwork;

    bool isLoadInterstitial = false;

    void LoadAds(bool isTestMode) override;
    void ShowAds() override;
    bool IsAdsLoaded() const override;
    void OnAdEvent(const vx::AdEvent& event) override;
};

}  // namespace NxSdk
