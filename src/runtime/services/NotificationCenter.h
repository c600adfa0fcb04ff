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

// A channel notifications are posted on (phones group and rank them by channel).
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // 0 (none) .. 4 (high)
};

class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;
    // Registering a channel again updates it. A system without channels accepts and ignores it.
    virtual bool RegisterChannel(const NotificationChannel& channel) {
        (void)channel;
        return true;
    }
    virtual bool Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAll() = 0;
    virtual std::vector<LocalNotification> Scheduled() const = 0;
    // The payload of the notification that opened the app, if one did.
    virtual std::optional<std::string> LaunchData() const = 0;
};

}  // namespace vx
