#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runtime/FrameTime.h"
#include "runtime/Lifetime.h"
#include "runtime/Steps.h"

namespace vx {

using TaskId = uint64_t;

// What cancelling does with the work it removes.
enum class Completion {
    Drop,  // nothing more runs
    Run,   // a delayed call runs now; a step sequence's onDone runs now (its remaining steps do not)
};

// Timed work of the main loop: delayed and repeating calls, per-frame updates and step
// sequences. Every item belongs to an owner (a vx::Lifetime, e.g. Node::Life()): once the owner
// is gone its items never run again and are released on the next pass.
//
// Ordering: delayed calls run by due time, ties in the order they were made; per-frame updates
// and sequences in the order they were added. Work added during a pass first runs on the next
// frame's pass. Callbacks may add and cancel work, and destroy owners, at any time.
// Invariant: ids are unique for the life of the scheduler; 0 is never an id.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs `call` once, `seconds` of game time from now (the current frame's time).
    TaskId After(const Lifetime& owner, double seconds, std::function<void()> call);
    // Runs `call` every `interval` seconds (first run one interval from now) until cancelled.
    // A late frame does not make it catch up with a burst of calls.
    TaskId Every(const Lifetime& owner, double interval, std::function<void()> call);
    // Runs `update` once per frame, from the next pass on.
    TaskId EachFrame(const Lifetime& owner, std::function<void(const FrameTime&)> update);

    // Starts a step sequence: it runs at once up to its first wait. `makeSteps` is a callable
    // returning Steps; it is kept alive as long as the sequence, so a lambda coroutine's captures
    // stay valid. `onDone` runs when the sequence reaches its end (or is cancelled with
    // Completion::Run). Returns 0 when the owner is already gone or the sequence ended at once.
    template <typename MakeSteps>
    requires std::is_invocable_r_v<Steps, MakeSteps&> TaskId Start(const Lifetime& owner,
                                                                   MakeSteps&& makeSteps,
                                                                   std::function<void()> onDone = {}) {
        auto keep = std::make_shared<std::decay_t<MakeSteps>>(std::forward<MakeSteps>(makeSteps));
        Steps steps = (*keep)();
        return StartSteps(owner, std::move(steps), std::move(keep), std::move(onDone));
    }
    TaskId Start(const Lifetime& owner, Steps steps, std::function<void()> onDone = {}) {
        return StartSteps(owner, std::move(steps), nullptr, std::move(onDone));
    }

    void Cancel(TaskId id, Completion completion = Completion::Drop);
    void CancelOwner(const Lifetime& owner, Completion completion = Completion::Drop);
    bool IsPending(TaskId id) const;
    // Items still waiting to run (cancelled and ownerless ones may linger until the next pass).
    size_t PendingCount() const;

    // Frame passes, called by the main loop.
    void Tick(const FrameTime& time);
    void EndOfFrame();

    double Now() const { return now_; }
    uint64_t Frame() const { return frame_; }

private:
    struct Timer {
        Lifetime::Weak owner;
        std::function<void()> call;
        double due = 0;
        double interval = 0;  // 0: once
    };
    struct HeapEntry {
        double due;
        TaskId id;
    };
    struct Update {
        TaskId id;
        Lifetime::Weak owner;
        std::function<void(const FrameTime&)> update;
        bool cancelled = false;
    };
    struct Sequence {
        TaskId id;
        Lifetime::Weak owner;
        std::shared_ptr<void> keep;  // declared before `steps`: the frame dies first
        Steps steps;
        std::function<void()> onDone;
        bool cancelled = false;
    };

    TaskId StartSteps(const Lifetime& owner, Steps steps, std::shared_ptr<void> keep,
                      std::function<void()> onDone);
    void PushTimer(TaskId id, double due);
    // Resumes the innermost active coroutine if its wait is over; true once the sequence ended.
    bool Advance(Sequence& seq, bool endOfFrame);
    void Finish(Sequence& seq);
    void Sweep();

    double now_ = 0;
    uint64_t frame_ = 0;
    TaskId nextId_ = 1;
    std::unordered_map<TaskId, Timer> timers_;
    std::vector<HeapEntry> heap_;
    std::vector<std::unique_ptr<Update>> updates_;
    std::vector<std::unique_ptr<Sequence>> sequences_;
    bool sweepNeeded_ = false;
};

}  // namespace vx
