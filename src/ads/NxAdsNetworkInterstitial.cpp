/*
 * Runs one interstitial through load, show and reload. The flag is true from the load request
 * until the show or a failure, so readiness also needs the service's own answer.
 */
#include "ads/NxAdsNetworkInterstitial.h"

#include "runtime/Log.h"

namespace NxSdk {

void NxAdsNetworkInterstitial::LoadAds(bool isTestMode) {
    testMode = isTestMode;
    if (isLoadInterstitial || UnitId().empty()) return;
    vx::AdvertisingSdk& sdk = host_.Sdk();
    // An interstitial serves one showing, so the previous one is released before the next is
    // requested.
    sdk.Destroy(vx::AdFormat::Interstitial, UnitId());
    sdk.Load(vx::AdFormat::Interstitial, UnitId());
    isLoadInterstitial = true;
}

bool NxAdsNetworkInterstitial::IsAdsLoaded() const {
    return isLoadInterstitial && !UnitId().empty() &&
           host_.Sdk().IsLoaded(vx::AdFormat::Interstitial, UnitId());
}

void NxAdsNetworkInterstitial::ShowAds() {
    if (!IsAdsLoaded()) return;
    host_.Sdk().Show(vx::AdFormat::Interstitial, UnitId());
    isLoadInterstitial = false;
}

void NxAdsNetworkInterstitial::OnAdEvent(const vx::AdEvent& event) {
    switch (event.kind) {
        case vx::AdEventKind::FailedToLoad:
            vx::LogInfo("ads", "Interstitial " + event.message);
            // Cleared before the retry, which LoadAds would otherwise ignore.
            isLoadInterstitial = false;
            host_.ReloadLater(*this, RETRY_SECONDS);
            break;
        // ShowAds has already cleared the flag, so this reload is not ignored.
        case vx::AdEventKind::Closed:
            host_.ReloadLater(*this, NEXT_SECONDS);
            break;
        default:
            break;
    }
}

}  // namespace NxSdk
