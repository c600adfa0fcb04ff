#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/ATrackingLog.h"

namespace vx {
class DataFolder;
class WebAnalytics;
}  // namespace vx

namespace NxSdk {

class NxAppAnalytics;

// One parameter value of TrackMultiParam; std::monostate stands for a missing value, which
// drops the whole event.
using NxTrackValue = std::variant<std::monostate, std::string, double, float, int>;
using NxTrackParams = std::vector<std::pair<std::string, NxTrackValue>>;

// The game's single door to usage analytics. Every event goes to the app-analytics SDK (through
// the NxAppAnalytics switch: dropped until the SDK is ready) and to the web-hit sender; first-time
// and counted events are filtered through the tracking log, kept in the file "NX_TRACK_LOG" so
// that they are reported once per installation.
//
// Static, like the rest of the kit: Attach wires the back ends at start-up (tests attach
// doubles), Init loads the log, SaveTrackLog stores it (the lifecycle calls it on pause and
// quit). Main thread only. Nothing here ever raises to the caller, and a missing back end just
// drops what would have gone to it.
class NxAnalytics {
public:
    NxAnalytics() = delete;

    static constexpr const char* TRACK_LOG_FILE = "NX_TRACK_LOG";
    static constexpr int MAX_SCREEN_VIEWS = 200;

    struct Backends {
        NxAppAnalytics* app = nullptr;           // not owned
        vx::WebAnalytics* web = nullptr;         // not owned
        const vx::DataFolder* folder = nullptr;  // where the log lives; none: nothing is kept
        std::string loginPlatform;               // "android-store" / "android-website"
        std::string appVersion;
    };
    // Replaces the back ends (their objects must outlive the attachment); Detach drops them.
    static void Attach(Backends backends);
    static void Detach();

    // Loads the log: a missing, empty or unreadable file gives an empty log. Resets the run's
    // screen-view count.
    static void Init();
    // Writes the log atomically; a failure is logged and otherwise ignored.
    static void SaveTrackLog();

    static void TrackNoParam(std::string_view eventName, std::string_view eventCategory);
    static void TrackStringParam(std::string_view eventName, std::string_view pramName,
                                 std::string_view paramValue);
    static void TrackIntParam(std::string_view eventName, std::string_view pramName, int paramValue);
    static void TrackFloatParam(std::string_view eventName, std::string_view pramName, float paramValue);
    // App analytics only; nothing at all when one value is missing.
    static void TrackMultiParam(std::string_view eventName, const NxTrackParams& param);

    // TrackNoParam(firstKey, "first") the first time the key is seen on this installation.
    static void TrackFirst(std::string_view firstKey);
    // While the key's count is below max: count it and send trackKey + "_" + count ("count").
    static void TrackCount(std::string_view trackKey, int max);
    // The same, but sent only when count / divisible (integer division) is 0. A divisor below 1
    // counts and sends nothing.
    static void TrackCount(std::string_view trackKey, int max, int divisible);

    static void TrackSignIn(std::string_view signinType);
    static void TrackSignUp(std::string_view signinType);
    static void TrackVersionRunning();
    static void TrackPlatformRunning();
    static void TrackGameLobby(int gameType, std::string_view userId);

    // A screen hit; at most MAX_SCREEN_VIEWS per run, the last one named "MainGame200".
    static void TrackScreenView(std::string_view sceenName);
    // A screen hit "game-start" / "game-end" opening or closing a visit.
    static void TrackSession(bool isStart);

    // The loaded log and this run's screen views (for tools and tests).
    static const ATrackingLog& TrackLog();
    static int TrackScreenCount();

private:
    // The key's new count, or -1 when it already reached max (nothing is counted then).
    static int AllowTrackCount(std::string_view key, int max);
};

}  // namespace NxSdk
