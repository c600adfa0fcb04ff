#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vx {
class SceneManager;
}

namespace vexaquz {

// The hard end of --timeout: a thread of its own that ends the process with exit code 4 and the
// time-out line when the time is up, even while the main thread is stuck in a call that never
// returns (a blocking open or read). The frame loop ends a run that keeps moving at the deadline
// itself; this fires GRACE later, so it only ever decides a run that has stopped moving (GRACE
// leaves room for a first frame that is slow, as under the sanitizers on a busy machine).
// Destroying it (the run ended) stops the thread.
class AppWatchdog {
public:
    static constexpr std::chrono::milliseconds GRACE{3000};
    static constexpr int EXIT_CODE = 4;

    // No thread without a time-out.
    explicit AppWatchdog(std::optional<double> timeoutSeconds);
    ~AppWatchdog();
    AppWatchdog(const AppWatchdog&) = delete;
    AppWatchdog& operator=(const AppWatchdog&) = delete;

    // Ends the watch when it goes out of scope, at the end of the run it guards: the caller may
    // keep the program's objects for as long as it likes afterwards.
    class Scope {
    public:
        explicit Scope(std::unique_ptr<AppWatchdog>& watchdog) : watchdog_(watchdog) {}
        ~Scope() { watchdog_.reset(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::unique_ptr<AppWatchdog>& watchdog_;
    };

    // The scene named in the time-out line; called on the main thread as scenes load.
    void SetScene(const std::string& name);
    // The line printed when the watchdog ends the process.
    std::string Message() const;

private:
    void Watch(std::chrono::steady_clock::time_point deadline);

    double seconds_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::string scene_;
    std::thread thread_;
};

}  // namespace vexaquz
