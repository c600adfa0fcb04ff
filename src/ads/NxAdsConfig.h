#pragma once

#include <string>
#include <string_view>

#include "runtime/JsonRecord.h"

namespace NxSdk {

// The advertising values the game is built with (data/Config/AdsConfig.json): the house-ad
// paths, the interstitial limits, the banner's place and shape rule, and the unit list itself
// (its "admobAds" member, read as NxAdsData from the same text).
struct NxAdsConfig {
    std::string linkAds = "ads/custom";
    std::string linkTrack = "ads/track";
    int bannerPosition = 1;
    int maxInters = 6;
    int maxTimeInters = 90;
    bool testMode = false;
    int showBannerType = 1;

    // Unreadable text keeps the defaults (logged).
    static NxAdsConfig Parse(std::string_view text);
};
VX_JSON_RECORD(NxAdsConfig, linkAds, linkTrack, bannerPosition, maxInters, maxTimeInters, testMode,
               showBannerType)

}  // namespace NxSdk
