#pragma once

#include <chrono>

#include "runtime/Lifetime.h"
#include "runtime/Scheduler.h"

namespace vx {
class Vibrator;
}

namespace NxSdk {

// Vibration patterns on the device's vibrator, timed by the main loop's scheduler (game time:
// a paused app does not buzz on). One pattern at a time; the manager's destruction stops it.
class NxVibrationManager {
public:
    // One buzz, as the phone's default short vibration.
    static constexpr std::chrono::milliseconds ONE_VIBRATION{400};

    NxVibrationManager(vx::Vibrator& vibrator, vx::Scheduler& scheduler)
        : vibrator_(vibrator), scheduler_(scheduler) {}
    ~NxVibrationManager();
    NxVibrationManager(const NxVibrationManager&) = delete;
    NxVibrationManager& operator=(const NxVibrationManager&) = delete;

    void VibrateOne();
    // Stops a running pattern, waits delayFirst seconds, then buzzes every delayTurn seconds
    // while the duration lasts. A delayTurn of 0 or less buzzes once (it could never end).
    void StartVibrate(float duration, float delayFirst, float delayTurn);
    void StopVibrate();
    bool Vibrating() const { return task_ != 0 && scheduler_.IsPending(task_); }

private:
    vx::Steps Pattern(float duration, float delayFirst, float delayTurn);

    vx::Vibrator& vibrator_;
    vx::Scheduler& scheduler_;
    vx::TaskId task_ = 0;
    vx::Lifetime life_;  // last: pending steps go before the rest
};

}  // namespace NxSdk
