#pragma once

#include <cstdint>
#include <string>

#include "runtime/services/AppAnalytics.h"

namespace NxSdk {

// The app-analytics side of NxAnalytics: the platform SDK behind one switch. Every call does
// nothing until `isInitialized` is set (the SDK's dependency check succeeded), and nothing
// without an SDK. Main thread only. Does not own the SDK.
class NxAppAnalytics {
public:
    explicit NxAppAnalytics(vx::AppAnalytics* sdk = nullptr) : sdk_(sdk) {}

    bool isInitialized = false;

    bool Enabled() const { return isInitialized && sdk_ != nullptr; }
    vx::AppAnalytics* Sdk() const { return sdk_; }

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& param, const std::string& value);
    void LogEvent(const std::string& name, const std::string& param, std::int64_t value);
    void LogEvent(const std::string& name, const std::string& param, double value);
    void LogEvent(const std::string& name, const vx::AnalyticsParams& params);

private:
    vx::AppAnalytics* sdk_;
};

}  // namespace NxSdk
