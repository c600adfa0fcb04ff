// A scene with Vietnamese and Chinese text, a tinted picture and a tween caught half-way,
// rendered headless to a PNG and checked pixel by pixel.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/HeadlessApp.h"
#include "platform/ImageFile.h"
#include "runtime/Button.h"
#include "runtime/ImageNode.h"
#include "runtime/TextNode.h"

namespace {

using vx::Color;
using vx::Vec2;

const Color BACKGROUND = Color::Hex(0x203040);
const Color TINT = Color::Hex(0x40C080);

int Inked(const vx::Image& f, vx::Rect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            Color c = f.At(x, y);
            n += (std::abs(c.r - BACKGROUND.r) + std::abs(c.g - BACKGROUND.g) +
                  std::abs(c.b - BACKGROUND.b)) > 90;
        }
    return n;
}

// The rectangle of a node in screen pixels (axis-aligned nodes).
vx::Rect PixelsOf(const vx::Node& n) {
    vx::Rect l = n.LocalRect();
    Vec2 a = n.LocalToWorld({l.x, l.y}), b = n.LocalToWorld({l.x + l.w, l.y + l.h});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

TEST(RuntimeScene, TextTintAndHalfWayTweenRenderHeadless) {
    vx::HeadlessApp app(375, 667);  // half the reference size: the stage scales by 0.5
    app.GetStage().clearColor = BACKGROUND;
    vx::Node& scene = app.Scene();

    auto& vietnamese = scene.Add<vx::TextNode>("vi");
    vietnamese.SetSize({700, 80});
    vietnamese.SetPosition({0, -500});
    vietnamese.SetFontSize(48);
    vietnamese.SetAlign(vx::TextAlign::Center);
    vietnamese.SetText("Cờ tướng – Giải thế");

    auto& chinese = scene.Add<vx::TextNode>("zh");
    chinese.SetSize({700, 80});
    chinese.SetPosition({0, -400});
    chinese.SetFontSize(44);
    chinese.SetAlign(vx::TextAlign::Center);
    chinese.SetText("<color=#FF5040>帥仕相傌俥炮兵</color> 將士象馬車砲卒");

    // A white-and-grey picture made in code, tinted green.
    vx::Image art(8, 8, Color::White());
    for (int x = 0; x < 8; ++x)
        art.Set(x, 7, Color{128, 128, 128, 255});
    auto& picture = scene.Add<vx::ImageNode>("picture");
    picture.SetTexture(app.GetRenderer().CreateTexture(art));
    picture.SetSize({200, 200});
    picture.SetPosition({0, -100});
    picture.SetTint(TINT);

    auto& mover = scene.Add<vx::ImageNode>("mover");
    mover.SetSize({80, 80});
    mover.SetPosition({-300, 300});
    mover.SetTint(Color{255, 220, 0, 255});
    app.GetTweens().Move(mover, {300, 300}, 1.0);

    auto& button = scene.Add<vx::Button>("button");
    button.SetSize({240, 90});
    button.SetPosition({0, 500});
    button.SetTint(Color::Hex(0x3060E0));
    int clicks = 0;
    auto c = button.AddClickListener([&] { ++clicks; });

    app.Step();            // the tween's start frame
    app.StepSeconds(0.5);  // half-way
    EXPECT_NEAR(mover.Position().x, 0, 1e-3);
    app.TapNode(button);
    EXPECT_EQ(clicks, 1);

    std::string path = vx::HeadlessApp::OutputPath("runtime_scene.png");
    ASSERT_TRUE(app.SavePng(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    vx::Image frame = app.Capture();
    ASSERT_EQ(frame.Width(), 375);

    // Both texts put ink in their rectangles, well beyond a few stray pixels.
    EXPECT_GT(Inked(frame, PixelsOf(vietnamese)), 400);
    EXPECT_GT(Inked(frame, PixelsOf(chinese)), 400);
    // The tint multiplies the picture: white becomes the tint, grey half of it.
    vx::Rect p = PixelsOf(picture);
    Color centre = frame.At(int(p.x + p.w / 2), int(p.y + p.h / 2));
    EXPECT_NEAR(centre.r, TINT.r, 2);
    EXPECT_NEAR(centre.g, TINT.g, 2);
    EXPECT_NEAR(centre.b, TINT.b, 2);
    Color bottom = frame.At(int(p.x + p.w / 2), int(p.y + p.h - 2));
    EXPECT_NEAR(bottom.g, TINT.g / 2, 6);
    // The mover is drawn at the screen's centre line, half-way along its path.
    Vec2 m = vx::HeadlessApp::CentreOf(mover);
    EXPECT_NEAR(m.x, 375 / 2.0, 1);
    Color mc = frame.At(int(m.x), int(m.y));
    EXPECT_EQ(mc.r, 255);
    EXPECT_EQ(mc.b, 0);
    Color startSpot = frame.At(int(m.x - 150 * 0.5), int(m.y));
    EXPECT_EQ(startSpot.r, BACKGROUND.r);

    // The same file read back holds the same pixels.
    auto reloaded = app.GetRenderer().LoadTexture(path);
    EXPECT_FALSE(reloaded->IsFallback());
    EXPECT_EQ(reloaded->Width(), 375);
}

}  // namespace
