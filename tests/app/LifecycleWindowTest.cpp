// Pause, resume and quit of the lifecycle manager through SDL's own window events, in a real
// window. Runs under `xvfb-run -a` (CTest's app_LifecycleWindowUnderXvfb sets VX_WINDOW_TEST);
// skipped without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/AppWorld.h"
#include "app/ThisGameManager.h"
#include "backend/DatabaseManager.h"
#include "platform/SdlRuntime.h"
#include "runtime/DataFolder.h"
#include "runtime/MainLoop.h"
#include "runtime/Preferences.h"
#include "runtime/SceneManager.h"
#include "shell/SceneMainGame.h"
#include "support/TempDir.h"

namespace vexaquz {
namespace {

// Runs frames (events included) until `done`, for at most `seconds` of real time.
bool RunUntil(vx::SdlRuntime& runtime, const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        runtime.Run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The window event as SDL delivers it when the window manager acted on the request.
void PushWindowEvent(vx::SdlRuntime& runtime, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(runtime.Window());
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST(LifecycleWindow, MinimiseRestoreAndQuitThroughSdlEvents) {
    const char* display = std::getenv("DISPLAY");
    if (!std::getenv("VX_WINDOW_TEST") || !display || !*display)
        GTEST_SKIP() << "needs a display: run app_LifecycleWindowUnderXvfb (xvfb-run -a)";
    setenv("SDL_VIDEODRIVER", "x11", 1);

    vxtest::TempDir dir;
    AppOptions options;
    options.dataDir = dir.Path() / "game";
    options.versionUrl = "http://127.0.0.1:9/storage/version.json";  // nothing is fetched here
    {
        // Signed out last time: the sign-in screen waits and sends nothing.
        vx::DataFolder folder(*options.dataDir);
        ASSERT_TRUE(folder.Ensure());
        vx::Preferences prefs(folder);
        prefs.SetString(DatabaseManager::SETTING_KEY, R"({"signinType":-1})");
        ASSERT_TRUE(prefs.Save());
    }
    std::string error;
    vx::SdlRuntimeOptions ro;
    ro.width = 450;
    ro.height = 800;
    auto runtime = vx::SdlRuntime::Create(ro, &error);
    if (!runtime) GTEST_SKIP() << "no window: " << error;
    {
        auto world = std::make_unique<AppWorld>(*runtime, options);
        ASSERT_TRUE(world->Scenes().LoadScene(SceneMainGame::SCENE_NAME));
        ASSERT_TRUE(RunUntil(
            *runtime, [] { return ThisGameManager::Instance() != nullptr; }, 10));
        ThisGameManager& manager = *ThisGameManager::Instance();
        vx::MainLoop& loop = runtime->Loop();

        // Minimise: a window manager answers with SDL_WINDOWEVENT_MINIMIZED; a bare X server
        // has none, so the event is then queued as SDL would deliver it.
        SDL_MinimizeWindow(runtime->Window());
        if (!RunUntil(
                *runtime, [&] { return loop.Paused(); }, 1)) {
            PushWindowEvent(*runtime, SDL_WINDOWEVENT_MINIMIZED);
            ASSERT_TRUE(RunUntil(
                *runtime, [&] { return loop.Paused(); }, 5));
        }
        EXPECT_TRUE(manager.lastTimePause.has_value());
        EXPECT_TRUE(manager.isCreateSystemNotify);

        SDL_RestoreWindow(runtime->Window());
        if (!RunUntil(
                *runtime, [&] { return !loop.Paused(); }, 1)) {
            PushWindowEvent(*runtime, SDL_WINDOWEVENT_RESTORED);
            ASSERT_TRUE(RunUntil(
                *runtime, [&] { return !loop.Paused(); }, 5));
        }
        EXPECT_FALSE(manager.lastTimePause.has_value());
        EXPECT_FALSE(manager.isCreateSystemNotify);
        EXPECT_TRUE(manager.PlaytimeRunning());

        // Closing the window: SDL_QUIT.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        ASSERT_TRUE(RunUntil(
            *runtime, [&] { return loop.QuitRequested(); }, 5));
        EXPECT_TRUE(manager.isCreateSystemNotify);
        EXPECT_FALSE(manager.PlaytimeRunning());
        auto file = world->Data().Read("notifications.json");
        EXPECT_TRUE(file);  // the daily reminders of the shipped configuration
    }
}

}  // namespace
}  // namespace vexaquz
