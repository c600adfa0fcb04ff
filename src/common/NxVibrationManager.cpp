/*
 * Plays a buzz pattern as a scheduler task that sleeps between buzzes. StartVibrate replaces the
 * running task, whose id in task_ is what Vibrating and StopVibrate go by.
 */
#include "common/NxVibrationManager.h"

#include <cmath>
#include <exception>

#include "runtime/Log.h"
#include "runtime/services/Vibrator.h"

namespace NxSdk {

NxVibrationManager::~NxVibrationManager() {
    if (Vibrating()) StopVibrate();
}

void NxVibrationManager::VibrateOne() {
    try {
        vibrator_.Vibrate(ONE_VIBRATION);
    } catch (const std::exception& e) {
        vx::LogWarning("vibration", std::string("the vibrator failed: ") + e.what());
    }
}

vx::Steps NxVibrationManager::Pattern(float duration, float delayFirst, float delayTurn) {
    float remaining = duration;
    if (delayFirst > 0) co_await vx::WaitSeconds{delayFirst};
    // The first delay is not taken from the duration. Duration 1 with delayTurn 0.5 buzzes twice,
    // as remaining goes 1, 0.5, 0.
    while (remaining > 0) {
        VibrateOne();
        if (!(delayTurn > 0)) break;
        co_await vx::WaitSeconds{delayTurn};
        remaining -= delayTurn;
    }
}

void NxVibrationManager::StartVibrate(float duration, float delayFirst, float delayTurn) {
    if (Vibrating()) StopVibrate();
    // Checked after the stop, so a rejected call still ends the old pattern. An infinite duration
    // would never run out.
    if (!std::isfinite(duration) || !std::isfinite(delayFirst)) return;
    task_ = scheduler_.Start(
        life_, [this, duration, delayFirst, delayTurn] { return Pattern(duration, delayFirst, delayTurn); });
}

void NxVibrationManager::StopVibrate() {
    if (task_ != 0) scheduler_.Cancel(task_);
    task_ = 0;
    try {
        // Runs even without a task, so it also reaches a buzz from VibrateOne.
        vibrator_.Stop();
    } catch (const std::exception& e) {
        vx::LogWarning("vibration", std::string("the vibrator failed: ") + e.what());
    }
}

}  // namespace NxSdk
