/*
 * Runs timed calls, per-frame updates and coroutine sequences for the main loop. Tick sets the
 * clock, then runs due timers, updates and sequences in that order; EndOfFrame resumes the
 * sequences that wait for it. Callbacks may change the lists while a pass walks them, so cancelled
 * updates and sequences are only flagged, and Sweep removes them after the pass. Timers are erased
 * from their map at once, and their leftover heap entries are ignored when they surface.
 */
#include "runtime/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "runtime/Log.h"

namespace vx {
namespace {

// Keeps a repeating interval above 0, because Tick takes 0 to mean a call that runs once.
constexpr double MIN_INTERVAL = 1e-6;

// Min-heap on (due, id): earliest first, ties in creation order.
bool Later(const auto& x, const auto& y) {
    // The standard heap functions put the greatest element in front, so "later" plays the part of
    // "less". With equal due times, id 3 comes before id 5.
    return x.due != y.due ? x.due > y.due : x.id > y.id;
}

template <typename F>
void RunGuarded(const char* what, F&& f) {
    // Contains the exception here so that one failing callback does not stop the rest of the pass.
    try {
        f();
    } catch (const std::exception& e) {
        LogError("scheduler", std::string(what) + " threw: " + e.what());
    } catch (...) {
        LogError("scheduler", std::string(what) + " threw a non-standard exception");
    }
}

}  // namespace

Scheduler::~Scheduler() {
    // Frames first: a coroutine's locals may refer to the callables kept beside it.
    for (auto& s : sequences_)
        s->steps = Steps();
}

TaskId Scheduler::After(const Lifetime& owner, double seconds, std::function<void()> call) {
    if (!call) return 0;
    TaskId id = nextId_++;
    // Counted from the time of the last Tick; a negative delay acts as 0.
    double due = now_ + std::max(0.0, seconds);
    timers_.emplace(id, Timer{owner.Watch(), std::move(call), due, 0});
    PushTimer(id, due);
    return id;
}

TaskId Scheduler::Every(const Lifetime& owner, double interval, std::function<void()> call) {
    if (!call) return 0;
    TaskId id = nextId_++;
    interval = std::max(MIN_INTERVAL, interval);
    double due = now_ + interval;
    timers_.emplace(id, Timer{owner.Watch(), std::move(call), due, interval});
    PushTimer(id, due);
    return id;
}

TaskId Scheduler::EachFrame(const Lifetime& owner, std::function<void(const FrameTime&)> update) {
    if (!update) return 0;
    TaskId id = nextId_++;
    updates_.push_back(std::make_unique<Update>(Update{id, owner.Watch(), std::move(update)}));
    return id;
}

TaskId Scheduler::StartSteps(const Lifetime& owner, Steps steps, std::shared_ptr<void> keep,
                             std::function<void()> onDone) {
    if (!steps.Valid() || steps.Done()) return 0;
    TaskId id = nextId_++;
    auto seq = std::make_unique<Sequence>(
        Sequence{id, owner.Watch(), std::move(keep), std::move(steps), std::move(onDone)});
    seq->steps.handle_.promise().scheduler = this;
    Sequence* raw = seq.get();
    // Listed before its first resume, so a CancelOwner made by that first segment finds it. The
    // raw pointer survives growth of the vector, since the Sequence itself does not move.
    sequences_.push_back(std::move(seq));
    // First segment runs now, as a plain call would.
    raw->steps.handle_.resume();
    if (raw->steps.handle_.done()) {
        // The completion runs before the caller gets its 0 back.
        Finish(*raw);
        return 0;
    }
    return id;
}

void Scheduler::PushTimer(TaskId id, double due) {
    heap_.push_back({due, id});
    std::push_heap(heap_.begin(), heap_.end(), [](auto& x, auto& y) { return Later(x, y); });
}

void Scheduler::Cancel(TaskId id, Completion completion) {
    if (id == 0) return;
    if (auto it = timers_.find(id); it != timers_.end()) {
        // Call and owner state are taken out before the erase invalidates the iterator. By the
        // time the call runs, its id is no longer pending. A repeating call cancelled with Run
        // also runs once here.
        auto call = std::move(it->second.call);
        bool alive = it->second.owner.Alive();
        timers_.erase(it);  // its heap entry is skipped when it comes up
        if (completion == Completion::Run && alive) RunGuarded("delayed call", call);
        return;
    }
    for (auto& u : updates_) {
        if (u->id == id && !u->cancelled) {
            // Only flagged, because this may be the update now running, and erasing it would
            // destroy the function under execution.
            u->cancelled = true;
            sweepNeeded_ = true;
            return;
        }
    }
    for (auto& s : sequences_) {
        if (s->id == id && !s->cancelled) {
            s->cancelled = true;
            sweepNeeded_ = true;
            // Taken out so that it can't run again if the sequence cancelled itself and then
            // reaches its end.
            auto done = std::move(s->onDone);
            if (completion == Completion::Run && done && s->owner.Alive())
                RunGuarded("sequence completion", done);
            return;
        }
    }
}

void Scheduler::CancelOwner(const Lifetime& owner, Completion completion) {
    // Gathered first and run after the loops, because a completion may add or cancel work and
    // upset the iteration.
    std::vector<std::pair<TaskId, std::function<void()>>> completions;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second.owner.Owns(owner)) {
            completions.emplace_back(it->first, std::move(it->second.call));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& u : updates_) {
        if (u->owner.Owns(owner) && !u->cancelled) {
            u->cancelled = true;
            sweepNeeded_ = true;
        }
    }
    for (auto& s : sequences_) {
        if (s->owner.Owns(owner) && !s->cancelled) {
            s->cancelled = true;
            sweepNeeded_ = true;
            if (s->onDone) completions.emplace_back(s->id, std::move(s->onDone));
        }
    }
    if (completion != Completion::Run) return;
    // In the order the work was made, so a completion sees the state the earlier ones left.
    std::sort(completions.begin(), completions.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [id, call] : completions)
        RunGuarded("completion", call);
}

bool Scheduler::IsPending(TaskId id) const {
    if (auto it = timers_.find(id); it != timers_.end()) return it->second.owner.Alive();
    for (auto& u : updates_)
        if (u->id == id) return !u->cancelled && u->owner.Alive();
    for (auto& s : sequences_)
        if (s->id == id) return !s->cancelled && s->owner.Alive();
    return false;
}

size_t Scheduler::PendingCount() const {
    size_t n = timers_.size();
    for (auto& u : updates_)
        n += u->cancelled ? 0 : 1;
    for (auto& s : sequences_)
        n += s->cancelled ? 0 : 1;
    return n;
}

void Scheduler::Tick(const FrameTime& time) {
    now_ = time.now;
    frame_ = time.frame;
    const TaskId firstNew = nextId_;  // anything made from here on waits for the next pass
    auto later = [](auto& x, auto& y) { return Later(x, y); };

    // Delayed and repeating calls.
    while (!heap_.empty() && heap_.front().due <= now_ + FrameTime::EPSILON && heap_.front().id < firstNew) {
        HeapEntry top = heap_.front();
        // Removed before the call runs, as the call may push new entries onto the heap.
        std::pop_heap(heap_.begin(), heap_.end(), later);
        heap_.pop_back();
        auto it = timers_.find(top.id);
        if (it == timers_.end() || it->second.due != top.due) continue;  // cancelled or stale
        if (!it->second.owner.Alive()) {
            timers_.erase(it);
            continue;
        }
        if (it->second.interval > 0) {
            double next = it->second.due + it->second.interval;
            // With due 1.0 and interval 0.5, a pass at 1.2 keeps 1.5, so the rhythm does not
            // drift. A pass at 3.0 finds 1.5 already past and moves to 3.5, skipping the missed
            // calls.
            if (next <= now_ + FrameTime::EPSILON) next = now_ + it->second.interval;
            // Rescheduled before the call, which may add or erase timers and leave the iterator
            // invalid.
            it->second.due = next;
            PushTimer(top.id, next);
            auto call = it->second.call;  // a copy: the call may cancel itself
            RunGuarded("repeating call", call);
        } else {
            auto call = std::move(it->second.call);
            timers_.erase(it);
            RunGuarded("delayed call", call);
        }
    }

    // Per-frame updates.
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        // Walked by index up to the old size, because a callback may grow the vector and move its
        // storage; the Update objects stay where they are.
        Update* u = updates_[i].get();
        // The id test is needed as well as the fixed size: an update added by a timer earlier in
        // this Tick is already counted in n.
        if (u->cancelled || u->id >= firstNew) continue;
        if (!u->owner.Alive()) {
            u->cancelled = true;
            sweepNeeded_ = true;
            continue;
        }
        RunGuarded("frame update", [&] { u->update(time); });
    }

    // Step sequences.
    for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
        Sequence* s = sequences_[i].get();
        if (s->cancelled || s->id >= firstNew) continue;
        if (Advance(*s, false)) Finish(*s);
    }
    Sweep();
}

void Scheduler::EndOfFrame() {
    for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
        Sequence* s = sequences_[i].get();
        // No id test here, so a sequence started during this frame can already resume at its end.
        if (s->cancelled) continue;
        if (Advance(*s, true)) Finish(*s);
    }
    Sweep();
}

bool Scheduler::Advance(Sequence& seq, bool endOfFrame) {
    if (!seq.owner.Alive()) {
        seq.cancelled = true;
        sweepNeeded_ = true;
        return false;
    }
    Steps::Handle h = seq.steps.handle_;
    // A sequence awaiting another holds it as child; the innermost one carries the wait that
    // counts.
    while (h.promise().child)
        h = h.promise().child;
    auto& p = h.promise();
    bool ready = false;
    switch (p.wait) {
        case Steps::Wait::None:
            ready = !endOfFrame;
            break;
        case Steps::Wait::Seconds:
            // The frame test keeps even a wait of 0 seconds from ending in the frame where it
            // began.
            ready = !endOfFrame && frame_ > p.suspendedFrame && now_ + FrameTime::EPSILON >= p.resumeAt;
            break;
        case Steps::Wait::Frame:
            ready = !endOfFrame && frame_ > p.suspendedFrame;
            break;
        case Steps::Wait::Until:
            if (!endOfFrame && frame_ > p.suspendedFrame) {
                try {
                    ready = !p.until || p.until();
                } catch (...) {
                    LogError("scheduler", "a wait condition threw; the sequence stops");
                    // Stops without going through Finish, so onDone does not run.
                    seq.cancelled = true;
                    sweepNeeded_ = true;
                    return false;
                }
            }
            break;
        case Steps::Wait::EndOfFrame:
            ready = endOfFrame;
            break;
    }
    if (!ready) return false;
    // Reset before the resume, because the coroutine may set its next wait in the same promise,
    // and clearing afterwards would wipe it.
    p.wait = Steps::Wait::None;
    p.until = nullptr;
    h.resume();
    // Asks the outermost coroutine, since an inner one may end while the sequence goes on.
    return seq.steps.handle_.done();
}

void Scheduler::Finish(Sequence& seq) {
    // Flagged first, so that onDone sees this id as no longer pending.
    seq.cancelled = true;
    sweepNeeded_ = true;
    auto& p = seq.steps.handle_.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            LogError("scheduler", std::string("step sequence threw: ") + e.what());
        } catch (...) {
            LogError("scheduler", "step sequence threw a non-standard exception");
        }
        // A sequence that ended by an exception does not run onDone.
        return;
    }
    auto done = std::move(seq.onDone);
    if (done && seq.owner.Alive()) RunGuarded("sequence completion", done);
}

void Scheduler::Sweep() {
    if (!sweepNeeded_) return;
    // Reset before the removal, so work cancelled by a destructor below raises it again for the
    // next Sweep.
    sweepNeeded_ = false;
    std::erase_if(updates_, [](const auto& u) { return u->cancelled; });
    // Moved out first: destroying a frame may run destructors that start or cancel work.
    std::vector<std::unique_ptr<Sequence>> dead;
    for (auto& s : sequences_)
        if (s->cancelled) dead.push_back(std::move(s));
    // Drops the null entries left by the moves before the frames die, because Cancel and the other
    // loops dereference every entry.
    std::erase_if(sequences_, [](const auto& s) { return !s; });
    dead.clear();
}

}  // namespace vx
