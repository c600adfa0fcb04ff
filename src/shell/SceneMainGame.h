#pragma once

#include <string>

#include "runtime/SceneManager.h"
#include "shell/ShellServices.h"

namespace NxSdk {
class NxLayerController;
}

namespace vexaquz {

// The main scene "MainGame": its own layer controller, which opens the first layer of the game
// when the scene starts. The singletons of the app carry over from the start scene.
class SceneMainGame : public vx::SceneNode {
public:
    static constexpr const char* SCENE_NAME = "MainGame";

    struct Settings {
        // The layer the controller opens first; empty opens none.
        std::string firstLayer;
    };

    SceneMainGame(ShellServices& services, Settings settings);

    void OnSceneStart() override;

    NxSdk::NxLayerController& LayerController() const { return *layers_; }

private:
    ShellServices& services_;
    NxSdk::NxLayerController* layers_ = nullptr;
};

}  // namespace vexaquz
