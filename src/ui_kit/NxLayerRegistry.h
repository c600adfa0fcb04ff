#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui_kit/NxLayer.h"

namespace NxSdk {

// Builds one fresh layer: the code form of a layer template.
using NxLayerBuilder = std::function<std::unique_ptr<NxLayer>(NxUiContext&)>;

// A template the controller looks up by name before its resources.
struct NxLayerTemplate {
    std::string name;
    NxLayerBuilder build;
};

// The app's built-in layer resources: builders stored under a resource path ("UI/Layers/LShop").
// Each screen module registers its screens here at wiring time:
//
//     registry.Add("UI/Layers/LShop", [](NxSdk::NxUiContext& ui) { return std::make_unique<LShop>(ui); });
//
// or, inside a translation unit the program links anyway, with NX_LAYER_RESOURCE. BuiltIn()
// already holds the kit's own layers (the shared popup "UI/Layers/LPopup").
class NxLayerRegistry {
public:
    void Add(std::string resourcePath, NxLayerBuilder build);
    bool Contains(const std::string& resourcePath) const { return builders_.count(resourcePath) > 0; }
    // The builder stored under the path, or null.
    const NxLayerBuilder* Find(const std::string& resourcePath) const;

    static NxLayerRegistry& BuiltIn();

private:
    std::map<std::string, NxLayerBuilder> builders_;
};

namespace detail {
struct NxLayerResourceRegistration {
    NxLayerResourceRegistration(const char* resourcePath, NxLayerBuilder build) {
        NxLayerRegistry::BuiltIn().Add(resourcePath, std::move(build));
    }
};
}  // namespace detail

}  // namespace NxSdk

// Registers a layer class with the built-in resources under "UI/Layers/<Key>" at start-up.
// Objects of a static library join the program only when something there is used: call
// NxLayerRegistry::Add from the module's wiring function when in doubt.
#define NX_LAYER_RESOURCE(Class, Key)                                                         \
    static const ::NxSdk::detail::NxLayerResourceRegistration nxLayerResource_##Class(        \
        "UI/Layers/" Key, [](::NxSdk::NxUiContext& ui) -> std::unique_ptr<::NxSdk::NxLayer> { \
            return std::make_unique<Class>(ui);                                               \
        })
