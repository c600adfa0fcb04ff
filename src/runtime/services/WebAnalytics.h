/*
 * Abstract interface for reporting sessions, screens and categorised events with an integer value
 * to web analytics, with a switch to turn reporting on or off.
 */
#pragma once

#include <cstdint>
#include <string>

namespace vx {

class WebAnalytics {
public:
    virtual ~WebAnalytics() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void StartSession() = 0;
    virtual void EndSession() = 0;
    virtual void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                           std::int64_t value) = 0;
    virtual void SendScreen(const std::string& name) = 0;
};

}  // namespace vx
