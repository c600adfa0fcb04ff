#pragma once

// Calls an offline SDK stand-in queues for its next Poll(), as the real SDKs answer later.

#include <deque>
#include <exception>
#include <functional>
#include <string>

#include "runtime/Log.h"

namespace vx {

using ServiceCallQueue = std::deque<std::function<void()>>;

// Runs queued calls; calls queued by these calls wait for the next Poll. A throwing callback is
// logged, never passed on into the frame loop.
inline void RunQueued(ServiceCallQueue& queue) {
    ServiceCallQueue now;
    now.swap(queue);
    for (auto& call : now) {
        try {
            call();
        } catch (const std::exception& e) {
            LogError("services", std::string("a service callback threw: ") + e.what());
        }
    }
}

}  // namespace vx
