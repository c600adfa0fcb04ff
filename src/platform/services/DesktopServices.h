#pragma once

// Desktop implementations of the platform services. Real where the desktop has the service
// (browser, clipboard, files in the data folder); the SDK services behave as their SDKs do when
// offline: simulated ads with their events, analytics appended to "analytics.jsonl", social
// sign-in unavailable unless a test account is configured.

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "runtime/DataFolder.h"
#include "runtime/services/PlatformServices.h"

namespace vx {

class SdlBrowser : public Browser {
public:
    bool OpenUrl(const std::string& url) override;
};

// Puts the text on the clipboard and tells the player through the toast hook.
class ClipboardShare : public ShareService {
public:
    explicit ClipboardShare(std::function<void(const std::string&)> toast = {}) : toast_(std::move(toast)) {}
    bool ShareText(const std::string& text) override;

private:
    std::function<void(const std::string&)> toast_;
};

class BrowserStoreReview : public StoreReview {
public:
    BrowserStoreReview(Browser& browser, std::string storeUrl)
        : browser_(browser), url_(std::move(storeUrl)) {}
    void RequestReview() override { browser_.OpenUrl(url_); }

private:
    Browser& browser_;
    std::string url_;
};

class NullVibrator : public Vibrator {
public:
    void Vibrate(std::chrono::milliseconds) override {}
    void Stop() override {}
};

// A random UUID (version 4) created once and kept in "device_id".
class FileDeviceIdentifier : public DeviceIdentifier {
public:
    static constexpr const char* FILE_NAME = "device_id";
    explicit FileDeviceIdentifier(const DataFolder& folder) : folder_(folder) {}
    std::string DeviceId() override;
    static std::string NewUuid();

private:
    const DataFolder& folder_;
    std::string cached_;
};

// The key in "credential.key" (raw 32 bytes, rights 0600), created on first use. A file of the
// wrong size is kept aside and replaced, so a broken key never decrypts garbage silently.
class FileCredentialStore : public CredentialStore {
public:
    static constexpr const char* FILE_NAME = "credential.key";
    explicit FileCredentialStore(const DataFolder& folder) : folder_(folder) {}
    std::optional<CredentialKey> Key() override;

private:
    const DataFolder& folder_;
    std::optional<CredentialKey> cached_;
};

// Keeps scheduled notifications in "notifications.json" and prints each one.
class FileNotificationCenter : public NotificationCenter {
public:
    static constexpr const char* FILE_NAME = "notifications.json";
    explicit FileNotificationCenter(const DataFolder& folder, std::optional<std::string> launchData = {});
    bool Schedule(const LocalNotification& notification) override;
    void CancelAll() override;
    std::vector<LocalNotification> Scheduled() const override { return scheduled_; }
    std::optional<std::string> LaunchData() const override { return launchData_; }

private:
    bool Save();
    const DataFolder& folder_;
    std::vector<LocalNotification> scheduled_;
    std::optional<std::string> launchData_;
};

// Simulated creatives: a load succeeds on the next Poll (unit ids starting "fail" fail), a shown
// full-screen ad opens at once and closes after `showFrames` polls, a rewarded one earns its
// reward just before it closes.
class OfflineAdvertising : public AdvertisingSdk {
public:
    explicit OfflineAdvertising(int showFrames = 3) : showFrames_(showFrames) {}
    void Initialize(std::function<void()> done) override;
    void SetListener(std::function<void(const AdEvent&)> listener) override {
        listener_ = std::move(listener);
    }
    void Load(AdFormat format, const std::string& unitId) override;
    bool IsLoaded(AdFormat format, const std::string& unitId) const override;
    bool Show(AdFormat format, const std::string& unitId) override;
    void Hide(const std::string& unitId) override;
    void Destroy(AdFormat format, const std::string& unitId) override;
    std::pair<int, int> BannerSize(const std::string& unitId) const override;
    void Poll() override;

private:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Unit {
        State state = State::Idle;
        int framesLeft = 0;
    };
    void Emit(AdEvent event) { queue_.push_back(std::move(event)); }

    int showFrames_;
    std::map<std::pair<AdFormat, std::string>, Unit> units_;
    std::deque<AdEvent> queue_;
    std::deque<std::function<void()>> pendingCalls_;
    std::function<void(const AdEvent&)> listener_;
};

// Appends one JSON object per event to "analytics.jsonl" in the data folder.
class OfflineAnalytics : public AppAnalytics, public WebAnalytics {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    explicit OfflineAnalytics(const DataFolder& folder) : folder_(folder) {}

    void CheckDependencies(std::function<void(bool)> done) override;
    void LogEvent(const std::string& name, const AnalyticsParams& params = {}) override;
    void SetPushTokenHandler(std::function<void(const std::string&)> handler) override;
    void SetDeepLinkHandler(std::function<void(const std::string&)> handler) override;
    void CreateShortLink(const std::string& longUrl,
                         std::function<void(std::optional<std::string>)> done) override;
    void Poll() override;

    void SetEnabled(bool enabled) override { webEnabled_ = enabled; }
    void StartSession() override;
    void EndSession() override;
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int64_t value) override;
    void SendScreen(const std::string& name) override;

private:
    void Append(const std::string& line);
    const DataFolder& folder_;
    bool webEnabled_ = true;
    std::deque<std::function<void()>> pending_;
};

// Not available unless constructed with a test account, as an SDK without its app configured.
class OfflineSocialSignIn : public SocialSignIn {
public:
    struct TestAccount {
        SocialProfile profile;
        std::string accessToken;
    };
    explicit OfflineSocialSignIn(std::optional<TestAccount> account = {}) : account_(std::move(account)) {}
    void Initialize(std::function<void()> done) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsAvailable() const override { return account_.has_value(); }
    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(const std::vector<std::string>& readPermissions,
                std::function<void(const SocialSignInResult&)> done) override;
    void SignOut() override { signedIn_ = false; }
    std::string AccessToken() const override { return signedIn_ ? account_->accessToken : std::string(); }
    void QueryProfile(std::function<void(std::optional<SocialProfile>)> done) override;
    void QueryAvatar(int size, std::function<void(std::optional<std::string>)> done) override;
    void Poll() override;

private:
    std::optional<TestAccount> account_;
    bool initialized_ = false;
    bool signedIn_ = false;
    std::deque<std::function<void()>> pending_;
};

}  // namespace vx
