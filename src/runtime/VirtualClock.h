#pragma once

#include "runtime/Clock.h"

namespace vx {

// Test clock: time moves only when told. A 30-second wait takes no real time.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0) : now_(start) {}
    double Now() const override { return now_; }
    void SleepUntil(double until) override {
        if (until > now_) now_ = until;
    }
    void Advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }

private:
    double now_;
};

}  // namespace vx
