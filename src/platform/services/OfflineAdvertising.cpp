/*
 * Answers ad requests without a network: Load and a rewarded Show put failure events in queue_,
 * and Poll hands them to the listener. The listener is not called from inside a request, so a
 * caller learns the outcome only if Poll keeps running.
 */
#include "platform/services/OfflineAdvertising.h"

#include <exception>

#include "runtime/Log.h"

namespace vx {

void OfflineAdvertising::Initialize(std::function<void()> done) {
    if (done) pendingCalls_.push_back(std::move(done));
}

void OfflineAdvertising::Emit(AdFormat format, const std::string& unitId, AdEventKind kind,
                              std::string message) {
    AdEvent e;
    e.format = format;
    e.unitId = unitId;
    e.kind = kind;
    e.message = std::move(message);
    queue_.push_back(std::move(e));
}

void OfflineAdvertising::Load(AdFormat format, const std::string& unitId) {
    Emit(format, unitId, AdEventKind::FailedToLoad, NO_FILL);
}

bool OfflineAdvertising::Show(AdFormat format, const std::string& unitId) {
    if (format == AdFormat::Rewarded) Emit(format, unitId, AdEventKind::FailedToShow, "ad not loaded");
    return false;
}

void OfflineAdvertising::Poll() {
    RunQueued(pendingCalls_);
    std::deque<AdEvent> events;
    // Events that the listener causes land in the emptied queue_ and wait for the next Poll, so a
    // listener that reloads on each failure cannot keep this loop going forever.
    events.swap(queue_);
    for (const auto& e : events) {
        if (!listener_) break;
        try {
            listener_(e);
        } catch (const std::exception& ex) {
            LogError("services", std::string("an ad listener threw: ") + ex.what());
        }
    }
}

}  // namespace vx
