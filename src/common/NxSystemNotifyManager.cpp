/*
 * Schedules local notifications through the notification centre and reports the data of the one
 * that launched the app. The constructor stores the start time, registers the channel and then
 * clears old notifications; CreateNotification later stamps that channel id on what it schedules.
 * The first live manager sits in a file-level pointer that Instance() returns. Exceptions from the
 * centre are caught here and become a log line, false or an empty result, so callers need no try
 * blocks around these calls.
 */
#include "common/NxSystemNotifyManager.h"

#include <chrono>
#include <cmath>
#include <exception>

#include "common/NxCommon.h"
#include "runtime/Log.h"
#include "runtime/services/NotificationCenter.h"

namespace NxSdk {
namespace {

constexpr std::string_view TAG = "notify";
NxSystemNotifyManager* instance = nullptr;

// Falls back to the key itself both when no translator is registered yet and when the lookup
// throws, so a notification still gets a text.
std::string Translate(std::string_view key) {
    const NxTranslator* translator = NxCommon::GetTranslator();
    if (translator == nullptr) return std::string(key);
    try {
        return translator->GetLanguageTranslation(key);
    } catch (const std::exception&) {
        return std::string(key);
    }
}

}  // namespace

NxSystemNotifyManager::NxSystemNotifyManager(vx::NotificationCenter& center, WallClock now,
                                             std::string androidChannelId)
    : center_(center), now_(std::move(now)), androidChannelId_(std::move(androidChannelId)) {
    if (instance == nullptr)
        instance = this;
    else
        vx::LogWarning(TAG, "a second notification manager was made; Instance() stays the first");
    // Taken before the date conversion because dTimeStart_ is derived from it and
    // GetSecondFromOpenApp measures from it.
    startMs_ = NowMs();
    try {
        dTimeStart_ = NxCommon::ConvertLongToDateTime(startMs_);
    } catch (const std::exception&) {
        dTimeStart_ = NxDateTime{};  // a clock outside years 1..9999
    }
    vx::NotificationChannel channel;
    channel.id = androidChannelId_;
    channel.name = CHANNEL_NAME;
    channel.description = CHANNEL_DESCRIPTION;
    channel.importance = CHANNEL_IMPORTANCE_HIGH;
    try {
        if (!center_.RegisterChannel(channel)) vx::LogWarning(TAG, "notification channel not registered");
    } catch (const std::exception& e) {
        vx::LogWarning(TAG, std::string("notification channel not registered: ") + e.what());
    }
    RemoveAllNotification();
}

NxSystemNotifyManager::~NxSystemNotifyManager() {
    // Only the registered manager clears the pointer; destroying a second one leaves Instance()
    // intact.
    if (instance == this) instance = nullptr;
}

NxSystemNotifyManager* NxSystemNotifyManager::Instance() {
    return instance;
}

std::int64_t NxSystemNotifyManager::NowMs() const {
    // An empty clock function means the system clock.
    if (now_) return now_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool NxSystemNotifyManager::CreateNotification(int index, std::string_view title, std::string_view subTitle,
                                               std::string_view info, std::string_view data,
                                               double secondPush) {
    // Timers that feed this may be negative (already due) or garbage: due now at the earliest.
    if (!(secondPush > 0)) secondPush = 0;
    // The cap also catches infinity, which llround below could not convert.
    if (secondPush > MAX_SECONDS_AHEAD) secondPush = MAX_SECONDS_AHEAD;

    vx::LocalNotification n;
    // The id depends on the index alone, so index 3 is "notify_3" every time.
    n.id = "notify_" + std::to_string(index);
    n.title = Translate(title);
    [[maybe_unused]] std::string sub = Translate(subTitle);  // phones show no subtitle
    n.text = Translate(info);
    n.data = std::string(data);
    n.channel = androidChannelId_;
    n.smallIcon = SMALL_ICON;
    n.largeIcon = LARGE_ICON;
    // The current time drops its milliseconds while the delay is rounded: at 10999 ms with a delay
    // of 2.5 the result is 10 + 3 = 13.
    n.fireAtUnixSeconds = NowMs() / 1000 + static_cast<std::int64_t>(std::llround(secondPush));
    n.autoCancel = true;
    try {
        if (center_.Schedule(n)) return true;
        vx::LogWarning(TAG, "notification " + n.id + " was not scheduled");
    } catch (const std::exception& e) {
        vx::LogWarning(TAG, "notification " + n.id + " was not scheduled: " + e.what());
    }
    return false;
}

void NxSystemNotifyManager::RemoveAllNotification() {
    try {
        center_.CancelAll();
    } catch (const std::exception& e) {
        vx::LogWarning(TAG, std::string("cancelling notifications failed: ") + e.what());
    }
}

std::optional<std::string> NxSystemNotifyManager::GetLastRespondedData() const {
    try {
        std::optional<std::string> data = center_.LaunchData();
        // Empty data counts as no data, so a returned value has content.
        if (data && data->empty()) return std::nullopt;
        return data;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

double NxSystemNotifyManager::GetSecondFromOpenApp() const {
    // Subtracts as integers first, then divides by 1000.0 to keep the fraction: 1500 ms gives 1.5.
    return static_cast<double>(NowMs() - startMs_) / 1000.0;
}

}  // namespace NxSdk
