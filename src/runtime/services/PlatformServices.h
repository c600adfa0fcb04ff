#pragma once

// The phone services the game uses, as interfaces. Desktop implementations live in
// src/platform/services; recording doubles for tests in services/testing/FakeServices.h.
// Everything is called on the main thread, and callbacks arrive on it (SDK-style services queue
// their events and deliver them from Poll(), which the app runs as a frame service).

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vx {

// True for http:// and https:// addresses, the only ones handed to a browser or a store.
inline bool IsWebUrl(std::string_view url) {
    auto lower = [](std::string_view s, std::string_view prefix) {
        if (s.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = s[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return (lower(url, "http://") && url.size() > 7) || (lower(url, "https://") && url.size() > 8);
}

class Browser {
public:
    virtual ~Browser() = default;
    // Opens a web address in the system browser; anything but http(s) is refused.
    virtual bool OpenUrl(const std::string& url) = 0;
};

class ShareService {
public:
    virtual ~ShareService() = default;
    virtual bool ShareText(const std::string& text) = 0;
};

class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void RequestReview() = 0;
};

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(std::chrono::milliseconds duration) = 0;
    virtual void Stop() = 0;
};

class DeviceIdentifier {
public:
    virtual ~DeviceIdentifier() = default;
    // Stable for this installation; empty only when it can be neither read nor created.
    virtual std::string DeviceId() = 0;
};

using CredentialKey = std::array<std::uint8_t, 32>;

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The 256-bit key protecting remembered secrets, created on first use; nullopt when the store
    // cannot provide one (callers then remember nothing).
    virtual std::optional<CredentialKey> Key() = 0;
};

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

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdEventKind { Loaded, FailedToLoad, FailedToShow, Opening, Closed, EarnedReward };

struct AdEvent {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    AdEventKind kind = AdEventKind::Loaded;
    std::string message;  // failures
    std::string rewardType;
    double rewardAmount = 0;
};

class AdvertisingSdk {
public:
    virtual ~AdvertisingSdk() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void SetListener(std::function<void(const AdEvent&)> listener) = 0;
    virtual void Load(AdFormat format, const std::string& unitId) = 0;
    virtual bool IsLoaded(AdFormat format, const std::string& unitId) const = 0;
    // Starts showing a loaded unit; false (and a FailedToShow event for rewarded) when not loaded.
    virtual bool Show(AdFormat format, const std::string& unitId) = 0;
    virtual void Hide(const std::string& unitId) = 0;  // banners
    virtual void Destroy(AdFormat format, const std::string& unitId) = 0;
    // Pixel size of a loaded banner; {0, 0} otherwise.
    virtual std::pair<int, int> BannerSize(const std::string& unitId) const = 0;
    // Delivers queued events (and ends simulated full-screen ads).
    virtual void Poll() = 0;
};

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AppAnalytics {
public:
    virtual ~AppAnalytics() = default;
    // The SDK's readiness check; `done(true)` when it can be used.
    virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsParams& params = {}) = 0;
    virtual void SetPushTokenHandler(std::function<void(const std::string& token)> handler) = 0;
    virtual void SetDeepLinkHandler(std::function<void(const std::string& url)> handler) = 0;
    // A short link for `longUrl`, or nullopt when none can be made.
    virtual void CreateShortLink(const std::string& longUrl,
                                 std::function<void(std::optional<std::string>)> done) = 0;
    virtual void Poll() = 0;
};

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

struct SocialSignInResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

struct SocialProfile {
    std::string id;
    std::string name;
    std::string email;
};

class SocialSignIn {
public:
    virtual ~SocialSignIn() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsAvailable() const = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignIn(const std::vector<std::string>& readPermissions,
                        std::function<void(const SocialSignInResult&)> done) = 0;
    virtual void SignOut() = 0;
    virtual std::string AccessToken() const = 0;  // empty when signed out
    virtual void QueryProfile(std::function<void(std::optional<SocialProfile>)> done) = 0;
    // Encoded picture bytes (PNG/JPEG) of the avatar at about `size` pixels.
    virtual void QueryAvatar(int size, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void Poll() = 0;
};

}  // namespace vx
