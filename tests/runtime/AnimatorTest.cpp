/*
 * Drives an animator with stepped time and checks when clips finish and what they leave behind.
 * Clips are built from tweens on one shared panel and started by trigger or by name, and their
 * natural ends are reported through a signal that the tests listen to. Clips are registered before
 * they are started, and the clock then advances by amounts chosen to land between the expected
 * events.
 */
#include "runtime/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopFixture.h"
#include "runtime/Node.h"

namespace {

struct AnimatorTest : vxtest::LoopFixture, ::testing::Test {
    vx::Node& panel = Stage().Scene().Add<vx::Node>("panel");
    vx::Animator animator{Sched(), Tw()};
    std::vector<std::string> ends;
    vx::Connection c = animator.onClipEnd.Connect([this](const std::string& n) { ends.push_back(n); });
};

TEST_F(AnimatorTest, TriggerPlaysClipAndSubscribersHearItsEndWithEndValues) {
    bool called = false;
    animator.AddClip("Open")
        .Scale(panel, {1, 1}, 0.3, vx::Ease::OutBack, 0, vx::Vec2{0.5f, 0.5f})
        .Fade(panel, 1, 0.2, vx::Ease::Linear, 0.1, 0.0f)
        .Call(0.25, [&] { called = true; })
        .SetNext("Idle");
    animator.AddClip("Idle");
    animator.AddTransition("show", "Open");
    EXPECT_FALSE(animator.SetTrigger("nothing"));
    ASSERT_TRUE(animator.SetTrigger("show"));
    EXPECT_EQ(animator.CurrentState(), "Open");
    // At 0.2 s the call due at 0.25 s and the end at 0.3 s both lie ahead; the next step reaches
    // 0.35 s and passes both.
    StepSeconds(0.2);
    EXPECT_TRUE(ends.empty());
    EXPECT_FALSE(called);
    StepSeconds(0.15);
    EXPECT_TRUE(called);
    EXPECT_EQ(ends, (std::vector<std::string>{"Open"}));
    EXPECT_EQ(panel.Scale(), (vx::Vec2{1, 1}));
    EXPECT_EQ(panel.Opacity(), 1);
    StepSeconds(1.0);
    EXPECT_EQ(animator.CurrentState(), "Idle");  // an empty clip is a resting state: it never ends
    EXPECT_EQ(ends, (std::vector<std::string>{"Open"}));
}

TEST_F(AnimatorTest, RetriggerCancelsTheRunningClipWithoutItsEndEvent) {
    animator.AddClip("Close").Move(panel, {0, 500}, 1.0);
    animator.AddClip("Open").Move(panel, {0, 0}, 0.5);
    panel.SetPosition({0, 250});
    animator.SetTrigger("Close");
    StepSeconds(0.5);
    animator.SetTrigger("Open");
    StepSeconds(1.0);
    // 1.5 s have passed since "Close" began, more than its 1.0 s, so its end would show here if it
    // still ran.
    EXPECT_EQ(ends, (std::vector<std::string>{"Open"}));
    EXPECT_EQ(panel.Position(), (vx::Vec2{0, 0}));
}

TEST_F(AnimatorTest, LoopingClipEndsEveryCycleAndDestructionStopsIt) {
    auto owned = std::make_unique<vx::Animator>(Sched(), Tw());
    int cycles = 0;
    auto conn = owned->onClipEnd.Connect([&](const std::string&) { ++cycles; });
    owned->AddClip("Pulse").Scale(panel, {1.2f, 1.2f}, 0.25).SetLoop(true);
    owned->Play("Pulse");
    StepSeconds(1.05);
    // 1.05 / 0.25 = 4.2, so four full cycles, with the odd 0.05 s keeping clear of a cycle's edge.
    EXPECT_EQ(cycles, 4);
    owned.reset();
    StepSeconds(1.0);
    EXPECT_EQ(cycles, 4);
    EXPECT_EQ(Tw().ActiveCount(), 0u);
}

}  // namespace
