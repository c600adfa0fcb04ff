/*
 * Sets up SDL, a renderer, a clock, text and the main loop, then feeds SDL events to that loop
 * frame by frame. With a window it uses SdlRenderer and real time; headless it uses SoftRenderer
 * and a virtual clock that Run advances itself. Mouse and finger positions are turned into stage
 * pixels through viewport_, which SyncScreenSize works out at creation and again when the window
 * changes size. The parts point at one another, so Create builds them in order of dependence and
 * the destructor takes them down in reverse.
 */
#include "platform/SdlRuntime.h"

#include <algorithm>
#include <cmath>

#include "platform/ImageFile.h"
#include "platform/SdlRenderer.h"
#include "platform/SoftRenderer.h"
#include "runtime/Log.h"
#include "runtime/RealClock.h"

namespace vx {
namespace {

// The system clipboard through SDL.
class SdlClipboard : public Clipboard {
public:
    std::string GetText() override {
        // SDL hands over a buffer that must go back through SDL_free, so the text is copied first.
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    bool SetText(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        LogWarning("platform", std::string("cannot use the clipboard: ") + SDL_GetError());
        return false;
    }
};

// Maps by keycode, so letters follow the user's keyboard layout and not the key's position.
// Android's Back button arrives as SDLK_AC_BACK and acts as Escape; keypad Enter counts as Enter.
// PumpEvents drops whatever maps to Unknown.
Key MapKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_a:
            return Key::A;
        case SDLK_c:
            return Key::C;
        case SDLK_v:
            return Key::V;
        case SDLK_x:
            return Key::X;
        case SDLK_h:
            return Key::H;
        case SDLK_n:
            return Key::N;
        case SDLK_r:
            return Key::R;
        case SDLK_u:
            return Key::U;
        case SDLK_z:
            return Key::Z;
        default:
            return Key::Unknown;
    }
}

}  // namespace

std::unique_ptr<SdlRuntime> SdlRuntime::Create(const SdlRuntimeOptions& options, std::string* error) {
    std::unique_ptr<SdlRuntime> rt(new SdlRuntime());
    rt->system_ = SdlSystem::Start(options.headless, error);
    if (!rt->system_) return nullptr;
    int w = options.width, h = options.height;
    // One bad side replaces both: 900 by 0 in a window gives 450 by 800, not 900 by 800.
    if (w <= 0 || h <= 0) {
        w = options.headless ? 750 : 450;
        h = options.headless ? 1334 : 800;
    }
    if (options.headless) {
        rt->renderer_ = std::make_unique<SoftRenderer>(w, h);
        auto clock = std::make_unique<VirtualClock>();
        // Kept as a plain pointer because clock_ takes over ownership; moving the unique_ptr does
        // not move the clock. Run also tells headless mode by this pointer being set.
        rt->virtual_ = clock.get();
        rt->clock_ = std::move(clock);
    } else {
        // ALLOW_HIGHDPI means the output can have more pixels than the window has points, which is
        // why ToPixels and SyncTextInput scale between the two.
        rt->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!rt->window_) {
            if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
            // Returning here destroys the half-built runtime, so the destructor has to cope with
            // members that are still null.
            return nullptr;
        }
        auto renderer = SdlRenderer::ForWindow(rt->window_, error);
        if (!renderer) return nullptr;
        LogInfo("platform", "renderer: " + renderer->DriverName());
        // Stays null when headless; the coordinate and size methods branch on it.
        rt->sdlRenderer_ = renderer.get();
        rt->renderer_ = std::move(renderer);
        rt->clock_ = std::make_unique<RealClock>();
    }
    rt->text_ = std::make_unique<SdlTextEngine>(*rt->renderer_);
    rt->loop_ = std::make_unique<MainLoop>(
        *rt->clock_, Vec2{float(rt->renderer_->Width()), float(rt->renderer_->Height())});
    rt->loop_->SetRenderer(rt->renderer_.get());
    rt->loop_->GetStage().SetTextEngine(rt->text_.get());
    rt->loop_->SetTargetFrameRate(options.fps);
    // Needs both the renderer and the loop. In a window it fits the stage to the reference shape,
    // replacing the full output size given to the loop above.
    rt->SyncScreenSize();
    rt->clipboard_ = std::make_unique<SdlClipboard>();
    rt->loop_->Input().SetClipboard(rt->clipboard_.get());
    // Text is collected only while a field has the focus (an IME window otherwise pops up).
    SDL_StopTextInput();
    return rt;
}

SdlRuntime::~SdlRuntime() {
    // The loop is null when Create gave up early.
    if (loop_) loop_->Input().SetClipboard(nullptr);
    // The loop holds pointers to the text engine and renderer, the text engine was built on the
    // renderer, and the renderer draws to the window, so each goes before what it uses. SDL itself
    // is released last.
    loop_.reset();
    text_.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    system_.reset();
}

// With a window 450 points wide, an output of 900 pixels and a viewport starting at 20, x 100
// becomes 100 * 900 / 450 - 20 = 180. Points over the bars give values below 0 or beyond the stage
// size; they are not clamped.
Vec2 SdlRuntime::ToPixels(float x, float y) const {
    if (!window_ || !sdlRenderer_) return {x, y};
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Window points -> output pixels (high-density displays) -> the stage's viewport.
    return {x * float(sdlRenderer_->OutputWidth()) / float(std::max(1, ww)) - viewport_.x,
            y * float(sdlRenderer_->OutputHeight()) / float(std::max(1, wh)) - viewport_.y};
}

Vec2 SdlRuntime::FingerToPixels(float x, float y) const {
    if (!sdlRenderer_) return {x * float(renderer_->Width()), y * float(renderer_->Height())};
    return {x * float(sdlRenderer_->OutputWidth()) - viewport_.x,
            y * float(sdlRenderer_->OutputHeight()) - viewport_.y};
}

// Gives SDL's finger ids small stable numbers for as long as the finger is down. A finger not seen
// before gets an id from any event, not just from a press.
int SdlRuntime::FingerId(SDL_FingerID finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    // The smallest id not held by another finger (0 is the mouse).
    int id = 1;
    // Tries each candidate against all held ids: with 1 and 3 in use, 1 is taken and 2 is
    // returned.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [f, i] : fingers_)
            taken = taken || i == id;
        if (taken) ++id;
    }
    fingers_[finger] = id;
    return id;
}

void SdlRuntime::SyncScreenSize() {
    if (sdlRenderer_) {
        // The reference shape, as large as the window allows, centred.
        const float ow = float(std::max(1, sdlRenderer_->OutputWidth()));
        const float oh = float(std::max(1, sdlRenderer_->OutputHeight()));
        const Vec2 ref = UiScaler::REFERENCE;
        // The smaller ratio makes both sides fit. A reference of 100 by 200 in an output of 300 by
        // 400 gives min(3, 2) = 2, so a stage of 200 by 400 with 50 pixels of bar on the left and
        // right.
        const float s = std::min(ow / ref.x, oh / ref.y);
        const float w = std::max(1.0f, std::round(ref.x * s)), h = std::max(1.0f, std::round(ref.y * s));
        viewport_ = {std::floor((ow - w) / 2), std::floor((oh - h) / 2), w, h};
        sdlRenderer_->SetViewport(viewport_);
    } else {
        viewport_ = {0, 0, float(renderer_->Width()), float(renderer_->Height())};
    }
    // Must follow SetViewport, since the renderer's Width() and Height() report the viewport's
    // size.
    loop_->GetStage().SetScreenSize({float(renderer_->Width()), float(renderer_->Height())});
}

void SdlRuntime::PumpEvents() {
    SDL_Event e;
    InputRouter& input = loop_->Input();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                loop_->RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                loop_->Pause();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                loop_->Resume();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        SyncScreenSize();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // Remembered so that only a pause caused by minimizing is undone below; a
                        // window that is merely shown or maximized does not resume the loop.
                        minimized_ = true;
                        loop_->Pause();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (minimized_) {
                            minimized_ = false;
                            loop_->Resume();
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The release of a held button or finger may never arrive once the focus
                        // is gone, so presses in progress are cancelled.
                        input.CancelAll();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN: {
                KeyEvent key;
                key.key = MapKey(e.key.keysym.sym);
                // Typed characters do not depend on this mapping; they come separately as
                // SDL_TEXTINPUT.
                if (key.key == Key::Unknown) break;
                key.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                // The GUI key counts as Ctrl, so Command shortcuts work on macOS.
                key.ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
                key.repeat = e.key.repeat != 0;
                loop_->KeyDown(key);
                break;
            }
            case SDL_TEXTINPUT:
                input.TextInput(e.text.text);
                break;
            case SDL_TEXTEDITING:
                input.TextEditing(e.edit.text, e.edit.start);
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                // The wheel position is taken from the current mouse state, in window points like
                // the button events.
                SDL_GetMouseState(&mx, &my);
                float dy = float(e.wheel.y), dx = float(e.wheel.x);
                // A flipped wheel reports reversed values; negating them gives the same sign on
                // every system setting.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
                input.Wheel(ToPixels(float(mx), float(my)), {dx, dy});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also send mouse events made from touches. They are ignored because the
                // finger events below already report the same touch; accepting both would press
                // twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerDown(0, ToPixels(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerUp(0, ToPixels(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // Movement without the left button held is not passed on, so the router sees drags
                // but no hovering.
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    input.PointerMove(0, ToPixels(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                input.PointerDown(FingerId(e.tfinger.fingerId), FingerToPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                input.PointerMove(FingerId(e.tfinger.fingerId), FingerToPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                input.PointerUp(FingerId(e.tfinger.fingerId), FingerToPixels(e.tfinger.x, e.tfinger.y));
                // Erased after PointerUp, which still needs the id; from here a new finger may
                // reuse it.
                fingers_.erase(e.tfinger.fingerId);
                break;
            default:
                break;
        }
    }
    // Runs once after the queue is empty, so several focus changes in one batch lead to at most
    // one start or stop.
    SyncTextInput();
}

void SdlRuntime::SyncTextInput() {
    bool wanted = loop_->Input().WantsText();
    // The input rectangle is sent again only when the field's area differs from the last one sent.
    if (wanted && window_ && sdlRenderer_ && !(loop_->Input().TextArea() == textArea_)) {
        // Stage pixels -> window points.
        textArea_ = loop_->Input().TextArea();
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float sx = float(ww) / float(std::max(1, sdlRenderer_->OutputWidth()));
        const float sy = float(wh) / float(std::max(1, sdlRenderer_->OutputHeight()));
        // The reverse of ToPixels: the viewport offset is added before scaling, so stage x 180
        // with offset 20 and scale 0.5 is window x 100.
        SDL_Rect r{int((textArea_.x + viewport_.x) * sx), int((textArea_.y + viewport_.y) * sy),
                   int(textArea_.w * sx), int(textArea_.h * sy)};
        SDL_SetTextInputRect(&r);
    }
    // SDL is called only on a change, as this runs every frame.
    if (wanted == textInput_) return;
    textInput_ = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Zero frames means no limit. A quit that arrives while events are pumped still lets that frame
// run and be counted; the loop condition then ends the run.
uint64_t SdlRuntime::Run(uint64_t frames) {
    uint64_t ran = 0;
    while (!loop_->QuitRequested() && (frames == 0 || ran < frames)) {
        PumpEvents();
        // Headless time moves by exactly one frame interval per frame, however long the frame
        // takes, so nothing has to wait and runs do not depend on the machine's speed.
        if (virtual_) virtual_->Advance(loop_->FrameInterval());
        loop_->Frame();
        ++ran;
        if (!virtual_ && !loop_->QuitRequested()) loop_->WaitForNextFrame();
    }
    return ran;
}

// In a window the picture covers the stage's viewport only, without the bars.
bool SdlRuntime::SaveScreenshot(const std::string& path) {
    return SavePng(renderer_->ReadPixels(), path);
}

}  // namespace vx
