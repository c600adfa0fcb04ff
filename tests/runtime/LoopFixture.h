#pragma once

// A main loop on a virtual clock at 60 frames per second, without a renderer.

#include "runtime/MainLoop.h"
#include "runtime/VirtualClock.h"

namespace vxtest {

struct LoopFixture {
    vx::VirtualClock clock;
    vx::MainLoop loop{clock};

    // Runs `frames` frames, each one frame interval after the last.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(loop.FrameInterval());
            loop.Frame();
        }
    }
    void StepSeconds(double seconds) { Step(int(seconds * loop.TargetFrameRate() + 0.5)); }
    vx::Scheduler& Sched() { return loop.GetScheduler(); }
    vx::Tweens& Tw() { return loop.GetTweens(); }
    vx::Stage& Stage() { return loop.GetStage(); }
};

}  // namespace vxtest
