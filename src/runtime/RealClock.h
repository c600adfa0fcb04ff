#pragma once

#include <chrono>
#include <thread>

#include "runtime/Clock.h"

namespace vx {

// The machine's steady clock; Now() starts near 0 at construction.
class RealClock final : public Clock {
public:
    double Now() const override { return std::chrono::duration<double>(Steady::now() - origin_).count(); }
    void SleepUntil(double until) override {
        double wait = until - Now();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }

private:
    using Steady = std::chrono::steady_clock;
    Steady::time_point origin_ = Steady::now();
};

}  // namespace vx
