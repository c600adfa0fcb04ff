#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/ScriptParser.h"

namespace vx {
class SdlRuntime;
}

namespace vexaquz {

class AppWatchdog;
class AppWorld;

// The vexaquz program: resolves the settings, starts the platform (window or headless), builds
// the world of singletons, opens the start scene and runs the loop until the player quits or
// one of the ends the options set (a frame count, a scene reached, a time-out).
class App {
public:
    // Exit codes of Run().
    static constexpr int EXIT_CODE_OK = 0;
    static constexpr int EXIT_CODE_FAILURE = 1;
    static constexpr int EXIT_CODE_USAGE = 2;  // bad flags or settings, or no display without --headless
    static constexpr int EXIT_CODE_STOPPED_AT_POPUP = 3;  // --exit-on-scene: start-up stopped at a popup
    static constexpr int EXIT_CODE_TIMED_OUT = 4;         // --timeout passed (or --frames ran out) first
    static constexpr int EXIT_CODE_SCRIPT_FAILED = 5;     // a --script step failed

    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    int Run();

    // After Run (for tests): the world, still alive until the App goes.
    AppWorld* World() const { return world_.get(); }

private:
    int RunLoop();
    // Esc with only a scene's base screen open: the shared popup asks whether to quit.
    void AskToQuit();

    AppOptions options_;
    std::unique_ptr<vx::SdlRuntime> runtime_;
    std::unique_ptr<AppWatchdog> watchdog_;  // --timeout even while the main thread is stuck
    std::unique_ptr<AppWorld> world_;
    std::vector<ScriptCommand> script_;
    std::chrono::steady_clock::time_point created_;  // the program's start, for the times it prints
    int outcome_ = EXIT_CODE_OK;
    bool ended_ = false;  // an end was decided; the loop stops after this frame
};

}  // namespace vexaquz
