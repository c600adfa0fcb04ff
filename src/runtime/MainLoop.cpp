/*
 * Drives the game frame by frame: measures the clock, scales it into game time and hands that to
 * services, scheduler, tweens and drawing in a fixed order. Pause, resume, back and quit reach
 * listeners through signals, with exceptions logged rather than passed on.
 */
#include "runtime/MainLoop.h"

#include <algorithm>
#include <exception>
#include <string>

#include "runtime/Log.h"
#include "runtime/Renderer.h"

namespace vx {
namespace {

// Frame steps that call into game code never let an exception reach the loop.
template <typename F>
void Guarded(const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogError("loop", std::string(step) + " threw: " + e.what());
    } catch (...) {
        LogError("loop", std::string(step) + " threw a non-standard exception");
    }
}

}  // namespace

// frameStartedAt_ copies lastClock_, so lastClock_ must stay declared before it.
MainLoop::MainLoop(Clock& clock, Vec2 screenPixels)
    : clock_(clock),
      stage_(screenPixels),
      input_(stage_),
      lastClock_(clock.Now()),
      frameStartedAt_(lastClock_) {}

MainLoop::~MainLoop() {
    // The scene goes before the scheduler and tweens it may still refer to in destructors.
    stage_.SetScene(nullptr);
    // Carries out the deferred scene change now, while the other members still exist.
    stage_.Flush();
}

void MainLoop::SetTargetFrameRate(int fps) {
    fps_ = std::clamp(fps, 1, 240);
}

void MainLoop::Frame() {
    double now = clock_.Now();
    frameStartedAt_ = now;
    // A clock that steps back counts as 0, and a long stall as MAX_DELTA; the excess is lost, not
    // caught up later.
    double step = std::clamp(now - lastClock_, 0.0, FrameTime::MAX_DELTA);
    lastClock_ = now;
    ++time_.frame;
    // A step of 0.02 s at time scale 0.5 advances game time by 0.01 s.
    time_.delta = paused_ ? 0 : step * timeScale_;
    time_.now += time_.delta;

    Guarded("frame service", [&] { frameServices_.Emit(time_); });
    // Tested after the services, so a service that calls Pause() stops the rest of this same
    // frame.
    if (!paused_) {
        scheduler_.Tick(time_);
        tweens_.Tick(time_);
        if (renderer_) {
            Guarded("drawing", [&] {
                renderer_->BeginFrame(stage_.clearColor);
                stage_.Draw(*renderer_);
                renderer_->EndFrame();
            });
        }
        scheduler_.EndOfFrame();
        Guarded("end-of-frame hook", [&] { endOfFrame_.Emit(time_); });
    }
    Guarded("stage flush", [&] { stage_.Flush(); });
}

void MainLoop::WaitForNextFrame() {
    // Counted from the frame's start, so its work uses up part of the wait: at 60 fps, 5 ms of
    // work leaves about 11.7 ms.
    clock_.SleepUntil(frameStartedAt_ + FrameInterval());
}

void MainLoop::Pause() {
    if (paused_) return;
    paused_ = true;
    input_.CancelAll();
    Guarded("pause listener", [&] { onPause.Emit(); });
}

void MainLoop::Resume() {
    if (!paused_) return;
    paused_ = false;
    lastClock_ = clock_.Now();  // the time away does not count as one long frame
    Guarded("resume listener", [&] { onResume.Emit(); });
}

void MainLoop::KeyDown(KeyEvent& e) {
    Guarded("key listener", [&] { input_.KeyDown(e); });
    // The repeat test makes a held Escape go back once.
    if (!e.handled && e.key == Key::Escape && !e.repeat) Back();
}

void MainLoop::Back() {
    Guarded("back listener", [&] { onBack.Emit(); });
}

void MainLoop::RequestQuit() {
    if (quit_) return;
    // Set before the signal, so a listener that calls RequestQuit() again returns at once.
    quit_ = true;
    Guarded("quit listener", [&] { onQuit.Emit(); });
}

}  // namespace vx
