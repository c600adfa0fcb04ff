#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace vx {

class Scheduler;

// A timed step sequence written top to bottom as a C++20 coroutine:
//
//     vx::Steps IEShowResult(Popup* popup) {
//         co_await vx::WaitSeconds(1.0);
//         popup->Open();
//         co_await vx::WaitUntil([popup] { return popup->IsOpen(); });
//         co_await IEPlayStars(popup);  // a nested sequence runs to its end, then this goes on
//     }
//     scheduler.Start(node.Life(), [popup] { return IEShowResult(popup); });
//
// A Steps object owns its coroutine frame; it does nothing until the Scheduler starts it (or
// another sequence awaits it). Destroying it cancels the sequence. Exceptions thrown inside
// propagate to the awaiting sequence; at the top they are logged and end that sequence only.
class Steps {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Seconds, Frame, Until, EndOfFrame };

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        Wait wait = Wait::None;
        double resumeAt = 0;
        uint64_t suspendedFrame = 0;
        std::function<bool()> until;
        Handle parent;
        Handle child;  // the nested sequence this one awaits, if any
        std::exception_ptr error;

        Steps get_return_object() { return Steps(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    // Awaiting a Steps runs it as a nested sequence.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };

    Steps() = default;
    Steps(Steps&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Steps& operator=(Steps&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    ~Steps() { Reset(); }

    NestedAwaiter operator co_await() && noexcept { return {handle_}; }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

private:
    friend class Scheduler;
    explicit Steps(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Waits at least `seconds` of game time; never resumes in the frame it started waiting.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Steps::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the next frame's scheduler pass.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Steps::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Checks the condition once per frame; does not wait at all when it already holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(Steps::Handle h);
    void await_resume() const noexcept {}
};

// Resumes after the current frame has been drawn (end-of-frame pass).
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Steps::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace vx
