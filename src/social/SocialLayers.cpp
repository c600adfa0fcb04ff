/*
 * Adds a builder for each of the two layers to the registry, under "UI/Layers/" plus the layer's
 * KEY.
 */
#include "social/SocialLayers.h"

#include <memory>
#include <string>

#include "social/LRateApp.h"
#include "social/LShare.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz {

void RegisterSocialLayers(NxSdk::NxLayerRegistry& registry) {
    auto add = [&registry](const char* key, NxSdk::NxLayerBuilder build) {
        const std::string path = std::string("UI/Layers/") + key;
        // A path that is already registered keeps its builder, so an earlier registration wins.
        if (!registry.Contains(path)) registry.Add(path, std::move(build));
    };
    add(LShare::KEY, [](NxSdk::NxUiContext& ui) { return std::make_unique<LShare>(ui); });
    add(LRateApp::KEY, [](NxSdk::NxUiContext& ui) { return std::make_unique<LRateApp>(ui); });
}

}  // namespace vexaquz
