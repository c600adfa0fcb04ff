/*
 * Adds a factory for the house-ad layer under its resource path; the Contains check lets a
 * repeated call keep the existing entry.
 */
#include "ads/AdsLayers.h"

#include <memory>
#include <string>

#include "ads/LCustomAds.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz {

void RegisterAdsLayers(NxSdk::NxLayerRegistry& registry) {
    const std::string path = std::string("UI/Layers/") + NxSdk::LCustomAds::KEY;
    if (!registry.Contains(path))
        registry.Add(path, [](NxSdk::NxUiContext& ui) { return std::make_unique<NxSdk::LCustomAds>(ui); });
}

}  // namespace vexaquz
