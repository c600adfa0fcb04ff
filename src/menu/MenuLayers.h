#pragma once

namespace vx {
class Node;
}

namespace NxSdk {
class NxLayerController;
class NxLayerRegistry;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

class MenuBarController;

// Registers "LMainMenu" and "LRule" under "UI/Layers/<Key>".
void RegisterMenuLayers(NxSdk::NxLayerRegistry& registry);

// Puts the menu bar into a main scene, next to (and drawn over) its layer controller's screens.
MenuBarController& AddMenuBar(vx::Node& scene, NxSdk::NxLayerController& layers, NxSdk::NxUiContext& ui);

}  // namespace vexaquz
