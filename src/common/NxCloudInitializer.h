#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vx {
class AppAnalytics;
}

namespace NxSdk {

// The outcome of the analytics SDK's dependency check.
enum class NxDependencyStatus {
    Available = 0,
    Unavailable = 1,
};

// Runs the analytics SDK's dependency check once per run and hands its outcome to everyone who
// asks, before or after it is known.
//
// The check may complete on another thread. The waiting list, the stored status and the
// initialised flag are guarded by one lock; callbacks run outside it (a callback may call
// Initialize again), on the thread that completed the check, or at once on the caller's thread
// when the outcome is already known. A callback that must touch main-thread state hands the
// status over to the main loop itself (NxCloudManager does).
class NxCloudInitializer {
public:
    NxCloudInitializer() = delete;

    using Method = std::function<void(NxDependencyStatus)>;

    // Known outcome: calls method now. Otherwise queues it and starts the SDK's check unless
    // one is already running. The SDK is used on the calling (main) thread only.
    static void Initialize(vx::AppAnalytics& sdk, Method method);

    static bool Initialized();
    static NxDependencyStatus DependencyStatus();
    // Callbacks still waiting for the outcome.
    static std::size_t Waiting();
    // Forgets the outcome and the waiting callbacks (a fresh run, in tests); a check still
    // running then completes into nothing.
    static void Reset();

private:
    static void Complete(std::uint64_t generation, NxDependencyStatus status);

    static std::mutex lock_;
    static std::vector<Method> initializedMethods_;
    static NxDependencyStatus dependencyStatus_;
    static bool initialized_;
    static bool checking_;
    static std::uint64_t generation_;
};

}  // namespace NxSdk
