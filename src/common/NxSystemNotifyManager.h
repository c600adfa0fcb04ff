#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/NxDateTime.h"

namespace vx {
class NotificationCenter;
}

namespace NxSdk {

// Local notifications on one channel, and the data of the notification that opened the app.
// One per run, made by the app and living across scenes (Instance() is the first one made).
// Making it registers the channel and clears every notification left from before; the texts it
// is given are translation keys (through NxCommon's translator; a key without one shows itself).
// Main thread only.
class NxSystemNotifyManager {
public:
    // Milliseconds since the epoch (UTC): the device's own clock, which the phone fires
    // notifications by (the server time of the player store would be wrong here).
    using WallClock = std::function<std::int64_t()>;

    static constexpr const char* SMALL_ICON = "icon_small_1";
    static constexpr const char* LARGE_ICON = "icon_large_1";
    static constexpr const char* CHANNEL_NAME = "Default Channel";
    static constexpr const char* CHANNEL_DESCRIPTION = "Generic notifications";
    static constexpr int CHANNEL_IMPORTANCE_HIGH = 4;
    // Fire times are kept within this many seconds from now.
    static constexpr double MAX_SECONDS_AHEAD = 10.0 * 366 * 86400;

    explicit NxSystemNotifyManager(vx::NotificationCenter& center, WallClock now = {},
                                   std::string androidChannelId = "nxsdk_channel_0");
    ~NxSystemNotifyManager();
    NxSystemNotifyManager(const NxSystemNotifyManager&) = delete;
    NxSystemNotifyManager& operator=(const NxSystemNotifyManager&) = delete;

    static NxSystemNotifyManager* Instance();

    // A notification in secondPush seconds from now with the translated title and text (info);
    // subTitle is translated but phones do not show it. `data` (when not empty) comes back from
    // GetLastRespondedData when the player opens the app with it. `index` names it: a second
    // notification with the same index replaces the first. False when the centre refused it.
    bool CreateNotification(int index, std::string_view title, std::string_view subTitle,
                            std::string_view info, std::string_view data, double secondPush);
    // Cancels every scheduled and shown notification; failures are ignored.
    void RemoveAllNotification();
    // The data of the notification the player tapped to open the app, if one did.
    std::optional<std::string> GetLastRespondedData() const;
    // Seconds since this manager started (the app's start).
    double GetSecondFromOpenApp() const;

    const std::string& AndroidChannelId() const { return androidChannelId_; }
    const std::string& IosKey() const { return iosKey_; }
    // Local date-time of the start.
    const NxDateTime& TimeStart() const { return dTimeStart_; }

private:
    std::int64_t NowMs() const;

    vx::NotificationCenter& center_;
    WallClock now_;
    std::string androidChannelId_;
    std::string iosKey_ = "nxsdk";
    std::int64_t startMs_ = 0;
    NxDateTime dTimeStart_;
};

}  // namespace NxSdk
