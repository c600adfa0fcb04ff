// A window of any shape shows the 750 x 1334 stage fitted and centred, bars around it, and
// mouse events land on the stage pixel under them. Runs on SDL's dummy video driver asked for
// by name (the window path, with no display and no GL driver).

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/SdlRuntime.h"
#include "runtime/Button.h"

namespace {

std::unique_ptr<vx::SdlRuntime> Window(int w, int h) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    vx::SdlRuntimeOptions o;
    o.width = w;
    o.height = h;
    std::string error;
    auto rt = vx::SdlRuntime::Create(o, &error);
    ::unsetenv("SDL_VIDEODRIVER");
    return rt;
}

void Click(vx::SdlRuntime& rt, int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    rt.PumpEvents();
}

TEST(WindowFitTest, StageIsLetterboxedAndClicksMapThroughTheFit) {
    auto rt = Window(1000, 1000);
    if (!rt) GTEST_SKIP() << "SDL cannot open a window on its dummy driver here";
    struct Case {
        int w, h;
        vx::Rect viewport;
    } cases[] = {
        {1000, 1000, {219, 0, 562, 1000}},  // wide: bars left and right
        {750, 2000, {0, 333, 750, 1334}},   // tall: bars above and below
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(rt->Window(), c.w, c.h);
        rt->Run(2);  // the resize arrives as an event
        EXPECT_EQ(rt->StageViewport(), c.viewport) << c.w << "x" << c.h;
        EXPECT_EQ(rt->GetRenderer().Width(), int(c.viewport.w));
        EXPECT_FLOAT_EQ(rt->Loop().GetStage().Screen().units.x, 750);
        EXPECT_NEAR(rt->Loop().GetStage().Screen().units.y, 1334, 1);
    }

    // A button over the stage's top-left 100 x 100 units.
    auto& button = rt->Loop().GetStage().Scene().Add<vx::Button>("bt");
    button.SetAnchor({0, 0});
    button.SetPivot({0, 0});
    button.SetSize({100, 100});
    int clicks = 0;
    vx::Connection counted = button.AddClickListener([&] { ++clicks; });
    rt->Run(1);
    const vx::Rect vp = rt->StageViewport();  // 750 x 2000: the stage starts 333 pixels down
    Click(*rt, 10, int(vp.y) + 10);
    EXPECT_EQ(clicks, 1);
    Click(*rt, 10, 10);  // in the bar above the stage
    EXPECT_EQ(clicks, 1);
    Click(*rt, 10, int(vp.y) + 110);  // just below the button on the stage
    EXPECT_EQ(clicks, 1);
}

}  // namespace
