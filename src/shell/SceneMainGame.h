#pragma once

#include <string>

#include "runtime/SceneManager.h"
#include "shell/ShellServices.h"

namespace NxSdk {
class NxLayerController;
}

namespace vexaquz {

class SceneMainMenu;

// The main scene "MainGame": its own layer controller, which opens the first layer of the game
// when the scene starts, under the splash (SceneMainMenu) that covers it until sign-in has been
// decided. The singletons of the app carry over from the start scene.
class SceneMainGame : public vx::SceneNode {
public:
    static constexpr const char* SCENE_NAME = "MainGame";

    struct Settings {
        // The layer the controller opens first; empty opens none.
        std::string firstLayer;
        // Seconds after which the splash hides whatever happens; 0 leaves it to sign-in.
        double maxTimeWait = 0;
    };

    SceneMainGame(ShellServices& services, Settings settings);

    void OnSceneStart() override;

    NxSdk::NxLayerController& LayerController() const { return *layers_; }
    SceneMainMenu& Splash() const { return *splash_; }

private:
    ShellServices& services_;
    NxSdk::NxLayerController* layers_ = nullptr;
    SceneMainMenu* splash_ = nullptr;
};

}  // namespace vexaquz
