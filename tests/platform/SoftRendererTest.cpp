/*
 * Renders small scenes in software and checks single pixels of the captured frame. The fixture's
 * Image() puts a picture at a given pixel rectangle; a test then steps the app, since changes to a
 * node show only in the next drawn frame, and captures the result. Loading and saving picture
 * files is covered too, including paths and data that cannot work.
 */
#include "platform/SoftRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/HeadlessApp.h"
#include "platform/ImageFile.h"
#include "runtime/ImageNode.h"

namespace {

using vx::Color;

bool SameRgb(Color a, Color b, int tolerance = 2) {
    // Alpha is not compared. The tolerance absorbs rounding in filtering and blending.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// 4 x 4 picture: left half red, right half blue.
vx::Image TwoColours() {
    vx::Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.Set(x, y, x < 2 ? Color{255, 0, 0, 255} : Color{0, 0, 255, 255});
    return img;
}

struct SoftRendererTest : ::testing::Test {
    vx::HeadlessApp app{200, 100};  // the stage scales 750 x 1334 units down: work in pixels via the root
    vx::ImageNode& Image(const std::shared_ptr<vx::Texture>& t, vx::Rect pixels) {
        auto& n = app.GetStage().Root().Add<vx::ImageNode>();
        // Node sizes are in stage units, so pixels are divided by the scale: at a scale of 0.1, 80
        // pixels become 800 units. With anchor and pivot at 0, the position is the picture's
        // top-left corner.
        float s = app.GetStage().Screen().scale;
        n.SetTexture(t);
        n.SetAnchor({0, 0});
        n.SetPivot({0, 0});
        n.SetPosition({pixels.x / s, pixels.y / s});
        n.SetSize({pixels.w / s, pixels.h / s});
        return n;
    }
};

TEST_F(SoftRendererTest, TextureMadeInCodeDrawsStretchedAndTinted) {
    auto& n = Image(app.GetRenderer().CreateTexture(TwoColours()), {0, 0, 80, 40});
    app.Step();
    vx::Image f = app.Capture();
    // Each of the four columns is stretched to 20 pixels, so x = 10 and x = 70 are the middles of
    // the first and last, far from the seam at 40.
    EXPECT_TRUE(SameRgb(f.At(10, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(SameRgb(f.At(70, 20), {0, 0, 255, 255}));
    EXPECT_TRUE(SameRgb(f.At(150, 20), {0, 0, 0, 255}));  // background
    n.SetTint({255, 255, 255, 128});                      // half transparent over black
    app.Step();
    EXPECT_TRUE(SameRgb(app.Capture().At(10, 20), {128, 0, 0, 255}, 3));
}

TEST_F(SoftRendererTest, PngRoundTripIsAtomicAndBadPathsFailCleanly) {
    std::string path = vx::HeadlessApp::OutputPath("renderer_roundtrip.png");
    ASSERT_TRUE(vx::SavePng(TwoColours(), path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    auto t = app.GetRenderer().LoadTexture(path);
    ASSERT_FALSE(t->IsFallback());
    EXPECT_EQ(t->Width(), 4);
    EXPECT_EQ(app.GetRenderer().LoadTexture(path), t);  // shared while in use
    Image(t, {0, 0, 40, 40});
    app.Step();
    EXPECT_TRUE(SameRgb(app.Capture().At(30, 10), {0, 0, 255, 255}));
    EXPECT_FALSE(vx::SavePng(TwoColours(), "/nonexistent-dir/x.png"));
    EXPECT_FALSE(vx::SavePng(vx::Image(), path));
}

TEST_F(SoftRendererTest, MissingOrCorruptImageGivesAVisibleNamedFallback) {
    std::string corrupt = vx::HeadlessApp::OutputPath("renderer_corrupt.png");
    {
        FILE* f = std::fopen(corrupt.c_str(), "wb");
        // Begins like a PNG but holds no picture data, so the file opens and the failure comes
        // from decoding it.
        std::fputs("\x89PNG not really", f);
        std::fclose(f);
    }
    for (const std::string& path : {std::string("/no/such/picture.png"), corrupt}) {
        testing::internal::CaptureStderr();
        auto t = app.GetRenderer().LoadTexture(path);
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->IsFallback());
        EXPECT_EQ(t->Missing(), path);
        EXPECT_NE(log.find(path), std::string::npos) << log;
    }
    Image(app.GetRenderer().LoadTexture("/no/such/picture.png"), {0, 0, 64, 64});
    app.Step();
    EXPECT_TRUE(SameRgb(app.Capture().At(20, 4), {255, 0, 255, 255}));  // the checkerboard's magenta
}

TEST_F(SoftRendererTest, RotatedQuadsAndClippingFollowTheTransform) {
    auto& bar = Image(nullptr, {60, 45, 80, 10});  // a white bar, filled
    bar.SetPivot({0.5f, 0.5f});
    // Moving the pivot to the centre would shift the bar, so its position moves by half its size,
    // (40, 5) pixels, to (100, 50). Turned by 90 degrees, it covers x 95 to 105 and y 10 to 90.
    bar.SetPosition(bar.Position() + vx::Vec2{40, 5} * (1 / app.GetStage().Screen().scale));
    bar.SetRotation(90);
    app.Step();
    vx::Image f = app.Capture();
    EXPECT_TRUE(SameRgb(f.At(100, 20), {255, 255, 255, 255}));  // the bar now stands upright
    EXPECT_TRUE(SameRgb(f.At(70, 50), {0, 0, 0, 255}));
    bar.SetRotation(0);
    auto& viewport = app.GetStage().Root().Add<vx::Node>();
    viewport.SetAnchor({0, 0});
    viewport.SetPivot({0, 0});
    viewport.SetSize(vx::Vec2{50, 100} * (1 / app.GetStage().Screen().scale));
    viewport.SetClipChildren(true);
    // Detach() gives the bar up and AddChild() takes it over, so the reference stays valid.
    viewport.AddChild(bar.Detach());
    app.Step();
    f = app.Capture();
    EXPECT_TRUE(SameRgb(f.At(48, 50), {0, 0, 0, 255}));  // bar starts at x=60: outside the clip anyway
    // The bar now spans x 30 to 110. Only 30 to 50 lies in the viewport, so x = 60 stays black
    // although the bar reaches it.
    bar.SetPosition(bar.Position() - vx::Vec2{30, 0} * (1 / app.GetStage().Screen().scale));
    app.Step();
    f = app.Capture();
    EXPECT_TRUE(SameRgb(f.At(40, 50), {255, 255, 255, 255}));
    EXPECT_TRUE(SameRgb(f.At(60, 50), {0, 0, 0, 255}));  // cut at the viewport's edge
}

TEST_F(SoftRendererTest, SteadySizeCacheDrawsWhatTheDirectFilterDraws) {
    // A picture drawn at a new size is filtered directly; at a steady size the filtered copy is
    // cached and copied. Both must give the same pixels.
    vx::Image art(5, 3);
    // Red, green and alpha change across the picture (alpha runs from 128 to 248), so a shifted or
    // wrongly blended copy would show.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            art.Set(x, y, Color{uint8_t(x * 60), uint8_t(y * 120), 200, uint8_t(128 + x * 30)});
    Image(app.GetRenderer().CreateTexture(art), {13, 7, 37, 29}).SetTint({255, 128, 255, 200});
    app.Step();
    vx::Image direct = app.Capture();
    // Two more frames at an unchanged size bring the cached copy into use.
    app.Step(2);
    vx::Image cached = app.Capture();
    int worst = 0;
    for (int y = 0; y < direct.Height(); ++y)
        for (int x = 0; x < direct.Width(); ++x) {
            Color a = direct.At(x, y), b = cached.At(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worst, 2);
    // The quad begins at x = 13, so 12 is just outside and 14 just inside.
    EXPECT_TRUE(SameRgb(direct.At(12, 20), {0, 0, 0, 255}));  // nothing outside the quad
    EXPECT_FALSE(SameRgb(direct.At(14, 20), {0, 0, 0, 255}));
}

}  // namespace
