#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/services/ServiceCallQueue.h"
#include "runtime/DataFolder.h"
#include "runtime/services/AppAnalytics.h"
#include "runtime/services/WebAnalytics.h"

namespace vx {

// Appends one JSON object per event to "analytics.jsonl" in the data folder. A link the app was
// started with (--link) reaches the deep-link handler once, on the first Poll after it is set,
// as a real SDK hands over the link that opened the app.
class OfflineAnalytics : public AppAnalytics, public WebAnalytics {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    explicit OfflineAnalytics(const DataFolder& folder, std::optional<std::string> launchLink = {})
        : folder_(folder), launchLink_(std::move(launchLink)) {}

    void CheckDependencies(std::function<void(bool)> done) override;
    void LogEvent(const std::string& name, const AnalyticsParams& params = {}) override;
    void SetPushTokenHandler(std::function<void(const std::string&)> handler) override;
    void SetDeepLinkHandler(std::function<void(const std::string&)> handler) override;
    void CreateShortLink(const std::string& longUrl,
                         std::function<void(std::optional<std::string>)> done) override;
    void Poll() override;

    void SetEnabled(bool enabled) override { webEnabled_ = enabled; }
    void StartSession() override;
    void EndSession() override;
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int64_t value) override;
    void SendScreen(const std::string& name) override;

private:
    void Append(const std::string& line);
    const DataFolder& folder_;
    bool webEnabled_ = true;
    std::optional<std::string> launchLink_;
    std::function<void(const std::string&)> linkHandler_;
    ServiceCallQueue pending_;
};

}  // namespace vx
