#pragma once

namespace NxSdk {
class NxLayerRegistry;
}

namespace vexaquz {

// Registers the advertising screens ("UI/Layers/LCustomAds") with the layer resources.
void RegisterAdsLayers(NxSdk::NxLayerRegistry& registry);

}  // namespace vexaquz
