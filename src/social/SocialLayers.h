#pragma once

namespace NxSdk {
class NxLayerRegistry;
}

namespace vexaquz {

// Registers the share popup ("LShare") and the rate prompt ("LRateApp").
void RegisterSocialLayers(NxSdk::NxLayerRegistry& registry);

}  // namespace vexaquz
