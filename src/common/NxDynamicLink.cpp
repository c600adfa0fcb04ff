/*
 * Asks the analytics SDK for a short link and files the answer in the shared result, with a
 * request number to tell answers apart.
 */
#include "common/NxDynamicLink.h"

#include <exception>
#include <optional>

#include "runtime/Log.h"
#include "runtime/services/AppAnalytics.h"

namespace NxSdk {

void NxDynamicLink::CreateShortLink(const std::string& longUrl) {
    result_.clear();
    std::uint64_t request = ++request_;
    if (sdk_ == nullptr) {
        result_ = FAILED;
        return;
    }
    try {
        sdk_->CreateShortLink(longUrl,
                              [this, request, alive = life_.Watch()](std::optional<std::string> link) {
                                  // Alive is tested first because request_ belongs to this object,
                                  // which may be gone when the answer arrives.
                                  if (!alive.Alive() || request != request_) return;
                                  result_ = link && !link->empty() ? *link : std::string(FAILED);
                              });
    } catch (const std::exception& e) {
        vx::LogWarning("analytics", std::string("no short link: ") + e.what());
        if (request == request_) result_ = FAILED;
    }
}

}  // namespace NxSdk
