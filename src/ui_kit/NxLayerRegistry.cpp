/*
 * Maps resource paths to functions that build layers; NxLayerController asks it when no template
 * builds a key.
 */
#include "ui_kit/NxLayerRegistry.h"

#include "ui_kit/LPopup.h"

namespace NxSdk {

void NxLayerRegistry::Add(std::string resourcePath, NxLayerBuilder build) {
    builders_[std::move(resourcePath)] = std::move(build);
}

const NxLayerBuilder* NxLayerRegistry::Find(const std::string& resourcePath) const {
    auto it = builders_.find(resourcePath);
    // An entry holding an empty function counts as not found, so a returned builder can be called.
    return it == builders_.end() || !it->second ? nullptr : &it->second;
}

NxLayerRegistry& NxLayerRegistry::BuiltIn() {
    static NxLayerRegistry registry = [] {
        NxLayerRegistry r;
        r.Add("UI/Layers/LPopup", [](NxUiContext& ui) { return std::make_unique<LPopup>(ui); });
        return r;
    }();
    return registry;
}

}  // namespace NxSdk
