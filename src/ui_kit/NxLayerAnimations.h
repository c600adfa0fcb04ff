#pragma once

#include "runtime/Animator.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {

// The kit's default layer clips, built on tweens of the layer's content:
//   Slide:  "Open" slides in from the right, "Close" out to the right, "Hide" moves the covered
//           screen a third of a width to the left, "ReOpen" brings it back.
//   Popup:  "OpenPopup" grows from 85 % with a slight overshoot while fading in, "ClosePopup"
//           shrinks and fades out.
//   Normal: "Open"/"ReOpen" fade in, "Close"/"Hide" fade out.
// Every clip ends with the end event of its name; widths are read when a clip plays, so a
// resized screen slides by its new width.
class NxLayerAnimations {
public:
    NxLayerAnimations() = delete;

    static constexpr double SLIDE_TIME = 0.32;
    static constexpr double POPUP_OPEN_TIME = 0.28;
    static constexpr double POPUP_CLOSE_TIME = 0.16;
    static constexpr double FADE_TIME = 0.22;

    static void Build(vx::Animator& animator, const NxLayer& layer, vx::Node& content,
                      NxLayer::AnimType type);
};

}  // namespace NxSdk
