/*
 * Checks the main loop's frame order, pausing, pacing and signals without real waiting. The
 * fixture runs the loop on a virtual clock, and Step advances that clock by one frame interval
 * before each frame. Tests that need a gap advance the clock themselves and compare
 * loop.Time().now before and after.
 */
#include "runtime/MainLoop.h"

#include <gtest/gtest.h>

#include <string>

#include "LoopFixture.h"
#include "RuntimeFakes.h"

namespace {

struct MainLoopTest : vxtest::LoopFixture, ::testing::Test {};

TEST_F(MainLoopTest, PauseAndResumeReachSubscribersOnceAndFreezeGameTime) {
    std::string log;
    auto a = loop.onPause.Connect([&] { log += "P"; });
    auto b = loop.onResume.Connect([&] { log += "R"; });
    vx::Node owner;
    bool fired = false;
    Sched().After(owner.Life(), 1.0, [&] { fired = true; });
    Step(30);
    loop.Pause();
    loop.Pause();
    double frozen = loop.Time().now;
    clock.Advance(600);  // ten minutes in the background
    Step(10);
    EXPECT_EQ(loop.Time().now, frozen);
    EXPECT_FALSE(fired);
    loop.Resume();
    loop.Resume();
    EXPECT_EQ(log, "PR");
    // The timer needs 60 frames of game time. 30 ran before the pause, so 30 more complete the
    // second and one extra allows for rounding.
    Step(31);
    EXPECT_TRUE(fired);
    EXPECT_NEAR(loop.Time().now, frozen + 31.0 / 60, 1e-9);  // the time away never counted
}

TEST_F(MainLoopTest, FrameStepsRunInTheirDocumentedOrder) {
    vxtest::RecordingRenderer renderer;
    loop.SetRenderer(&renderer);
    std::string log;
    vx::Node owner;
    // The callbacks are registered in a different order from the expected log, so the log shows
    // the order set by the loop.
    auto s = loop.AddFrameService([&](const vx::FrameTime&) { log += "S"; });
    auto e = loop.AddEndOfFrameHook([&](const vx::FrameTime&) { log += "E"; });
    Sched().EachFrame(owner.Life(), [&](const vx::FrameTime&) { log += "U"; });
    Tw().Value(owner.Life(), 0, 1, 10, [&](float) { log += "T"; });
    Sched().Start(owner.Life(), [&]() -> vx::Steps {
        for (;;) {
            co_await vx::WaitEndOfFrame();
            // Logs the renderer's frame count: a 1 in the first frame shows that rendering came
            // before the end-of-frame wait resumed.
            log += std::to_string(renderer.frames);
        }
    });
    Step(2);
    EXPECT_EQ(log, "SUT1ESUT2E");
}

TEST_F(MainLoopTest, FrameRateChangesPacingOnTheClockAndQuitIsAnnouncedOnce) {
    loop.SetTargetFrameRate(30);
    loop.Frame();
    double t0 = clock.Now();
    // The wait moves the virtual clock forward by one interval, 1/30 s at this rate.
    loop.WaitForNextFrame();
    EXPECT_NEAR(clock.Now() - t0, 1.0 / 30, 1e-9);
    // A rate of zero is raised to 1, which keeps the frame interval finite.
    loop.SetTargetFrameRate(0);
    EXPECT_EQ(loop.TargetFrameRate(), 1);
    int quits = 0;
    auto q = loop.onQuit.Connect([&] { ++quits; });
    loop.RequestQuit();
    loop.RequestQuit();
    EXPECT_TRUE(loop.QuitRequested());
    EXPECT_EQ(quits, 1);
    int backs = 0;
    auto b1 = loop.onBack.Connect([&] { throw std::runtime_error("listener bug"); });
    auto b2 = loop.onBack.Connect([&] { ++backs; });
    EXPECT_NO_THROW(loop.Back());  // a throwing listener is contained (the others after it are skipped)
    b1.Disconnect();
    loop.Back();
    // Two Back calls give one count, because the first stopped at the throwing listener.
    EXPECT_EQ(backs, 1);
}

TEST_F(MainLoopTest, LongStallIsClampedToOneMaxStep) {
    Step();
    double before = loop.Time().now;
    clock.Advance(5);
    loop.Frame();
    EXPECT_NEAR(loop.Time().now - before, vx::FrameTime::MAX_DELTA, 1e-9);
}

TEST_F(MainLoopTest, ServiceConnectionDroppedStopsIt) {
    int polls = 0;
    {
        // The connection ends with this block, so only the first three of the six frames are
        // counted.
        auto c = loop.AddFrameService([&](const vx::FrameTime&) { ++polls; });
        Step(3);
    }
    Step(3);
    EXPECT_EQ(polls, 3);
}

}  // namespace
