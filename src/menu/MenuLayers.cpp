/*
 * Gives a layer registry the factories of two menu screens and creates the menu bar as a child of
 * a scene node.
 */
#include "menu/MenuLayers.h"

#include <memory>
#include <string>

#include "menu/LMainMenu.h"
#include "menu/LRule.h"
#include "menu/MenuBarController.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz {

void RegisterMenuLayers(NxSdk::NxLayerRegistry& registry) {
    const std::string path = "UI/Layers/";
    // A key that is already present keeps its factory, so a repeated call adds nothing.
    if (!registry.Contains(path + LMainMenu::KEY))
        registry.Add(path + LMainMenu::KEY,
                     [](NxSdk::NxUiContext& ui) { return std::make_unique<LMainMenu>(ui); });
    if (!registry.Contains(path + LRule::KEY))
        registry.Add(path + LRule::KEY, [](NxSdk::NxUiContext& ui) { return std::make_unique<LRule>(ui); });
}

MenuBarController& AddMenuBar(vx::Node& scene, NxSdk::NxLayerController& layers, NxSdk::NxUiContext& ui) {
    return scene.Add<MenuBarController>(ui, layers);
}

}  // namespace vexaquz
