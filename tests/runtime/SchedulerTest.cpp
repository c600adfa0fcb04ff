#include "runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vx::Completion;
using vx::FrameTime;
using vx::Lifetime;
using vx::Scheduler;

// Drives a scheduler at 10 frames per second of game time.
struct Ticker {
    Scheduler scheduler;
    FrameTime time;
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++time.frame;
            time.delta = 0.1;
            time.now += 0.1;
            scheduler.Tick(time);
            scheduler.EndOfFrame();
        }
    }
};

TEST(Scheduler, DelayedCallsRunByDueTimeThenCreationOrder) {
    Ticker t;
    Lifetime owner;
    std::string log;
    t.scheduler.After(owner, 0.3, [&] { log += "c"; });
    t.scheduler.After(owner, 0.1, [&] { log += "a"; });
    t.scheduler.After(owner, 0.3, [&] { log += "d"; });
    t.scheduler.After(owner, 0.2, [&] { log += "b"; });
    t.Step();
    EXPECT_EQ(log, "a");
    t.Step(5);
    EXPECT_EQ(log, "abcd");
    EXPECT_EQ(t.scheduler.PendingCount(), 0u);
}

TEST(Scheduler, WorkAddedDuringAPassWaitsForTheNextFrame) {
    Ticker t;
    Lifetime owner;
    std::vector<uint64_t> frames;
    t.scheduler.After(owner, 0, [&] {
        frames.push_back(t.time.frame);
        t.scheduler.After(owner, 0, [&] { frames.push_back(t.time.frame); });
    });
    t.Step(3);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

TEST(Scheduler, DestroyedOwnerPendingWorkNeverRuns) {
    Ticker t;
    int runs = 0;
    auto owner = std::make_unique<Lifetime>();
    t.scheduler.After(*owner, 0.1, [&] { ++runs; });
    t.scheduler.Every(*owner, 0.1, [&] { ++runs; });
    t.scheduler.EachFrame(*owner, [&](const FrameTime&) { ++runs; });
    owner.reset();
    t.Step(5);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(t.scheduler.PendingCount(), 0u);
}

TEST(Scheduler, OwnerDestroyedByEarlierCallInSamePassStopsItsLaterCalls) {
    Ticker t;
    auto victim = std::make_unique<Lifetime>();
    Lifetime killer;
    bool ran = false;
    t.scheduler.After(killer, 0.1, [&] { victim.reset(); });
    t.scheduler.After(*victim, 0.1, [&] { ran = true; });
    t.Step();
    EXPECT_FALSE(ran);
}

TEST(Scheduler, CancelOwnerWithOrWithoutCompletion) {
    struct Case {
        Completion completion;
        std::string expected;
    };
    for (const Case& c : {Case{Completion::Drop, ""}, Case{Completion::Run, "12"}}) {
        Ticker t;
        Lifetime owner, other;
        std::string log;
        t.scheduler.After(owner, 5, [&] { log += "1"; });
        t.scheduler.After(owner, 9, [&] { log += "2"; });
        t.scheduler.After(other, 0.1, [&] { log += "o"; });
        t.scheduler.EachFrame(owner, [&](const FrameTime&) { log += "u"; });
        t.scheduler.CancelOwner(owner, c.completion);
        EXPECT_EQ(log, c.expected);
        t.Step(100);
        EXPECT_EQ(log, c.expected + "o");
    }
}

TEST(Scheduler, RepeatingCallKeepsItsRhythmAndCanCancelItself) {
    Ticker t;
    Lifetime owner;
    std::vector<uint64_t> frames;
    vx::TaskId id = 0;
    id = t.scheduler.Every(owner, 0.3, [&] {
        frames.push_back(t.time.frame);
        if (frames.size() == 3) t.scheduler.Cancel(id);
    });
    t.Step(20);
    EXPECT_EQ(frames, (std::vector<uint64_t>{3, 6, 9}));
    EXPECT_FALSE(t.scheduler.IsPending(id));
}

TEST(Scheduler, EachFrameRunsInOrderUntilCancelled) {
    Ticker t;
    Lifetime owner;
    std::string log;
    auto a = t.scheduler.EachFrame(owner, [&](const FrameTime&) { log += "a"; });
    t.scheduler.EachFrame(owner, [&](const FrameTime&) { log += "b"; });
    t.Step(2);
    t.scheduler.Cancel(a);
    t.Step();
    EXPECT_EQ(log, "ababb");
}

TEST(Scheduler, ThrowingCallIsContainedAndOthersStillRun) {
    Ticker t;
    Lifetime owner;
    bool after = false;
    t.scheduler.After(owner, 0.1, [] { throw std::runtime_error("boom"); });
    t.scheduler.After(owner, 0.1, [&] { after = true; });
    EXPECT_NO_THROW(t.Step());
    EXPECT_TRUE(after);
}

}  // namespace
