/*
 * Renders one red panel on a dark 160 by 120 headless stage and checks the pictures taken of it:
 * full frames, cut-out blocks, scaled copies and PNG files. The fixture steps the app once before
 * each test and stores the panel's centre, so a test can sample one pixel that must be red and a
 * corner that must show the background. An empty picture converts to false, and the refusal cases
 * rely on that.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/NxCommon.h"
#include "common/NxImageCodec.h"
#include "common/NxScreenShotController.h"
#include "platform/HeadlessApp.h"
#include "platform/SdlImageCodec.h"
#include "runtime/FileIo.h"
#include "runtime/ImageNode.h"
#include "support/TempDir.h"

using NxSdk::NxScreenShotController;
using vx::Color;

namespace {

// Pictures are encoded by the platform's codec, as the app wires it.
const vx::SdlImageCodec CODEC;
// The comma expression installs the codec while this constant is initialised, before gtest runs a
// test. CODEC is defined above it in the same file, so it is already constructed when its address
// is taken.
[[maybe_unused]] const bool CODEC_INSTALLED = (NxSdk::NxCommon::SetServices({.imageCodec = &CODEC}), true);

constexpr Color RED{220, 30, 40, 255};
constexpr Color CLEAR{10, 20, 30, 255};

// Alpha is left out of the comparison; the tests check opacity on its own.
bool SameRgb(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class NxScreenShotTest : public ::testing::Test {
protected:
    NxScreenShotTest() {
        app.GetStage().clearColor = CLEAR;
        auto& panel = app.Scene().Add<vx::ImageNode>("panel");
        panel.SetSize({300, 300});
        panel.SetTint(RED);
        app.Step();
        centre = vx::HeadlessApp::CentreOf(panel);
    }
    // The order of these two members matters: shots is built from the app's renderer, so app must
    // be constructed first and destroyed last.
    vx::HeadlessApp app{160, 120};
    NxScreenShotController shots{app.GetRenderer()};
    vx::Vec2 centre;
};

TEST_F(NxScreenShotTest, PictureOfAHeadlessFrameIsWrittenAsPng) {
    NxSdk::NxTexture2D picture = shots.TakePicture(app.GetStage());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture.Width(), 160);
    ASSERT_EQ(picture.Height(), 120);
    EXPECT_EQ(picture.texture->Width(), 160);
    const vx::Image& px = *picture.pixels;
    EXPECT_TRUE(SameRgb(px.At(int(centre.x), int(centre.y)), RED));
    EXPECT_TRUE(SameRgb(px.At(0, 0), CLEAR));
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x)
            ASSERT_EQ(px.At(x, y).a, 255) << x << "," << y;

    std::string path = vx::HeadlessApp::OutputPath("nx_screenshot.png");
    // A picture left by an earlier run would let the read below succeed even if nothing new had
    // been written.
    std::filesystem::remove(path);
    ASSERT_TRUE(NxScreenShotController::SavePng(picture, path));
    auto file = vx::ReadFile(path);
    ASSERT_TRUE(file);
    // A PNG signature has one non-text byte before its letters, so the comparison starts at offset
    // 1.
    EXPECT_EQ(file.data->substr(1, 3), "PNG");
    auto decoded = NxSdk::NxImageCodec::Decode(*file.data);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->Width(), 160);
    ASSERT_EQ(decoded->Height(), 120);
    // PNG is lossless, so the decoded pixels must match exactly, alpha included. Every seventh row
    // and column is sampled.
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 160; x += 7)
            ASSERT_EQ(decoded->At(x, y), px.At(x, y)) << x << "," << y;
}

TEST_F(NxScreenShotTest, PicturesAreOpaqueOverATransparentBackground) {
    // The background now has zero alpha, yet the picture must still come out with alpha 255 in the
    // corner.
    app.GetStage().clearColor = Color{0, 0, 0, 0};
    NxSdk::NxTexture2D picture = shots.TakePicture(app.GetStage());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.pixels->At(0, 0).a, 255);
    EXPECT_TRUE(SameRgb(picture.pixels->At(int(centre.x), int(centre.y)), RED));
}

TEST_F(NxScreenShotTest, BlocksAreCutToTheView) {
    // Width and height are the expected size after cutting. A start of -5 with size 10 leaves 0 to
    // 5, so 5 pixels; a start of 150 with size 50 stops at 160, so 10. A negative size gives an
    // empty picture, and a NaN start with a huge size must still give the whole view.
    struct Case {
        vx::Vec2 start, size;
        int width, height;
    } cases[] = {
        {{centre.x - 5, centre.y - 5}, {10.7F, 10.2F}, 10, 10},  // integer parts
        {{-5, -5}, {10, 10}, 5, 5},                              // hangs over the top-left corner
        {{150, 110}, {50, 50}, 10, 10},                          // and over the bottom-right one
        {{200, 0}, {10, 10}, 0, 0},                              // wholly outside
        {{0, 0}, {-4, 10}, 0, 0},
        {{std::nanf(""), 0}, {1e30F, 1e30F}, 160, 120},
    };
    for (const Case& c : cases) {
        NxSdk::NxTexture2D block = shots.TakePicture(app.GetStage(), c.start, c.size);
        EXPECT_EQ(block.Width(), c.width) << c.start.x << "," << c.start.y;
        EXPECT_EQ(block.Height(), c.height) << c.start.x << "," << c.start.y;
        EXPECT_EQ(bool(block), c.width > 0);
    }
    // A 10 by 10 block around the panel's centre must be red at both opposite corners, 0,0 and
    // 9,9, which checks where the block is cut from and not just its size.
    NxSdk::NxTexture2D middle = shots.TakePicture(app.GetStage(), {centre.x - 5, centre.y - 5}, {10, 10});
    ASSERT_TRUE(middle);
    EXPECT_TRUE(SameRgb(middle.pixels->At(0, 0), RED));
    EXPECT_TRUE(SameRgb(middle.pixels->At(9, 9), RED));
}

TEST_F(NxScreenShotTest, ScalingAndSavingRefuseNothing) {
    NxSdk::NxTexture2D picture = shots.TakePicture(app.GetStage());
    NxSdk::NxTexture2D half = shots.ScaleTexture(picture, 80, 60);
    ASSERT_TRUE(half);
    EXPECT_EQ(half.Width(), 80);
    EXPECT_EQ(half.Height(), 60);
    // Both coordinates are halved with the picture, so the sample still falls on the panel's
    // centre.
    EXPECT_TRUE(SameRgb(half.pixels->At(int(centre.x / 2), int(centre.y / 2)), RED));
    EXPECT_FALSE(shots.ScaleTexture(picture, 0, 60));
    EXPECT_FALSE(shots.ScaleTexture({}, 10, 10));

    vxtest::TempDir dir;
    EXPECT_FALSE(NxScreenShotController::SavePng({}, (dir / "empty.png").string()));
    // A regular file now stands where the next path needs a directory, so the write cannot succeed
    // and SavePng must report false.
    ASSERT_TRUE(vx::WriteFileAtomic(dir / "file", "x"));
    EXPECT_FALSE(NxScreenShotController::SavePng(picture, (dir / "file" / "shot.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

}  // namespace
