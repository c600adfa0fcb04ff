/*
 * Holds the scheduled notifications in memory and mirrors them to a JSON file: the constructor
 * loads the list, while Schedule and CancelAll change it and then rewrite the whole file through
 * Save. Scheduling prints a line to stdout and starts no timer. Channels and launch data are not
 * saved.
 */
#include "platform/services/FileNotificationCenter.h"

#include <cstdio>

#include "runtime/JsonRecord.h"
#include "runtime/Log.h"

namespace vx {

// The notification log's file format.
VX_JSON_RECORD(LocalNotification, id, title, text, data, channel, smallIcon, largeIcon, fireAtUnixSeconds,
               autoCancel)

FileNotificationCenter::FileNotificationCenter(const DataFolder& folder,
                                               std::optional<std::string> launchData)
    : folder_(folder), launchData_(std::move(launchData)) {
    auto read = folder_.Read(FILE_NAME);
    if (!read) return;
    auto list = ParseRecord<std::vector<LocalNotification>>(*read.data);
    if (list)
        scheduled_ = std::move(*list);
    else
        LogWarning("services", "notification log unreadable (" + list.error + "); starting empty");
}

bool FileNotificationCenter::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again replaces the earlier channel and moves it to the end of the list.
    std::erase_if(channels_, [&](const NotificationChannel& c) { return c.id == channel.id; });
    channels_.push_back(channel);
    return true;
}

bool FileNotificationCenter::Schedule(const LocalNotification& n) {
    // Scheduling a non-empty id again replaces the earlier entry; notifications with an empty id
    // pile up side by side.
    std::erase_if(scheduled_, [&](const LocalNotification& o) { return !n.id.empty() && o.id == n.id; });
    scheduled_.push_back(n);
    std::printf("[notification] at %lld on %s: %s - %s\n", static_cast<long long>(n.fireAtUnixSeconds),
                n.channel.c_str(), n.title.c_str(), n.text.c_str());
    std::fflush(stdout);
    // False means that the file was not written; the entry stays in scheduled_ all the same.
    return Save();
}

void FileNotificationCenter::CancelAll() {
    scheduled_.clear();
    std::printf("[notification] all cancelled\n");
    std::fflush(stdout);
    Save();
}

bool FileNotificationCenter::Save() {
    std::string error;
    if (folder_.Write(FILE_NAME, DumpJson(ToJson(scheduled_), 1), &error)) return true;
    LogWarning("services", "cannot save the notification log: " + error);
    return false;
}

}  // namespace vx
