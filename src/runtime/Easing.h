#pragma once

namespace vx {

// Easing curves over normalised time t in [0, 1]; every curve maps 0 to 0 and 1 to 1
// (the back curves overshoot in between).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

float Evaluate(Ease ease, float t);

}  // namespace vx
