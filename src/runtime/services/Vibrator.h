/*
 * Abstract interface for starting a timed vibration and stopping it.
 */
#pragma once

#include <chrono>

namespace vx {

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(std::chrono::milliseconds duration) = 0;
    virtual void Stop() = 0;
};

}  // namespace vx
