/*
 * Runs the SDK's dependency check once and hands its result to everyone who asked. Initialize
 * queues callers while the check runs, Complete stores the status and empties the queue, and later
 * callers are answered at once. One mutex guards all the static state, and callbacks run outside
 * it.
 */
#include "common/NxCloudInitializer.h"

#include <exception>
#include <utility>

#include "runtime/Log.h"
#include "runtime/services/AppAnalytics.h"

namespace NxSdk {

std::mutex NxCloudInitializer::lock_;
std::vector<NxCloudInitializer::Method> NxCloudInitializer::initializedMethods_;
NxDependencyStatus NxCloudInitializer::dependencyStatus_ = NxDependencyStatus::Unavailable;
bool NxCloudInitializer::initialized_ = false;
bool NxCloudInitializer::checking_ = false;
// Marks which check an answer belongs to; Reset raises it.
std::uint64_t NxCloudInitializer::generation_ = 0;

namespace {

// Callbacks may run on the SDK's worker thread, where an escaping exception ends the process.
void Deliver(const NxCloudInitializer::Method& method, NxDependencyStatus status) {
    if (!method) return;
    try {
        method(status);
    } catch (const std::exception& e) {
        vx::LogError("analytics", std::string("a dependency-check callback threw: ") + e.what());
    } catch (...) {
        vx::LogError("analytics", "a dependency-check callback threw");
    }
}

}  // namespace

void NxCloudInitializer::Initialize(vx::AppAnalytics& sdk, Method method) {
    std::uint64_t generation = 0;
    {
        std::unique_lock guard(lock_);
        if (initialized_) {
            NxDependencyStatus status = dependencyStatus_;
            // Released first, because the callback may call back into this class and the mutex is
            // not recursive.
            guard.unlock();
            Deliver(method, status);
            return;
        }
        initializedMethods_.push_back(std::move(method));
        // Only the first caller starts the check; the others just wait in the queue.
        if (checking_) return;
        checking_ = true;
        generation = generation_;
    }
    // Started outside the lock: an SDK that answers at once re-enters Complete on this thread.
    try {
        sdk.CheckDependencies([generation](bool available) {
            Complete(generation, available ? NxDependencyStatus::Available : NxDependencyStatus::Unavailable);
        });
    } catch (const std::exception& e) {
        vx::LogError("analytics", std::string("the dependency check failed to start: ") + e.what());
        // If the SDK had already answered before throwing, Complete ignores this second result.
        Complete(generation, NxDependencyStatus::Unavailable);
    }
}

void NxCloudInitializer::Complete(std::uint64_t generation, NxDependencyStatus status) {
    std::vector<Method> waiting;
    {
        std::lock_guard guard(lock_);
        // Drops answers from before a Reset, such as generation 0 arriving when the current one is
        // 1, and repeated answers.
        if (generation != generation_ || initialized_) return;
        dependencyStatus_ = status;
        // Set for Unavailable too, so a failed check is final until Reset.
        initialized_ = true;
        checking_ = false;
        // Swapping empties the queue under the lock, so each callback is delivered once.
        waiting.swap(initializedMethods_);
    }
    for (const Method& method : waiting)
        Deliver(method, status);
}

bool NxCloudInitializer::Initialized() {
    std::lock_guard guard(lock_);
    return initialized_;
}

NxDependencyStatus NxCloudInitializer::DependencyStatus() {
    std::lock_guard guard(lock_);
    return dependencyStatus_;
}

std::size_t NxCloudInitializer::Waiting() {
    std::lock_guard guard(lock_);
    return initializedMethods_.size();
}

void NxCloudInitializer::Reset() {
    std::lock_guard guard(lock_);
    // Waiting callbacks are discarded without being called.
    initializedMethods_.clear();
    dependencyStatus_ = NxDependencyStatus::Unavailable;
    initialized_ = false;
    checking_ = false;
    ++generation_;
}

}  // namespace NxSdk
