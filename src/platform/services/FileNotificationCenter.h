#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/DataFolder.h"
#include "runtime/services/NotificationCenter.h"

namespace vx {

// Keeps scheduled notifications in "notifications.json" and prints each one.
class FileNotificationCenter : public NotificationCenter {
public:
    static constexpr const char* FILE_NAME = "notifications.json";
    explicit FileNotificationCenter(const DataFolder& folder, std::optional<std::string> launchData = {});
    // Remembered for this run only: the desktop has no channels to register with.
    bool RegisterChannel(const NotificationChannel& channel) override;
    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    bool Schedule(const LocalNotification& notification) override;
    void CancelAll() override;
    std::vector<LocalNotification> Scheduled() const override { return scheduled_; }
    std::optional<std::string> LaunchData() const override { return launchData_; }

private:
    bool Save();
    const DataFolder& folder_;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> scheduled_;
    std::optional<std::string> launchData_;
};

}  // namespace vx
