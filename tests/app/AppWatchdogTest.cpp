#include "app/AppWatchdog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/TempDir.h"

namespace {

// The main thread stuck where the game once hung: open() of a FIFO no one writes.
[[noreturn]] void BlockInOpen(const std::filesystem::path& fifo) {
    ::open(fifo.c_str(), O_RDONLY);
    std::_Exit(0);  // only if the open ever returned
}

TEST(AppWatchdogDeathTest, EndsABlockedProcessWithFourAndTheTimeOutLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vxtest::TempDir dir;
    const auto fifo = dir / "preferences.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            vexaquz::AppWatchdog watchdog(0.3);
            watchdog.SetScene("SceneStart");
            BlockInOpen(fifo);
        },
        ::testing::ExitedWithCode(vexaquz::AppWatchdog::EXIT_CODE),
        "vexaquz: timed out after 0.3 s in scene 'SceneStart'");
}

TEST(AppWatchdogTest, ARunThatEndsInTimeIsLeftAlone) {
    const auto started = std::chrono::steady_clock::now();
    {
        vexaquz::AppWatchdog watchdog(30);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }  // stopping does not wait for the deadline
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    vexaquz::AppWatchdog none(std::nullopt);  // no time-out: no thread
}

}  // namespace
