#pragma once

#include <string>

#include "runtime/Node.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// Spins itself: while isRotate, adds velocity (degrees per second) times the frame time to its
// rotation every frame it is active. The scene is flat, so only the z component turns;
// isLocal is kept for templates (a flat node's world and local angles differ by a constant).
class NxAutoRotate : public vx::Node {
public:
    explicit NxAutoRotate(NxUiContext& ui, std::string name = {});

    bool isRotate = true;
    bool isLocal = true;
    float velocity = 0;  // degrees per second, clockwise on screen

    void StartRotate() { isRotate = true; }
    void StopRotate() { isRotate = false; }
    // Back to no rotation.
    void Reload() { SetRotation(0); }
};

}  // namespace NxSdk
