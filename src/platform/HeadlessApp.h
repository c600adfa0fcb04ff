#pragma once

#include <memory>
#include <string>

#include "platform/SdlRuntime.h"
#include "runtime/Image.h"
#include "runtime/Node.h"

namespace vx {

// A whole runtime without a display, for tests and tools: SDL's dummy video driver (events,
// fonts, image files), the SoftRenderer drawing into memory, and a virtual clock at the loop's
// frame rate.
//
//     vx::HeadlessApp app;                       // 750 x 1334 pixels: one unit per pixel
//     auto& ok = app.Scene().Add<vx::Button>("ok");
//     app.Step();                                // one frame: update and draw
//     app.TapNode(ok);                           // press and release over its centre
//     app.StepSeconds(30);                       // a 30-second wait, in no real time
//     vx::Image frame = app.Capture();           // the last frame, pixel by pixel
//     app.SavePng(vx::HeadlessApp::OutputPath("ok.png"));
//
// Throws std::runtime_error when SDL cannot start (it needs no display, so this means a broken
// installation).
class HeadlessApp {
public:
    explicit HeadlessApp(int width = 750, int height = 1334, int fps = 60);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    SdlRuntime& Runtime() { return *runtime_; }
    MainLoop& Loop() { return runtime_->Loop(); }
    Stage& GetStage() { return Loop().GetStage(); }
    Node& Scene() { return GetStage().Scene(); }
    Scheduler& GetScheduler() { return Loop().GetScheduler(); }
    Tweens& GetTweens() { return Loop().GetTweens(); }
    Renderer& GetRenderer() { return runtime_->GetRenderer(); }
    SdlTextEngine& Text() { return runtime_->Text(); }
    SdlFontRegistry& Fonts() { return runtime_->Fonts(); }
    VirtualClock& Clock() { return *runtime_->VirtualTime(); }

    // Runs frames, each one frame interval of virtual time after the last.
    void Step(int frames = 1);
    // Runs as many frames as `seconds` take at the target frame rate (at least one).
    void StepSeconds(double seconds);

    // Pointer input in screen pixels, delivered at once (handlers run inside these calls).
    void Press(Vec2 pixels, int pointerId = 0);
    void Move(Vec2 pixels, int pointerId = 0);
    void Release(Vec2 pixels, int pointerId = 0);
    void Tap(Vec2 pixels, int pointerId = 0);
    // Taps the centre of a node's rectangle.
    void TapNode(const Node& node);
    // Screen pixel at the centre of a node's rectangle.
    static Vec2 CentreOf(const Node& node);

    // The last frame drawn (run Step() after changing the scene).
    Image Capture() { return GetRenderer().ReadPixels(); }
    bool SavePng(const std::string& path) { return runtime_->SaveScreenshot(path); }
    // Where tests put files: $VX_TEST_OUTPUT_DIR (set by CTest) or the system's temp folder.
    static std::string OutputPath(const std::string& fileName);

private:
    std::unique_ptr<SdlRuntime> runtime_;
};

}  // namespace vx
