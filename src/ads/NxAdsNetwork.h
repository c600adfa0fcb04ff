#pragma once

#include <string>

#include "ads/NxAdsType.h"
#include "runtime/Math.h"
#include "runtime/services/AdvertisingSdk.h"

namespace NxSdk {

// One unit of the platform's advertising service (a banner, an interstitial, a rewarded video
// or a native slot). The base stores the unit's identifiers and does nothing: a native unit keeps
// every base behaviour, so it never loads and never reports loaded.
//
// The unit reaches its manager through Host: the service, the delayed reloads (owned by the
// manager, so they go with it), the reward report and the screen size.
class NxAdsNetwork {
public:
    class Host {
    public:
        virtual vx::AdvertisingSdk& Sdk() = 0;
        // After `seconds`, LoadAds with the manager's test mode.
        virtual void ReloadLater(NxAdsNetwork& unit, double seconds) = 0;
        virtual void ReportReward(bool rewarded) = 0;
        virtual vx::Vec2 ScreenPixels() const = 0;
        // The banner's room at the bottom of the safe area, applied now when `apply`.
        virtual void SetBannerOffset(float x, float y, bool apply) = 0;

    protected:
        ~Host() = default;
    };

    NxAdsNetwork(Host& host, NxAdsType type, std::string keyIos, std::string keyAndroid, std::string keyTest);
    virtual ~NxAdsNetwork() = default;
    NxAdsNetwork(const NxAdsNetwork&) = delete;
    NxAdsNetwork& operator=(const NxAdsNetwork&) = delete;

    NxAdsType adsType;
    std::string adsKeyIos;
    std::string adsKeyAndroid;
    std::string adsKeyTest;
    bool testMode = false;

    virtual void LoadAds(bool isTestMode) { testMode = isTestMode; }
    virtual void ShowAds() {}
    virtual void HideAds() {}
    virtual bool IsAdsLoaded() const { return false; }
    // An event of the service for this unit's format and identifier.
    virtual void OnAdEvent(const vx::AdEvent& /*event*/) {}

    void SetTestMode(bool isTestMode) { testMode = isTestMode; }
    const std::string& GetAdUnitId(bool isTestMode) const { return isTestMode ? adsKeyTest : adsKeyAndroid; }
    const std::string& UnitId() const { return GetAdUnitId(testMode); }
    // The service's format of a unit type (native has none: banner, never used).
    static vx::AdFormat FormatOf(NxAdsType type);
    // True when the event belongs to this unit.
    bool Owns(const vx::AdEvent& event) const;

protected:
    Host& host_;
};

}  // namespace NxSdk
