/*
 * Holds what the ad units share: their identifiers, the host they call back, and the match between
 * a service event and a unit.
 */
#include "ads/NxAdsNetwork.h"

#include <utility>

namespace NxSdk {

NxAdsNetwork::NxAdsNetwork(Host& host, NxAdsType type, std::string keyIos, std::string keyAndroid,
                           std::string keyTest)
    : adsType(type),
      adsKeyIos(std::move(keyIos)),
      adsKeyAndroid(std::move(keyAndroid)),
      adsKeyTest(std::move(keyTest)),
      host_(host) {}

vx::AdFormat NxAdsNetwork::FormatOf(NxAdsType type) {
    switch (type) {
        case NxAdsType::INTERSTITIAL:
            return vx::AdFormat::Interstitial;
        case NxAdsType::VIDEO:
            return vx::AdFormat::Rewarded;
        default:
            return vx::AdFormat::Banner;
    }
}

// The identifier follows testMode, so changing the mode changes which events match. The native
// check is needed because FormatOf gives Banner for that type, and an empty identifier owns
// nothing.
bool NxAdsNetwork::Owns(const vx::AdEvent& event) const {
    return adsType != NxAdsType::NATIVE && event.format == FormatOf(adsType) && !UnitId().empty() &&
           event.unitId == UnitId();
}

}  // namespace NxSdk
