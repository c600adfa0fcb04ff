#include "runtime/Tweens.h"

#include <gtest/gtest.h>

#include <memory>

#include "LoopFixture.h"
#include "runtime/Easing.h"
#include "runtime/Node.h"

namespace {

using vx::Ease;
using vx::Vec2;

TEST(Easing, CurvesAtChosenInstants) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},          {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},      {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f},        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},     {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(vx::Evaluate(c.ease, c.t), c.expected, 1e-5) << int(c.ease) << " at " << c.t;
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InBack, Ease::OutBack, Ease::InOutBack}) {
        EXPECT_NEAR(vx::Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(vx::Evaluate(e, 1), 1, 1e-6);
    }
    // OutBack overshoots past the end before settling.
    EXPECT_GT(vx::Evaluate(Ease::OutBack, 0.7f), 1.0f);
}

struct TweensTest : vxtest::LoopFixture, ::testing::Test {};

TEST_F(TweensTest, MoveReachesHalfWayAndEndOnTime) {
    vx::Node& n = Stage().Scene().Add<vx::Node>();
    n.SetPosition({0, 0});
    bool done = false;
    Tw().Move(n, {100, 50}, 1.0).OnComplete([&] { done = true; });
    Step();  // start frame: shows the start value
    EXPECT_EQ(n.Position(), (Vec2{0, 0}));
    Step(30);
    EXPECT_NEAR(n.Position().x, 50, 1e-3);
    EXPECT_NEAR(n.Position().y, 25, 1e-3);
    EXPECT_FALSE(done);
    Step(30);
    EXPECT_EQ(n.Position(), (Vec2{100, 50}));
    EXPECT_TRUE(done);
    EXPECT_EQ(Tw().ActiveCount(), 0u);
}

TEST_F(TweensTest, EachPropertyWithEasingDelayAndFrom) {
    vx::Node& n = Stage().Scene().Add<vx::Node>();
    float value = -1;
    Tw().Scale(n, 2.0f, 1.0).SetEase(Ease::InQuad);
    Tw().Rotate(n, 90, 1.0).SetDelay(0.5);
    Tw().Fade(n, 0, 1.0).From(0.5f);
    Tw().Value(n.Life(), 10, 20, 1.0, [&](float v) { value = v; }).SetEase(Ease::OutQuad);
    Step(31);                               // 0.5 s after the start frame
    EXPECT_NEAR(n.Scale().x, 1.25f, 1e-3);  // 1 + InQuad(0.5)
    EXPECT_NEAR(n.Rotation(), 0, 1e-3);     // still in its delay
    EXPECT_NEAR(n.Opacity(), 0.25f, 1e-3);  // from 0.5 to 0, half-way
    EXPECT_NEAR(value, 17.5f, 1e-3);        // 10 + 10 * OutQuad(0.5)
    Step(30);
    EXPECT_NEAR(n.Rotation(), 45, 1e-3);
    Step(30);
    EXPECT_EQ(n.Rotation(), 90);
}

TEST_F(TweensTest, YoyoLoopsEndWhereTheirLastLoopEnds) {
    vx::Node& a = Stage().Scene().Add<vx::Node>();
    vx::Node& b = Stage().Scene().Add<vx::Node>();
    int doneCount = 0;
    Tw().Move(a, {10, 0}, 0.5).SetLoops(2, vx::LoopType::Yoyo).OnComplete([&] { ++doneCount; });
    Tw().Move(b, {10, 0}, 0.5).SetLoops(3, vx::LoopType::Restart).OnComplete([&] { ++doneCount; });
    Step(1 + 45);  // 0.75 s: a is coming back, b is in its second run
    EXPECT_NEAR(a.Position().x, 5, 1e-3);
    EXPECT_NEAR(b.Position().x, 5, 1e-3);
    Step(60);
    EXPECT_EQ(a.Position().x, 0);
    EXPECT_EQ(b.Position().x, 10);
    EXPECT_EQ(doneCount, 2);
}

TEST_F(TweensTest, KillWithCompletionJumpsToTheEndAndRunsTheCallback) {
    vx::Node& n = Stage().Scene().Add<vx::Node>();
    vx::Node& other = Stage().Scene().Add<vx::Node>();
    int done = 0;
    Tw().Move(n, {100, 0}, 1.0).OnComplete([&] { ++done; });
    Tw().Fade(n, 0, 1.0).OnComplete([&] { ++done; });
    Tw().Move(other, {7, 0}, 1.0).OnComplete([&] { ++done; });
    Step(10);
    EXPECT_EQ(Tw().KillOwner(n.Life(), true), 2u);
    EXPECT_EQ(n.Position().x, 100);
    EXPECT_EQ(n.Opacity(), 0);
    EXPECT_EQ(done, 2);
    // Without completion: stays where it is, no callback.
    Tw().KillTarget(other, false);
    float x = other.Position().x;
    Step(100);
    EXPECT_EQ(other.Position().x, x);
    EXPECT_EQ(done, 2);
}

TEST_F(TweensTest, TweenOfADestroyedNodeIsDroppedNeverApplied) {
    auto owned = std::make_unique<vx::Node>();
    bool done = false;
    Tw().Move(*owned, {1, 1}, 0.2).OnComplete([&] { done = true; });
    Step(2);
    owned.reset();
    Step(30);  // would be a use-after-free if applied (ASan)
    EXPECT_FALSE(done);
    EXPECT_EQ(Tw().ActiveCount(), 0u);
}

TEST_F(TweensTest, ChainFromCompletionStartsNextFrame) {
    vx::Node& n = Stage().Scene().Add<vx::Node>();
    Tw().Move(n, {10, 0}, 0.1).OnComplete([&] { Tw().Move(n, {10, 10}, 0.1); });
    Step(1 + 6);
    EXPECT_EQ(n.Position(), (Vec2{10, 0}));
    Step(7);
    EXPECT_EQ(n.Position(), (Vec2{10, 10}));
}

}  // namespace
