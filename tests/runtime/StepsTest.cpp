#include "runtime/Steps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LoopFixture.h"
#include "runtime/Node.h"

namespace {

using vx::Steps;
using vx::WaitEndOfFrame;
using vx::WaitFrame;
using vx::WaitSeconds;
using vx::WaitUntil;

struct StepsTest : vxtest::LoopFixture, ::testing::Test {
    std::vector<std::string> log;
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(loop.Time().frame)); }
};

TEST_F(StepsTest, WaitsOnTheVirtualClockReadTopToBottom) {
    vx::Node owner;
    bool ready = false;
    bool done = false;
    Sched().Start(
        owner.Life(),
        [&]() -> Steps {
            Mark("start");
            co_await WaitSeconds(0.5);  // 30 frames at 60 fps
            Mark("half");
            co_await WaitFrame();
            Mark("frame");
            co_await WaitUntil([&] { return ready; });
            Mark("ready");
            co_await WaitEndOfFrame();
            Mark("end");
        },
        [&] { done = true; });
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));
    Step(35);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "half@30", "frame@31"}));
    ready = true;
    Step(1);
    EXPECT_EQ(log.back(), "end@36");
    EXPECT_EQ(log[3], "ready@36");
    EXPECT_TRUE(done);
}

TEST_F(StepsTest, ThirtySecondTimeoutTakesNoRealTime) {
    vx::Node owner;
    bool fired = false;
    Sched().Start(owner.Life(), [&]() -> Steps {
        co_await WaitSeconds(30);
        fired = true;
    });
    StepSeconds(29.9);
    EXPECT_FALSE(fired);
    StepSeconds(0.2);
    EXPECT_TRUE(fired);
}

Steps Child(std::vector<std::string>& log, int n) {
    log.push_back("child" + std::to_string(n) + " in");
    co_await WaitFrame();
    log.push_back("child" + std::to_string(n) + " out");
}

TEST_F(StepsTest, NestedSequencesRunToTheirEndBeforeTheParentGoesOn) {
    vx::Node owner;
    Sched().Start(owner.Life(), [&]() -> Steps {
        co_await Child(log, 1);
        co_await Child(log, 2);
        log.push_back("parent");
    });
    Step(3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"child1 in", "child1 out", "child2 in", "child2 out", "parent"}));
}

TEST_F(StepsTest, DestroyingTheOwnerStopsTheSequenceAndFreesItsFrame) {
    auto owner = std::make_unique<vx::Node>();
    auto probe = std::make_shared<int>(0);
    std::weak_ptr<int> watch = probe;
    bool after = false, done = false;
    Sched().Start(
        owner->Life(),
        [&, probe = std::move(probe)]() -> Steps {
            co_await WaitSeconds(1);
            after = true;
        },
        [&] { done = true; });
    owner.reset();
    Step(120);
    EXPECT_FALSE(after);
    EXPECT_FALSE(done);
    EXPECT_TRUE(watch.expired());
}

TEST_F(StepsTest, CancelWithCompletionRunsOnDoneButNotTheRemainingSteps) {
    vx::Node owner;
    bool after = false, done = false;
    vx::TaskId id = Sched().Start(
        owner.Life(),
        [&]() -> Steps {
            co_await WaitSeconds(1);
            after = true;
        },
        [&] { done = true; });
    Step(2);
    Sched().Cancel(id, vx::Completion::Run);
    Step(120);
    EXPECT_TRUE(done);
    EXPECT_FALSE(after);
}

TEST_F(StepsTest, SequenceMayDestroyItsOwnOwner) {
    auto owner = std::make_unique<vx::Node>();
    int steps = 0;
    Sched().Start(owner->Life(), [&]() -> Steps {
        co_await WaitFrame();
        ++steps;
        owner.reset();
        co_await WaitFrame();
        ++steps;
    });
    Step(5);
    EXPECT_EQ(steps, 1);
}

TEST_F(StepsTest, ExceptionInsideEndsOnlyThatSequence) {
    vx::Node owner;
    bool otherRan = false, caught = false;
    Sched().Start(owner.Life(), [&]() -> Steps {
        co_await WaitFrame();
        throw std::runtime_error("bad answer");
    });
    Sched().Start(owner.Life(), [&]() -> Steps {
        try {
            co_await [&]() -> Steps {
                co_await WaitFrame();
                throw std::runtime_error("inner");
            }();
        } catch (const std::runtime_error&) {
            caught = true;
        }
        co_await WaitFrame();
        otherRan = true;
    });
    EXPECT_NO_THROW(Step(4));
    EXPECT_TRUE(caught);
    EXPECT_TRUE(otherRan);
}

}  // namespace
