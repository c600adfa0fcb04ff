#pragma once

#include <cstdint>

namespace vx {

// What one frame knows about time. `now` is game time: it advances by `delta` each frame,
// where delta is the clock's step clamped to MAX_DELTA, so a stall (a debugger, a suspended
// app) never makes tweens and timers jump far ahead.
struct FrameTime {
    static constexpr double MAX_DELTA = 0.25;
    // Slack for comparing game times: sums of frame steps drift by a few ulps, and a call due
    // after 30 frames of 1/60 s must not slip to the 31st.
    static constexpr double EPSILON = 1e-7;

    double now = 0;
    double delta = 0;
    uint64_t frame = 0;
};

}  // namespace vx
