#pragma once

#include "ads/NxAdsNetwork.h"

namespace NxSdk {

// The banner unit. It loads on its first show; once loaded, the safe area makes room for it
// (its height and 2 pixels) while it shows. A failed load retries after 10 s.
class NxAdsNetworkBanner : public NxAdsNetwork {
public:
    static constexpr double RETRY_SECONDS = 10;

    NxAdsNetworkBanner(Host& host, std::string keyIos, std::string keyAndroid, std::string keyTest,
                       int position);

    int bannerPosition = 0;
    bool isBannerShowed = false;
    // The size asked for: the standard 320 x 50 banner, or an adaptive full-width one.
    bool adaptive = false;

    void LoadAds(bool isTestMode) override;
    void ShowAds() override;
    void HideAds() override;
    bool IsAdsLoaded() const override { return hasView_; }
    void OnAdEvent(const vx::AdEvent& event) override;

    // The standard banner on short or small screens, else the adaptive one.
    static bool UseAdaptive(vx::Vec2 screenPixels);

private:
    bool hasView_ = false;
};

}  // namespace NxSdk
