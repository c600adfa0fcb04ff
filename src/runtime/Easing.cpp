/*
 * Maps normalised time to eased progress with the polynomial curve chosen by ease, after clamping
 * t so that early or late times give the end values.
 */
#include "runtime/Easing.h"

#include <algorithm>

namespace vx {
namespace {

constexpr float BACK = 1.70158f;  // ~10% overshoot
constexpr float BACK_IN_OUT = BACK * 1.525f;

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5, where 2 * 0.25 and 1 - 2 * 0.25 both give 0.5.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InBack:
            // Dips below zero first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
            return t * t * ((BACK + 1) * t - BACK);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((BACK + 1) * u + BACK);
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * u * u * ((BACK_IN_OUT + 1) * u - BACK_IN_OUT);
            }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((BACK_IN_OUT + 1) * u + BACK_IN_OUT) + 2);
        }
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

}  // namespace vx
