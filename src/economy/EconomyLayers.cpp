/*
 * Registers a factory for each economy layer under a path built from the layer's own KEY; no layer
 * is constructed until its factory is called with a UI context.
 */
#include "economy/EconomyLayers.h"

#include <memory>
#include <string>

#include "economy/LEvent.h"
#include "economy/LEventDailyReward.h"
#include "economy/LEventFirstPurchase.h"
#include "economy/LLevelGift.h"
#include "economy/LLevelUp.h"
#include "economy/LReward.h"
#include "economy/LShop.h"
#include "economy/LShopPopup.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz {

namespace {
template <class Layer>
void AddLayer(NxSdk::NxLayerRegistry& registry) {
    const std::string path = std::string("UI/Layers/") + Layer::KEY;
    // An existing entry for the path is kept, so calling this again adds nothing twice.
    if (!registry.Contains(path))
        registry.Add(path, [](NxSdk::NxUiContext& ui) { return std::make_unique<Layer>(ui); });
}
}  // namespace

// A new economy layer needs a line here to get its factory.
void RegisterEconomyLayers(NxSdk::NxLayerRegistry& registry) {
    AddLayer<LReward>(registry);
    AddLayer<LLevelUp>(registry);
    AddLayer<LShop>(registry);
    AddLayer<LShopPopup>(registry);
    AddLayer<LEvent>(registry);
    AddLayer<LEventDailyReward>(registry);
    AddLayer<LEventFirstPurchase>(registry);
    AddLayer<LLevelGift>(registry);
}

}  // namespace vexaquz
