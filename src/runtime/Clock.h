#pragma once

namespace vx {

// Source of time for the main loop, in seconds from an arbitrary origin. Monotonic.
// Game logic never reads a clock directly: it reads the loop's FrameTime.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    // Waits until Now() >= until (a real clock sleeps; a virtual one jumps there).
    virtual void SleepUntil(double until) = 0;
};

}  // namespace vx
