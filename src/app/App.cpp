/*
 * Runs the program from resolved options to an exit code. Run checks the settings, script,
 * language and awaited scene name before any scene loads, building the platform first and the
 * world on top of it; RunLoop then connects its observers, loads the start scene and drives
 * frames. The observers share one closure that records the first decided end in ended_ and
 * outcome_ and asks the loop to quit. After the loop, those two fields decide how an unfinished
 * script is reported, and the screenshot is written last.
 */
#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/AppWatchdog.h"
#include "app/AppWorld.h"
#include "app/ScriptDriver.h"
#include "platform/SdlRuntime.h"
#include "runtime/DataFolder.h"
#include "runtime/FileIo.h"
#include "runtime/Log.h"
#include "runtime/RichText.h"
#include "runtime/SceneManager.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz {
namespace {

using SteadyClock = std::chrono::steady_clock;

// What a popup shows, without its markup, for a terminal.
std::string PlainText(const std::string& markup) {
    // Keeps only the text of the parsed spans and turns each line-break span into a newline, so
    // the styling is dropped but the line layout stays.
    std::string out;
    for (const vx::RichSpan& span : vx::ParseRichText(markup))
        out += span.lineBreak ? std::string("\n") : span.text;
    return out;
}

// The process's peak resident memory in megabytes (Linux), or a negative value.
double PeakMemoryMb() {
    vx::FileReadResult status = vx::ReadFile("/proc/self/status", 64 * 1024);
    if (!status) return -1;
    const std::string& text = *status.data;
    size_t at = text.find("VmHWM:");
    if (at == std::string::npos) return -1;
    // The 6 skips the characters of "VmHWM:"; strtod passes over the blanks that follow and stops
    // at the unit. A figure of 204800 kB gives 200 MB.
    return std::strtod(text.c_str() + at + 6, nullptr) / 1024;  // the figure is in kB
}

// A popup opened at the stop is still fading in; a screenshot of it waits this long.
constexpr double POPUP_SETTLE_SECONDS = 0.8;

}  // namespace

// created_ is taken here, not in Run, so the printed times and the time-out also count the
// start-up work done before the first frame.
App::App(AppOptions options) : options_(std::move(options)), created_(SteadyClock::now()) {}

App::~App() {
    // The world's objects and its scenes go before the platform they run on.
    world_.reset();
    runtime_.reset();
}

int App::Run() {
    std::string error, warning;
    if (!options_.Resolve([](const char* name) { return std::getenv(name); }, &error, &warning)) {
        std::fprintf(stderr, "vexaquz: %s\n", error.c_str());
        return EXIT_CODE_USAGE;
    }
    // Made before the script is read and the platform starts, so that it already exists during
    // those steps. RunLoop uses the pointer without a check and relies on this line having run.
    watchdog_ = std::make_unique<AppWatchdog>(options_.timeoutSeconds);
    if (!warning.empty()) std::fprintf(stderr, "vexaquz: warning: %s\n", warning.c_str());
    if (options_.script) {
        // A script is checked whole before the game starts.
        vx::FileReadResult file = vx::ReadFile(*options_.script, ScriptParser::MAX_SCRIPT_BYTES);
        if (!file) {
            std::fprintf(stderr, "vexaquz: cannot read the script '%s': %s\n", options_.script->c_str(),
                         file.missing ? "no such file" : file.error.c_str());
            return EXIT_CODE_USAGE;
        }
        auto commands = ScriptParser::Parse(*file.data, &error);
        if (!commands) {
            std::fprintf(stderr, "vexaquz: script %s:%s\n", options_.script->c_str(), error.c_str());
            return EXIT_CODE_USAGE;
        }
        // Held only until RunLoop moves the commands into the ScriptDriver; script_ is not meant
        // to be read after that.
        script_ = std::move(*commands);
    }

    vx::SdlRuntimeOptions ro;
    ro.headless = options_.headless;
    ro.width = options_.width;
    ro.height = options_.height;
    runtime_ = vx::SdlRuntime::Create(ro, &error);
    if (!runtime_) {
        // A failed headless start is a plain failure (1). A failed windowed start counts as usage
        // (2), because the caller can cure it with a flag or a virtual display.
        if (options_.headless) {
            std::fprintf(stderr, "vexaquz: cannot start headless: %s\n", error.c_str());
            return EXIT_CODE_FAILURE;
        }
        std::fprintf(stderr,
                     "vexaquz: no display available (%s).\n"
                     "Run without a display with --headless, e.g.\n"
                     "  vexaquz --headless --exit-on-scene MainGame --screenshot shot.png\n"
                     "or start a virtual display first: xvfb-run vexaquz\n",
                     error.c_str());
        return EXIT_CODE_USAGE;
    }

    world_ = std::make_unique<AppWorld>(*runtime_, options_);
    if (options_.lang && !world_->UseLanguage(*options_.lang)) {
        std::fprintf(stderr, "vexaquz: unknown language '%s' (known: %s)\n", options_.lang->c_str(),
                     world_->LanguageCodes().c_str());
        return EXIT_CODE_USAGE;
    }
    // A misspelt name would never match a loaded scene and the run would wait for it without end,
    // so it is refused before the loop starts.
    if (options_.exitOnScene && !world_->Scenes().Has(*options_.exitOnScene)) {
        std::fprintf(stderr, "vexaquz: --exit-on-scene: no scene named '%s' (scenes: %s, %s)\n",
                     options_.exitOnScene->c_str(), SceneStart::SCENE_NAME, SceneStart::MAIN_SCENE);
        return EXIT_CODE_USAGE;
    }
    if (options_.fps) runtime_->Loop().SetTargetFrameRate(*options_.fps);
    world_->Ui().SetBackAtRoot([this] { AskToQuit(); });
    return RunLoop();
}

void App::AskToQuit() {
    vx::MainLoop& loop = runtime_->Loop();
    // The answer arrives in a later callback, after this method has returned. The callback
    // therefore captures the loop, which belongs to runtime_, and no local object. Declining
    // leaves the game running.
    NxSdk::LPopup::OpenPopup(
        "CONFIRM", "QUIT_GAME_ASK", "OK", "NO",
        [&loop](bool quit) {
            if (quit) loop.RequestQuit();
        },
        true);
}

int App::RunLoop() {
    AppWatchdog::Scope watched(watchdog_);
    vx::MainLoop& loop = runtime_->Loop();
    const SteadyClock::time_point started = created_;
    // The first end wins: later calls return at once, so a time-out cannot replace a pass already
    // decided. A quit by the player does not come through here and leaves ended_ false, which the
    // code after the loop relies on.
    auto end = [this, &loop](int code) {
        if (ended_) return;
        ended_ = true;
        outcome_ = code;
        loop.RequestQuit();
    };
    auto seconds = [started] { return std::chrono::duration<double>(SteadyClock::now() - started).count(); };

    // Ties the delayed callback of the popup branch to this call, since that callback captures
    // locals by reference.
    vx::Lifetime life;
    // The watchdog is told of every scene, whether or not one is awaited; only the awaited name
    // ends the run.
    vx::Connection sceneLoaded = world_->Scenes().onSceneLoaded.Connect([&](const std::string& name) {
        watchdog_->SetScene(name);
        if (!options_.exitOnScene || name != *options_.exitOnScene) return;
        std::printf("scene %s loaded after %.3f s (peak memory %.1f MB)\n", name.c_str(), seconds(),
                    PeakMemoryMb());
        end(EXIT_CODE_OK);
    });
    // Matters only with --exit-on-scene, where the awaited scene cannot be expected any more;
    // otherwise the popup is left to the player. With a screenshot the end comes 0.8 s later, and
    // until then another end, such as the time-out, may still be decided first.
    vx::Connection stopped = world_->onStartupStopped.Connect([&](const SceneStart::Stop& stop) {
        if (!options_.exitOnScene || ended_) return;
        std::printf("popup title: %s\npopup text: %s\n", PlainText(stop.title).c_str(),
                    PlainText(stop.text).c_str());
        std::fflush(stdout);
        if (!options_.screenshot) return end(EXIT_CODE_STOPPED_AT_POPUP);
        loop.GetScheduler().After(life, POPUP_SETTLE_SECONDS, [&] { end(EXIT_CODE_STOPPED_AT_POPUP); });
    });
    // Counted from created_, so a slow start uses up part of the allowance: with --timeout 10 and
    // 3 s of start-up, 7 s remain for the loop.
    std::optional<SteadyClock::time_point> deadline;
    if (options_.timeoutSeconds)
        deadline = started + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(*options_.timeoutSeconds));
    // Polled after each frame. The layer must exist, have finished its opening animation and have
    // a raycaster; until all three hold, the hook simply tries again next frame.
    vx::Connection layerOpen = loop.AddEndOfFrameHook([&](const vx::FrameTime&) {
        if (!options_.exitOnLayer || ended_) return;
        NxSdk::NxLayerController* layers = NxSdk::NxLayerController::Instance();
        NxSdk::NxLayer* layer = layers ? layers->GetLayer(*options_.exitOnLayer) : nullptr;
        if (!layer || !layer->isLayerAnimOpenDone || !layer->GraphicRaycaster()) return;
        std::printf("layer %s open after %.3f s (peak memory %.1f MB)\n", options_.exitOnLayer->c_str(),
                    seconds(), PeakMemoryMb());
        end(EXIT_CODE_OK);
    });
    std::unique_ptr<ScriptDriver> driver;
    // Declared after driver, so they are destroyed before it: locals go in reverse order, and both
    // callbacks refer to the driver or its signal.
    vx::Connection scriptEnd, scriptStep;
    if (options_.script) {
        ScriptDriver::Context context{loop};
        context.sceneName = [this] { return world_->Scenes().ActiveSceneName(); };
        context.screenshot = [this](const std::string& path) { return runtime_->SaveScreenshot(path); };
        context.http = &world_->Http();
        context.analysis = world_->AnalysisSettings();
        context.dataDir = world_->Data().Root();
        driver = std::make_unique<ScriptDriver>(std::move(context), std::move(script_));
        scriptEnd = driver->onEnd.Connect([&](int code) {
            std::fflush(stdout);
            end(code == ScriptDriver::EXIT_PASSED ? EXIT_CODE_OK : EXIT_CODE_SCRIPT_FAILED);
        });
        // One poll per frame, stopping once an end is decided, so no further step runs in the
        // frames that may still follow.
        scriptStep = loop.AddEndOfFrameHook([&](const vx::FrameTime&) {
            if (!ended_) driver->Poll();
        });
    }
    // Checked between frames, so a long frame is reported only when it finishes. The test of
    // ended_ keeps an end decided earlier in the same frame.
    vx::Connection timer = loop.AddEndOfFrameHook([&](const vx::FrameTime&) {
        if (!deadline || ended_ || SteadyClock::now() < *deadline) return;
        std::fprintf(stderr, "vexaquz: timed out after %g s in scene '%s'\n", *options_.timeoutSeconds,
                     world_->Scenes().ActiveSceneName().c_str());
        end(EXIT_CODE_TIMED_OUT);
    });

    // Comes after all the connections, so that a scene event or a start-up popup raised by this
    // load finds its listener.
    if (!world_->Scenes().LoadScene(SceneStart::SCENE_NAME)) return EXIT_CODE_FAILURE;

    if (std::optional<uint64_t> limit = options_.FrameLimit()) {
        runtime_->Run(*limit);
        // The frames ran out before the awaited scene came.
        if (!ended_ && options_.exitOnScene) {
            std::fprintf(stderr, "vexaquz: %llu frames ran without reaching scene '%s'\n",
                         static_cast<unsigned long long>(*limit), options_.exitOnScene->c_str());
            outcome_ = EXIT_CODE_TIMED_OUT;
        }
    } else if (runtime_->Headless() && options_.script) {
        // A script's waits are game time: frames run back to back, a moment apart so that the
        // network threads keep up.
        while (!loop.QuitRequested()) {
            runtime_->Run(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    } else if (runtime_->Headless()) {
        // Headless without a frame count keeps to real time: the network answers in real time,
        // and an idle run does not spin a core.
        SteadyClock::time_point next = SteadyClock::now();
        while (!loop.QuitRequested()) {
            runtime_->Run(1);
            // The due time advances by one interval from the last due time, not from now, so small
            // oversleeps do not add up. At 60 frames a second, a 400 ms stall exceeds the 250 ms
            // limit and resets the schedule instead of running some 24 frames back to back.
            next += std::chrono::duration_cast<SteadyClock::duration>(
                std::chrono::duration<double>(loop.FrameInterval()));
            SteadyClock::time_point now = SteadyClock::now();
            if (next < now - std::chrono::milliseconds(250)) next = now;  // fell behind: no burst
            if (!loop.QuitRequested()) std::this_thread::sleep_until(next);
        }
    } else {
        runtime_->Run();
    }

    // Steps left: the player quit or a time-out came first (an --exit-on-* end is a pass).
    if (driver && !driver->Done()) {
        // No end was decided here: the player quit or the frame count ran out. The script's
        // failure code then replaces even the time-out code set above for a scene that was not
        // reached.
        if (!ended_) {
            driver->Abandon("the game ended before this step did");
            outcome_ = EXIT_CODE_SCRIPT_FAILED;
        } else if (outcome_ == EXIT_CODE_TIMED_OUT) {
            driver->Abandon("timed out");
        }
    }

    // Taken after the loop, so it shows the last frame, and it is written whatever the outcome
    // was. A failed write returns 1 in place of that outcome.
    if (options_.screenshot) {
        if (!runtime_->SaveScreenshot(*options_.screenshot)) {
            std::fprintf(stderr, "vexaquz: cannot write the screenshot '%s'\n", options_.screenshot->c_str());
            return EXIT_CODE_FAILURE;
        }
        std::printf("screenshot: %s (%dx%d, frame %llu)\n", options_.screenshot->c_str(),
                    runtime_->GetRenderer().Width(), runtime_->GetRenderer().Height(),
                    static_cast<unsigned long long>(loop.Time().frame));
    }
    return outcome_;
}

}  // namespace vexaquz
