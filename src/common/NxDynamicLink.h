#pragma once

#include <cstdint>
#include <string>

#include "runtime/Lifetime.h"

namespace vx {
class AppAnalytics;
}

namespace NxSdk {

// The short-link maker of the share prompt. One shared result: "" while a request is pending,
// the short link once made, "null" when it could not be made. A new request empties it first;
// an answer to an older request is ignored. Main thread only; answers arrive from the SDK's
// Poll and are dropped once this object is gone.
class NxDynamicLink {
public:
    static constexpr const char* FAILED = "null";

    explicit NxDynamicLink(vx::AppAnalytics* sdk = nullptr) : sdk_(sdk) {}
    NxDynamicLink(const NxDynamicLink&) = delete;
    NxDynamicLink& operator=(const NxDynamicLink&) = delete;

    void CreateShortLink(const std::string& longUrl);
    const std::string& Result() const { return result_; }

private:
    vx::AppAnalytics* sdk_;
    std::string result_;
    std::uint64_t request_ = 0;
    vx::Lifetime life_;
};

}  // namespace NxSdk
