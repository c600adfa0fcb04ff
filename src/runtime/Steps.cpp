/*
 * Connects the awaitable types to the coroutine promise. A timed wait stores its kind and the
 * current frame in the promise and suspends; awaiting another sequence links the two promises and
 * jumps into the child, whose end jumps back to the parent.
 */
#include "runtime/Steps.h"

#include "runtime/Scheduler.h"

namespace vx {
namespace {

void Suspend(Steps::Handle h, Steps::Wait wait) {
    auto& p = h.promise();
    p.wait = wait;
    p.suspendedFrame = p.scheduler ? p.scheduler->Frame() : 0;
}

}  // namespace

std::coroutine_handle<> Steps::FinalAwaiter::await_suspend(Handle h) noexcept {
    Handle parent = h.promise().parent;
    // A top-level sequence hands control back to whoever resumed it.
    if (!parent) return std::noop_coroutine();
    parent.promise().child = {};
    return parent;
}

std::coroutine_handle<> Steps::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& c = child.promise();
    c.scheduler = parent.promise().scheduler;
    c.parent = parent;
    parent.promise().child = child;
    parent.promise().wait = Wait::None;
    return child;
}

void Steps::NestedAwaiter::await_resume() {
    // The finished child is still suspended at its end, so its promise can be read.
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void WaitSeconds::await_suspend(Steps::Handle h) const noexcept {
    Suspend(h, Steps::Wait::Seconds);
    auto& p = h.promise();
    // Negative or NaN counts as 0: at time 10, waiting 1.5 gives 11.5 and -2 gives 10.
    p.resumeAt = (p.scheduler ? p.scheduler->Now() : 0) + (seconds > 0 ? seconds : 0);
}

void WaitFrame::await_suspend(Steps::Handle h) const noexcept {
    Suspend(h, Steps::Wait::Frame);
}

void WaitUntil::await_suspend(Steps::Handle h) {
    Suspend(h, Steps::Wait::Until);
    h.promise().until = condition;
}

void WaitEndOfFrame::await_suspend(Steps::Handle h) const noexcept {
    Suspend(h, Steps::Wait::EndOfFrame);
}

}  // namespace vx
