/*
 * Gives the layer registry a factory for each account screen; the screen itself is built when that
 * factory runs, not during registration.
 */
#include "accounts/AccountLayers.h"

#include <memory>
#include <string>

#include "accounts/LAccountLink.h"
#include "accounts/LSignin.h"
#include "accounts/LSigninPopup.h"
#include "accounts/LSigninPopupQuz.h"
#include "accounts/LUpdateName.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz {

namespace {
// Layer needs a static KEY and a constructor taking the UI context; a new account screen needs its
// own call in RegisterAccountLayers.
template <class Layer>
void AddLayer(NxSdk::NxLayerRegistry& registry) {
    const std::string path = std::string("UI/Layers/") + Layer::KEY;
    if (registry.Contains(path)) return;
    registry.Add(path, [](NxSdk::NxUiContext& ui) { return std::make_unique<Layer>(ui); });
}
}  // namespace

void RegisterAccountLayers(NxSdk::NxLayerRegistry& registry) {
    AddLayer<LSignin>(registry);
    AddLayer<LSigninPopup>(registry);
    AddLayer<LSigninPopupQuz>(registry);
    AddLayer<LAccountLink>(registry);
    AddLayer<LUpdateName>(registry);
}

}  // namespace vexaquz
