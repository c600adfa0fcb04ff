/*
 * Funnels every LogEvent form into the one taking a parameter list, which alone checks the switch
 * and catches the SDK's exceptions. A new overload should delegate there too, or it would bypass
 * both.
 */
#include "common/NxAppAnalytics.h"

#include <exception>

#include "runtime/Log.h"

namespace NxSdk {

void NxAppAnalytics::LogEvent(const std::string& name) {
    LogEvent(name, vx::AnalyticsParams{});
}

void NxAppAnalytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
    // Builds a list of one pair; the value keeps its type, so numbers are not turned into text.
    LogEvent(name, vx::AnalyticsParams{{param, value}});
}

void NxAppAnalytics::LogEvent(const std::string& name, const std::string& param, std::int64_t value) {
    LogEvent(name, vx::AnalyticsParams{{param, value}});
}

void NxAppAnalytics::LogEvent(const std::string& name, const std::string& param, double value) {
    LogEvent(name, vx::AnalyticsParams{{param, value}});
}

void NxAppAnalytics::LogEvent(const std::string& name, const vx::AnalyticsParams& params) {
    if (!Enabled()) return;
    // Analytics never raises into the game.
    try {
        sdk_->LogEvent(name, params);
    } catch (const std::exception& e) {
        vx::LogWarning("analytics", std::string("the analytics SDK failed: ") + e.what());
    }
}

}  // namespace NxSdk
