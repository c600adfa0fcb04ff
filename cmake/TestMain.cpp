// main() of every test program: the headless environment first, then GoogleTest.
// Set here rather than through CTest so that a test program run by hand behaves the same.
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // An environment the caller set wins (for example SDL_VIDEODRIVER=x11 to watch a UI test).
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VX_TEST_OUTPUT_DIR", VX_TEST_OUTPUT_DIR_DEFAULT, 0);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
