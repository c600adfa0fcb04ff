/*
 * Fulfils the Vibrator interface with calls that do nothing.
 */
#pragma once

#include "runtime/services/Vibrator.h"

namespace vx {

class NullVibrator : public Vibrator {
public:
    void Vibrate(std::chrono::milliseconds) override {}
    void Stop() override {}
};

}  // namespace vx
