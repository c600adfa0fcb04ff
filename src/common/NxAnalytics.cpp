/*
 * Turns the game's tracking calls into app-analytics events and web hits. The simple Track methods
 * feed both, each through its own guard (App and Web), while first-time and counted events first
 * consult the log held in the shared state and then go out through TrackNoParam. Attach has to
 * come before Init, because Init reads the log from the attached folder. Log changes stay in
 * memory until SaveTrackLog writes them.
 */
#include "common/NxAnalytics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <type_traits>

#include "common/NxAppAnalytics.h"
#include "common/NxTrackCode.h"
#include "runtime/DataFolder.h"
#include "runtime/Log.h"
#include "runtime/services/WebAnalytics.h"

namespace NxSdk {
namespace {

constexpr std::string_view TAG = "analytics";
constexpr std::size_t TRACK_LOG_LIMIT = 1024 * 1024;

struct AnalyticsState {
    NxAnalytics::Backends backends;
    ATrackingLog trackLog;  // _trackLog
    int trackScreenCount = 0;
};

// A function-local static is built on first use, so it is ready whatever the order in which other
// static objects start.
AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// Folds "no back end" and "switched off" into one null result, so callers need a single test.
NxAppAnalytics* App() {
    NxAppAnalytics* app = State().backends.app;
    return app != nullptr && app->Enabled() ? app : nullptr;
}

// The web-hit sender is a platform service too: whatever it throws stays here.
template <class Send>
void Web(Send&& send) {
    vx::WebAnalytics* web = State().backends.web;
    if (web == nullptr) return;
    try {
        send(*web);
    } catch (const std::exception& e) {
        vx::LogWarning(TAG, std::string("web hit failed: ") + e.what());
    }
}

std::string Str(std::string_view s) {
    return std::string(s);
}

}  // namespace

// Swaps the back ends only; the log and the screen count in memory stay as they are until Init.
void NxAnalytics::Attach(Backends backends) {
    State().backends = std::move(backends);
}

void NxAnalytics::Detach() {
    State().backends = Backends{};
}

void NxAnalytics::Init() {
    AnalyticsState& s = State();
    // Cleared before anything can fail, so each early return below leaves an empty log and a zero
    // screen count.
    s.trackLog = ATrackingLog{};
    s.trackScreenCount = 0;
    const vx::DataFolder* folder = s.backends.folder;
    if (folder == nullptr) return;
    vx::FileReadResult read = folder->Read(TRACK_LOG_FILE, TRACK_LOG_LIMIT);
    if (!read) {
        // A missing file is normal, as on a first run, and is not worth a warning.
        if (!read.missing)
            vx::LogWarning(TAG, "tracking log unreadable (" + read.error + "); starting empty");
        return;
    }
    if (read.data->empty()) return;
    auto parsed = vx::ParseRecord<ATrackingLog>(*read.data);
    if (!parsed) {
        vx::LogWarning(TAG, "tracking log corrupt (" + parsed.error + "); starting empty");
        return;
    }
    // A negative count would send events numbered below 1 and lift the limit: the log is damaged.
    for (const ATrackingLogCount& c : parsed->countTracks) {
        if (c.count < 0) {
            vx::LogWarning(TAG, "tracking log holds a negative count; starting empty");
            return;
        }
    }
    // Taken over only after every count has passed, so a damaged file is never half loaded.
    s.trackLog = std::move(*parsed);
}

void NxAnalytics::SaveTrackLog() {
    const vx::DataFolder* folder = State().backends.folder;
    if (folder == nullptr) return;
    std::string error;
    if (!folder->Write(TRACK_LOG_FILE, vx::WriteRecord(State().trackLog), &error))
        vx::LogWarning(TAG, "tracking log not saved: " + error);
}

void NxAnalytics::TrackNoParam(std::string_view eventName, std::string_view eventCategory) {
    if (NxAppAnalytics* app = App()) app->LogEvent(Str(eventName));
    // Only the web hit carries the category; the app event is the bare name.
    Web([&](vx::WebAnalytics& w) { w.SendEvent(Str(eventCategory), Str(eventName), "", -1); });
}

void NxAnalytics::TrackStringParam(std::string_view eventName, std::string_view pramName,
                                   std::string_view paramValue) {
    if (NxAppAnalytics* app = App()) app->LogEvent(Str(eventName), Str(pramName), Str(paramValue));
    // Here the event name takes the category's place in the hit, the parameter name the event's,
    // and the value goes in as text.
    Web([&](vx::WebAnalytics& w) { w.SendEvent(Str(eventName), Str(pramName), Str(paramValue), -1); });
}

void NxAnalytics::TrackIntParam(std::string_view eventName, std::string_view pramName, int paramValue) {
    if (NxAppAnalytics* app = App()) app->LogEvent(Str(eventName), Str(pramName), std::int64_t{paramValue});
    Web([&](vx::WebAnalytics& w) {
        // Unlike the string form, numeric hits share one category, which leaves the last argument
        // free for the number itself.
        w.SendEvent(Str(NxTrackCode::CATEGORY_NUMBERPARAM), Str(eventName), Str(pramName), paramValue);
    });
}

void NxAnalytics::TrackFloatParam(std::string_view eventName, std::string_view pramName, float paramValue) {
    if (NxAppAnalytics* app = App()) app->LogEvent(Str(eventName), Str(pramName), double{paramValue});
    // The hit carries the value cut to an integer; one that has none (NaN, infinite, beyond 64
    // bits) cannot be sent, and a failed web hit is ignored.
    double cut = std::trunc(double{paramValue});
    // Truncation goes towards zero: 3.9 becomes 3 and -3.9 becomes -3. The bounds lie just inside
    // the 64-bit range of about 9.22e18, since casting a double beyond it is undefined. The app
    // event above has already gone out with the full value.
    if (!std::isfinite(cut) || cut < -9.2e18 || cut > 9.2e18) return;
    Web([&](vx::WebAnalytics& w) {
        w.SendEvent(Str(NxTrackCode::CATEGORY_NUMBERPARAM), Str(eventName), Str(pramName),
                    static_cast<std::int64_t>(cut));
    });
}

void NxAnalytics::TrackMultiParam(std::string_view eventName, const NxTrackParams& param) {
    NxAppAnalytics* app = App();
    if (app == nullptr) return;
    vx::AnalyticsParams params;
    params.reserve(param.size());
    for (const auto& [key, value] : param) {
        // Reduces the variant to the types the SDK call takes: int widens to 64 bits, float and
        // double both become double, and a missing value becomes nullopt.
        std::optional<vx::AnalyticsValue> v = std::visit(
            [](const auto& x) -> std::optional<vx::AnalyticsValue> {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return std::nullopt;
                else if constexpr (std::is_same_v<T, std::string>)
                    return vx::AnalyticsValue(x);
                else if constexpr (std::is_same_v<T, int>)
                    return vx::AnalyticsValue(std::int64_t{x});
                else
                    return vx::AnalyticsValue(double{x});
            },
            value);
        if (!v) return;  // one missing value drops the whole event
        params.emplace_back(key, std::move(*v));
    }
    app->LogEvent(Str(eventName), params);
}

void NxAnalytics::TrackFirst(std::string_view firstKey) {
    auto& first = State().trackLog.firstTracks;
    if (std::find(first.begin(), first.end(), firstKey) != first.end()) return;
    // Recorded before sending and whether or not a back end takes the event, so a key first seen
    // while app analytics is off is not repeated later.
    first.emplace_back(firstKey);
    TrackNoParam(firstKey, NxTrackCode::CATEGORY_FIRST);
}

// Finds or creates the key's entry and raises it while it is below max. With max 3, successive
// calls return 1, 2, 3 and then -1. A new key is stored with count 0 even if max allows nothing.
int NxAnalytics::AllowTrackCount(std::string_view key, int max) {
    auto& counts = State().trackLog.countTracks;
    auto it =
        std::find_if(counts.begin(), counts.end(), [&](const ATrackingLogCount& c) { return c.key == key; });
    if (it == counts.end()) {
        counts.push_back(ATrackingLogCount{std::string(key), 0});
        // push_back may move the elements, so the iterator has to be taken afresh.
        it = counts.end() - 1;
    }
    if (it->count >= max) return -1;
    return ++it->count;
}

void NxAnalytics::TrackCount(std::string_view trackKey, int max) {
    int count = AllowTrackCount(trackKey, max);
    if (count < 0) return;
    // The running number is part of the event name: key "win" with max 2 sends "win_1", "win_2"
    // and then nothing more.
    TrackNoParam(Str(trackKey) + "_" + std::to_string(count), NxTrackCode::CATEGORY_COUNT);
}

void NxAnalytics::TrackCount(std::string_view trackKey, int max, int divisible) {
    int count = AllowTrackCount(trackKey, max);
    if (count < 0) return;
    // Zero would make the division below undefined. The count taken above stays, so such a call
    // still uses up one of the max.
    if (divisible < 1) {
        vx::LogWarning(TAG, "counted event '" + Str(trackKey) + "' has no usable divisor; not sent");
        return;
    }
    if (count / divisible != 0) return;
    TrackNoParam(Str(trackKey) + "_" + std::to_string(count), NxTrackCode::CATEGORY_COUNT);
}

void NxAnalytics::TrackSignIn(std::string_view signinType) {
    TrackStringParam(NxTrackCode::SIGNIN, State().backends.loginPlatform, signinType);
}

void NxAnalytics::TrackSignUp(std::string_view signinType) {
    TrackStringParam(NxTrackCode::SIGNUP, State().backends.loginPlatform, signinType);
}

void NxAnalytics::TrackVersionRunning() {
    const Backends& b = State().backends;
    // Goes through TrackMultiParam, so it reaches app analytics only; TrackPlatformRunning sends
    // the same two values to the web as well.
    TrackMultiParam(NxTrackCode::VERSION, {{Str(NxTrackCode::PARAM_PLATFORM), b.loginPlatform},
                                           {Str(NxTrackCode::PARAM_VERSION), b.appVersion}});
}

void NxAnalytics::TrackPlatformRunning() {
    const Backends& b = State().backends;
    // The platform serves as the parameter's name and the version as its value.
    TrackStringParam(NxTrackCode::PLATFORM_RUNNING, b.loginPlatform, b.appVersion);
}

void NxAnalytics::TrackGameLobby(int gameType, std::string_view userId) {
    TrackMultiParam(NxTrackCode::GAME_LOBBY, {{Str(NxTrackCode::PARAM_GAMETYPE), gameType},
                                              {Str(NxTrackCode::PARAM_USERID), Str(userId)}});
}

void NxAnalytics::TrackScreenView(std::string_view sceenName) {
    int& count = State().trackScreenCount;
    // Views 1 to 199 keep their own names, the 200th is sent under the capped name, and later ones
    // are dropped. The count rises even without a web back end.
    if (count >= MAX_SCREEN_VIEWS) return;
    ++count;
    std::string name = count == MAX_SCREEN_VIEWS ? Str(NxTrackCode::SCREEN_CAPPED) : Str(sceenName);
    Web([&](vx::WebAnalytics& w) { w.SendScreen(name); });
}

void NxAnalytics::TrackSession(bool isStart) {
    Web([&](vx::WebAnalytics& w) {
        // The session opens before its first screen hit and closes after its last, so both hits
        // fall inside it.
        if (isStart) {
            w.StartSession();
            w.SendScreen(Str(NxTrackCode::SESSION_START));
        } else {
            w.SendScreen(Str(NxTrackCode::SESSION_END));
            w.EndSession();
        }
    });
}

const ATrackingLog& NxAnalytics::TrackLog() {
    return State().trackLog;
}

int NxAnalytics::TrackScreenCount() {
    return State().trackScreenCount;
}

}  // namespace NxSdk
