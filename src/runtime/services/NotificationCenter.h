#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct LocalNotification {
    std::string id;  // the caller's name for it ("free_gold", "daily_1")
    std::string title;
    std::string text;
    std::string data;  // payload handed back when the notification opens the app
    std::string channel = "nxsdk_channel_0";
    std::string smallIcon = "icon_small_1";
    std::string largeIcon = "icon_large_1";
    std::int64_t fireAtUnixSeconds = 0;
    bool autoCancel = true;
};

class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;
    virtual bool Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAll() = 0;
    virtual std::vector<LocalNotification> Scheduled() const = 0;
    // The payload of the notification that opened the app, if one did.
    virtual std::optional<std::string> LaunchData() const = 0;
};

}  // namespace vx
