#include "app/AppWatchdog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace vexaquz {

AppWatchdog::AppWatchdog(std::optional<double> timeoutSeconds) {
    if (!timeoutSeconds) return;
    seconds_ = *timeoutSeconds;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds_)) +
                          GRACE;
    thread_ = std::thread([this, deadline] { Watch(deadline); });
}

AppWatchdog::~AppWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AppWatchdog::SetScene(const std::string& name) {
    std::lock_guard lock(mutex_);
    scene_ = name;
}

std::string AppWatchdog::Message() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", seconds_);
    std::lock_guard lock(mutex_);
    return std::string("vexaquz: timed out after ") + seconds + " s in scene '" + scene_ + "'\n";
}

void AppWatchdog::Watch(std::chrono::steady_clock::time_point deadline) {
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_until(lock, deadline, [this] { return stopping_; })) return;
    }
    // The main thread is stuck, possibly inside stdio or the allocator: a plain write and _exit
    // are all that is safe here; nothing is cleaned up, which the next start copes with (every
    // file is written atomically).
    const std::string line = Message();
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(EXIT_CODE);
}

}  // namespace vexaquz
