/*
 * Builds the main scene from a layer controller and a splash added after it. On start the splash
 * gets its version text and time limit first, then the controller starts with the first layer
 * named in the settings.
 */
#include "shell/SceneMainGame.h"

#include "runtime/MainLoop.h"
#include "shell/NxGameConfig.h"
#include "shell/SceneMainMenu.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

SceneMainGame::SceneMainGame(ShellServices& services, Settings settings)
    : vx::SceneNode(SCENE_NAME), services_(services) {
    layers_ = &Add<NxSdk::NxLayerController>(services.ui);
    layers_->firstLayer = std::move(settings.firstLayer);
    splash_ = &Add<SceneMainMenu>(services.ui, settings.maxTimeWait);
}

void SceneMainGame::OnSceneStart() {
    services_.loop.GetStage().clearColor = NxSdk::NxTheme::WOOD_DARK;
    splash_->Start(services_.gameConfig.GetVersionGame());
    layers_->Start();
}

}  // namespace vexaquz
