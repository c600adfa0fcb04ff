/*
 * Tests command-line parsing on its own and then the whole program through App::Run. Parse either
 * yields options or fills an error that names the offending flag; the App tests build on parsed
 * options and judge a run by its exit code, the files it leaves and what it prints to stderr.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"

namespace {

using vexaquz::AppOptions;

TEST(AppOptions, FlagsAndTheirErrors) {
    std::string error;
    // Mixes both spellings of a value, "--flag value" and "--flag=value".
    auto o = AppOptions::Parse(
        {"--headless", "--screenshot", "a.png", "--data-dir=/tmp/d", "--size", "320x480"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->screenshot, "a.png");
    // No --frames is given here, so asking for a screenshot sets the frame limit by itself; with
    // neither flag, as checked below, there is no limit.
    EXPECT_EQ(o->FrameLimit(), AppOptions::SCREENSHOT_FRAMES);
    EXPECT_EQ(o->dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(o->width, 320);
    EXPECT_EQ(AppOptions::Parse({"--frames", "5"}, &error)->FrameLimit(), 5u);
    EXPECT_FALSE(AppOptions::Parse({}, &error)->FrameLimit());

    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Covers missing, empty, out-of-range and malformed values, an unknown flag, and a value given
    // to a switch that takes none. "12abc" shows that a number followed by other text is refused,
    // not read as 12.
    for (const Bad& b :
         {Bad{{"--frames"}, "--frames"}, Bad{{"--frames", "-3"}, "--frames"},
          Bad{{"--frames", "12abc"}, "--frames"}, Bad{{"--size", "100"}, "--size"},
          Bad{{"--screenshot"}, "--screenshot"}, Bad{{"--data-dir="}, "--data-dir"},
          Bad{{"--fps", "0"}, "--fps"}, Bad{{"--bogus"}, "--bogus"}, Bad{{"--headless=1"}, "--headless"}}) {
        // Clearing first ensures the message checked below comes from this case and not the
        // previous one.
        error.clear();
        EXPECT_FALSE(AppOptions::Parse(b.args, &error)) << b.args[0];
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    }
}

TEST(App, HeadlessScreenshotRunsTheFramesAndWritesThePng) {
    std::string dir = std::getenv("VX_TEST_OUTPUT_DIR") ? std::getenv("VX_TEST_OUTPUT_DIR") : "/tmp";
    std::string shot = dir + "/app_boot.png";
    // A picture left by an earlier run would otherwise satisfy the exists check.
    std::filesystem::remove(shot);
    std::string error;
    auto o = AppOptions::Parse(
        {"--headless", "--screenshot", shot, "--frames", "3", "--data-dir", dir + "/app-data"}, &error);
    ASSERT_TRUE(o);
    vexaquz::App app(*o);
    EXPECT_EQ(app.Run(), vexaquz::App::EXIT_CODE_OK);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/app-data"));
}

TEST(App, UnwritableScreenshotIsAFailureNotASuccess) {
    auto o =
        AppOptions::Parse({"--headless", "--screenshot", "/nonexistent-dir/x.png", "--frames", "1", "--data-dir",
                           ::testing::TempDir() + "app-unwritable", "--version-url", "http://127.0.0.1:1/v.json"},
                          nullptr);
    vexaquz::App app(*o);
    EXPECT_EQ(app.Run(), vexaquz::App::EXIT_CODE_FAILURE);
}

TEST(App, NoDisplayWithoutHeadlessSaysHowToRunHeadlessAndExitsWith2) {
    // No display of any kind: SDL would fall back to a driver that shows nothing.
    struct Env {
        std::string name;
        std::optional<std::string> old;
    };
    std::vector<Env> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        // The value is copied before unsetenv, which may invalidate the pointer from getenv.
        // nullopt keeps "was not set" apart from "was set but empty".
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        unsetenv(name);
    }
    auto o = AppOptions::Parse({"--frames", "1"}, nullptr);
    vexaquz::App app(*o);
    testing::internal::CaptureStderr();
    int code = app.Run();
    std::string err = testing::internal::GetCapturedStderr();
    // Puts the variables back for later tests in the same process; those that were unset stay
    // unset.
    for (auto& e : saved)
        if (e.old) setenv(e.name.c_str(), e.old->c_str(), 1);
    EXPECT_EQ(code, vexaquz::App::EXIT_CODE_USAGE);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

}  // namespace
