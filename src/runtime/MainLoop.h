#pragma once

#include <functional>

#include "runtime/Clock.h"
#include "runtime/FrameTime.h"
#include "runtime/InputRouter.h"
#include "runtime/Scheduler.h"
#include "runtime/Signal.h"
#include "runtime/Stage.h"
#include "runtime/Tweens.h"

namespace vx {

class Renderer;

// The one main loop. Owns the stage, the scheduler, the tweens and the input router; uses a
// clock and (optionally) a renderer that outlive it. One Frame() is, in this order:
//   1. game time advances (clock step, clamped, times the time scale; not while paused)
//   2. frame services (e.g. the HTTP client's Poll delivering completions)
//   3. scheduler pass (delayed calls, per-frame updates, step sequences)
//   4. tween pass
//   5. drawing (when a renderer is set)
//   6. end-of-frame pass: sequences waiting for it, then end-of-frame hooks
//   7. stage flush: deferred destruction and scene changes
// Input is fed to Input() by the platform between frames. While paused, frames do only steps
// 2 and 7 (the network still delivers; nothing moves or draws).
class MainLoop {
public:
    explicit MainLoop(Clock& clock, Vec2 screenPixels = UiScaler::REFERENCE);
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;
    ~MainLoop();

    Clock& GetClock() { return clock_; }
    Stage& GetStage() { return stage_; }
    Scheduler& GetScheduler() { return scheduler_; }
    Tweens& GetTweens() { return tweens_; }
    InputRouter& Input() { return input_; }
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* GetRenderer() const { return renderer_; }

    // Target frame rate, changeable at any time (clamped to 1..240).
    void SetTargetFrameRate(int fps);
    int TargetFrameRate() const { return fps_; }
    double FrameInterval() const { return 1.0 / fps_; }
    const FrameTime& Time() const { return time_; }
    // Game time runs at this rate (0 stops it, 1 is real time); negative counts as 0. The
    // network and the stage flush go on whatever the scale.
    void SetTimeScale(double scale) { timeScale_ = scale > 0 ? scale : 0; }
    double TimeScale() const { return timeScale_; }

    // Runs one frame now.
    void Frame();
    // Sleeps on the clock until the next frame is due at the target rate (a virtual clock jumps).
    void WaitForNextFrame();

    // Lifecycle. Pause and resume are idempotent; subscribers hear each change once.
    void Pause();
    void Resume();
    bool Paused() const { return paused_; }
    // Asks the loop to stop after the current frame; onQuit is emitted once.
    void RequestQuit();
    bool QuitRequested() const { return quit_; }
    Signal<> onPause;
    Signal<> onResume;
    Signal<> onQuit;
    // The system's back action (Android back, Escape on a desktop); screens decide what it does.
    void Back();
    Signal<> onBack;
    // A key from the platform or a script: to the focused node, then the game's own keys; an
    // Esc nobody took is the back action.
    void KeyDown(KeyEvent& e);

    // Runs every frame at step 2 until the connection is dropped.
    [[nodiscard]] Connection AddFrameService(std::function<void(const FrameTime&)> service) {
        return frameServices_.Connect(std::move(service));
    }
    // Runs every frame at step 6 until the connection is dropped.
    [[nodiscard]] Connection AddEndOfFrameHook(std::function<void(const FrameTime&)> hook) {
        return endOfFrame_.Connect(std::move(hook));
    }

private:
    Clock& clock_;
    Stage stage_;
    Scheduler scheduler_;
    Tweens tweens_;
    InputRouter input_;
    Renderer* renderer_ = nullptr;
    Signal<const FrameTime&> frameServices_;
    Signal<const FrameTime&> endOfFrame_;
    FrameTime time_;
    double lastClock_;
    double frameStartedAt_;
    int fps_ = 60;
    double timeScale_ = 1;
    bool paused_ = false;
    bool quit_ = false;
};

}  // namespace vx
