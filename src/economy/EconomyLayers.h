#pragma once

namespace NxSdk {
class NxLayerRegistry;
}

namespace vexaquz {

// Puts the economy's layers ("LReward", "LLevelUp", ...) into the registry under
// "UI/Layers/<Key>". Called once by the app's wiring.
void RegisterEconomyLayers(NxSdk::NxLayerRegistry& registry);

}  // namespace vexaquz
