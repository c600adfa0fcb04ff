#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/SdlSystem.h"
#include "platform/SdlTextEngine.h"
#include "runtime/Clipboard.h"
#include "runtime/Clock.h"
#include "runtime/MainLoop.h"
#include "runtime/Renderer.h"
#include "runtime/VirtualClock.h"

namespace vx {

class SdlRenderer;

struct SdlRuntimeOptions {
    bool headless = false;
    int width = 0;  // pixels; 0 picks 450 x 800 for a window, 750 x 1334 headless
    int height = 0;
    std::string title = "VexaQuz";
    int fps = 60;
};

// Everything one running game needs from the platform: SDL, a window with an SdlRenderer (or,
// headless, a SoftRenderer drawing into memory), the text engine with its font registry, the clock (real for
// a window, virtual headless: frames then take no real time) and the main loop on top. Feeds SDL's events
// (mouse, touch, resize, minimise, app background, back key, quit) to the loop. Owns all of it; tears down
// the scene first, SDL last.
class SdlRuntime {
public:
    // Null with `error` set when SDL, the window or the renderer cannot be made.
    static std::unique_ptr<SdlRuntime> Create(const SdlRuntimeOptions& options, std::string* error);
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

    MainLoop& Loop() { return *loop_; }
    Renderer& GetRenderer() { return *renderer_; }
    SdlTextEngine& Text() { return *text_; }
    SdlFontRegistry& Fonts() { return text_->Fonts(); }
    Clock& GetClock() { return *clock_; }
    // The virtual clock when headless; null with a window.
    VirtualClock* VirtualTime() { return virtual_; }
    bool Headless() const { return window_ == nullptr; }
    SDL_Window* Window() const { return window_; }
    // Where the stage is drawn in the window's output, in pixels: the 750 x 1334 reference
    // shape fitted and centred (bars around it). The whole output headless.
    Rect StageViewport() const { return viewport_; }
    // The stage pixel under a window point (mouse coordinates); outside the stage it lies
    // beyond the stage's edges.
    Vec2 WindowToStage(float x, float y) const { return ToPixels(x, y); }

    // Delivers pending SDL events to the loop.
    void PumpEvents();
    // Runs paced frames until quit is requested or, when `frames` > 0, that many have run.
    // Returns the number of frames run.
    uint64_t Run(uint64_t frames = 0);
    // Writes the last frame as PNG.
    bool SaveScreenshot(const std::string& path);

private:
    SdlRuntime() = default;
    Vec2 ToPixels(float x, float y) const;
    Vec2 FingerToPixels(float x, float y) const;
    int FingerId(SDL_FingerID finger);
    void SyncScreenSize();
    void SyncTextInput();

    std::unique_ptr<SdlSystem> system_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SdlTextEngine> text_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtual_ = nullptr;
    std::unique_ptr<MainLoop> loop_;
    std::unordered_map<SDL_FingerID, int> fingers_;
    bool minimized_ = false;
    std::unique_ptr<Clipboard> clipboard_;
    bool textInput_ = false;
    SdlRenderer* sdlRenderer_ = nullptr;  // the window's renderer (null headless)
    Rect viewport_;
    Rect textArea_;  // last given to the IME
};

}  // namespace vx
