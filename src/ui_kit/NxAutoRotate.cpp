/*
 * Turns the node by velocity times frame time; fmod wraps the angle, so 350 plus 20 gives 10.
 */
#include "ui_kit/NxAutoRotate.h"

#include <cmath>

namespace NxSdk {

NxAutoRotate::NxAutoRotate(NxUiContext& ui, std::string name) : vx::Node(std::move(name)) {
    ui.GetScheduler().EachFrame(Life(), [this](const vx::FrameTime& t) {
        if (!isRotate || velocity == 0 || !ActiveInHierarchy()) return;
        SetRotation(std::fmod(Rotation() + velocity * float(t.delta), 360.0f));
    });
}

}  // namespace NxSdk
