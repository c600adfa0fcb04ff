#pragma once

#include <string>
#include <vector>

#include "runtime/JsonRecord.h"

namespace NxSdk {

// One network unit of the unit list: its kind (NxAdsType) and the platforms' unit identifiers.
struct NxAdsDataItem {
    int adsType = 0;
    std::string adsKeyIos;
    std::string adsKeyAndroid;
};
VX_JSON_RECORD(NxAdsDataItem, adsType, adsKeyIos, adsKeyAndroid)

// The network unit list.
struct NxAdsData {
    std::vector<NxAdsDataItem> admobAds;
};
VX_JSON_RECORD(NxAdsData, admobAds)

}  // namespace NxSdk
