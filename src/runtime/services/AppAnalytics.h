#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vx {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AppAnalytics {
public:
    virtual ~AppAnalytics() = default;
    // The SDK's readiness check; `done(true)` when it can be used.
    virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsParams& params = {}) = 0;
    virtual void SetPushTokenHandler(std::function<void(const std::string& token)> handler) = 0;
    virtual void SetDeepLinkHandler(std::function<void(const std::string& url)> handler) = 0;
    // A short link for `longUrl`, or nullopt when none can be made.
    virtual void CreateShortLink(const std::string& longUrl,
                                 std::function<void(std::optional<std::string>)> done) = 0;
    virtual void Poll() = 0;
};

}  // namespace vx
