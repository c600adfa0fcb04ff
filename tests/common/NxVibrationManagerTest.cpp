/*
 * Runs vibration patterns on virtual time and counts the buzzes a fake vibrator records. The clock
 * is advanced before each frame, so the patterns play through the loop's scheduler without real
 * waiting. Starting again, stopping or destroying the manager must end the pattern in flight.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "common/NxVibrationManager.h"
#include "runtime/MainLoop.h"
#include "runtime/VirtualClock.h"
#include "runtime/services/testing/FakeServices.h"

using NxSdk::NxVibrationManager;

namespace {

class NxVibrationTest : public ::testing::Test {
protected:
    // Runs frames of 1/60 s until `seconds` of game time have passed.
    void Run(double seconds) {
        double until = loop.Time().now + seconds;
        // The small margin absorbs the rounding error of adding 1/60 repeatedly, which could
        // otherwise cost one extra frame.
        while (loop.Time().now < until - 1e-9) {
            clock.Advance(1.0 / 60);
            loop.Frame();
        }
    }
    vx::VirtualClock clock;
    vx::MainLoop loop{clock};
    vx::testing::FakeVibrator vibrator;
};

TEST_F(NxVibrationTest, PatternBuzzesEveryTurnWhileTheDurationLasts) {
    NxVibrationManager vibration(vibrator, loop.GetScheduler());
    vibration.StartVibrate(/*duration=*/1.0F, /*delayFirst=*/0.5F, /*delayTurn=*/0.3F);
    Run(0.45);
    EXPECT_TRUE(vibrator.vibrations.empty());
    Run(0.1);
    EXPECT_EQ(vibrator.vibrations.size(), 1u);
    // Buzzes fall at about 0.5, 0.8, 1.1 and 1.4 s; the time left over shows that no fifth
    // follows.
    Run(3);
    // remaining 1.0 → 0.7 → 0.4 → 0.1 → -0.2: four buzzes
    EXPECT_EQ(vibrator.vibrations.size(), 4u);
    EXPECT_EQ(vibrator.vibrations[0], NxVibrationManager::ONE_VIBRATION);
    EXPECT_FALSE(vibration.Vibrating());
}

TEST_F(NxVibrationTest, StopAndRestartEndThePatternInFlight) {
    NxVibrationManager vibration(vibrator, loop.GetScheduler());
    vibration.StartVibrate(10, 0, 1);
    Run(0.1);
    EXPECT_EQ(vibrator.vibrations.size(), 1u);
    // The old pattern would buzz again at about 1 s and the new one waits 5 s, so a count still at
    // one after 2 s shows that the old one ended.
    vibration.StartVibrate(10, 5, 1);  // the first pattern stops
    EXPECT_EQ(vibrator.stops, 1);
    Run(2);
    EXPECT_EQ(vibrator.vibrations.size(), 1u);
    vibration.StopVibrate();
    Run(10);
    EXPECT_EQ(vibrator.vibrations.size(), 1u);
    EXPECT_FALSE(vibration.Vibrating());
}

TEST_F(NxVibrationTest, ATurnOfZeroBuzzesOnceInsteadOfHanging) {
    NxVibrationManager vibration(vibrator, loop.GetScheduler());
    // Without a gap between turns the duration would never run down, so each call gives one buzz,
    // two in total.
    vibration.StartVibrate(5, 0, 0);
    vibration.StartVibrate(5, 0, -1);
    Run(1);
    EXPECT_EQ(vibrator.vibrations.size(), 2u);
    vibration.VibrateOne();
    EXPECT_EQ(vibrator.vibrations.size(), 3u);
}

TEST_F(NxVibrationTest, DestroyingTheManagerStopsItsPattern) {
    auto vibration = std::make_unique<NxVibrationManager>(vibrator, loop.GetScheduler());
    vibration->StartVibrate(10, 1, 1);
    // The first buzz is still 1 s away, so running on shows that no scheduled work outlives the
    // manager.
    vibration.reset();
    Run(5);
    EXPECT_TRUE(vibrator.vibrations.empty());
    EXPECT_EQ(vibrator.stops, 1);
}

}  // namespace
