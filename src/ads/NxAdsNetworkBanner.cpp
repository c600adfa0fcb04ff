/*
 * Keeps one banner view and the wish to see it apart, so that a show or hide requested during a
 * load is honoured when the Loaded event arrives. The first show starts the load, later ones
 * reveal the existing view, and a failure asks the host for another load.
 */
#include "ads/NxAdsNetworkBanner.h"

#include <algorithm>
#include <utility>

#include "runtime/Log.h"

namespace NxSdk {

NxAdsNetworkBanner::NxAdsNetworkBanner(Host& host, std::string keyIos, std::string keyAndroid,
                                       std::string keyTest, int position)
    : NxAdsNetwork(host, NxAdsType::BANNER, std::move(keyIos), std::move(keyAndroid), std::move(keyTest)),
      bannerPosition(position) {}

// A 720 x 1280 screen is small with ratio 1.78, so it gets the standard banner; 1080 x 1920 has
// the same ratio but enough pixels for the adaptive one. A 1536 x 2048 screen, at 1.33, stays
// standard.
bool NxAdsNetworkBanner::UseAdaptive(vx::Vec2 screenPixels) {
    const float longSide = std::max(screenPixels.x, screenPixels.y);
    const float shortSide = std::min(screenPixels.x, screenPixels.y);
    if (shortSide <= 0) return false;
    const float ratio = longSide / shortSide;
    return !((shortSide < 799 && ratio < 1.99F) || ratio < 1.5F);
}

void NxAdsNetworkBanner::LoadAds(bool isTestMode) {
    testMode = isTestMode;
    if (UnitId().empty()) return;
    vx::AdvertisingSdk& sdk = host_.Sdk();
    // A reload replaces the old view, which is destroyed first.
    if (hasView_) sdk.Destroy(vx::AdFormat::Banner, UnitId());
    adaptive = UseAdaptive(host_.ScreenPixels());
    // Set when the load is requested, so it does not prove that an ad has arrived.
    hasView_ = true;
    sdk.Load(vx::AdFormat::Banner, UnitId());
}

void NxAdsNetworkBanner::ShowAds() {
    isBannerShowed = true;
    if (!hasView_) {
        LoadAds(testMode);
        return;
    }
    host_.Sdk().Show(vx::AdFormat::Banner, UnitId());
}

void NxAdsNetworkBanner::HideAds() {
    isBannerShowed = false;
    if (hasView_) host_.Sdk().Hide(UnitId());
}

void NxAdsNetworkBanner::OnAdEvent(const vx::AdEvent& event) {
    switch (event.kind) {
        case vx::AdEventKind::Loaded: {
            const auto [width, height] = host_.Sdk().BannerSize(UnitId());
            (void)width;
            // The height is known only now. The room is recorded even for a hidden banner, but
            // applied at once only when it is wanted.
            host_.SetBannerOffset(0, static_cast<float>(height + 2), isBannerShowed);
            if (isBannerShowed) {
                host_.Sdk().Show(vx::AdFormat::Banner, UnitId());
            } else {
                host_.Sdk().Hide(UnitId());
            }
            break;
        }
        case vx::AdEventKind::FailedToLoad:
            vx::LogInfo("ads", "Banner " + event.message);
            host_.ReloadLater(*this, RETRY_SECONDS);
            break;
        default:
            break;
    }
}

}  // namespace NxSdk
