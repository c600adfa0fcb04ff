#pragma once

// Recording doubles of the platform services for tests of any module: they remember every call
// and answer what the test sets. Callbacks run when the test calls Poll(), as real SDKs deliver
// them later.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

#include "runtime/services/PlatformServices.h"

namespace vx::testing {

// Applies the same address check as the interface demands, so a refused address returns false and
// leaves no entry in opened.
struct FakeBrowser : Browser {
    std::vector<std::string> opened;
    bool OpenUrl(const std::string& url) override {
        if (!IsWebUrl(url)) return false;
        opened.push_back(url);
        return true;
    }
};

struct FakeShare : ShareService {
    std::vector<ShareRequest> shared;
    ShareResult answer = ShareResult::SHARED;
    std::deque<std::function<void()>> pending;
    void Share(const ShareRequest& request, std::function<void(ShareResult)> done) override {
        shared.push_back(request);
        // Captures this rather than the answer, so a test can still change answer between Share
        // and Poll. The fake must therefore stay in place while callbacks are pending.
        pending.push_back([this, done] {
            if (done) done(answer);
        });
    }
    void Poll() { RunAll(pending); }
    static void RunAll(std::deque<std::function<void()>>& queue) {
        std::deque<std::function<void()>> now;
        // Swapping the queue out first lets a callback queue another request without disturbing
        // this loop; the new one waits for the next Poll.
        now.swap(queue);
        for (auto& f : now)
            f();
    }
};

struct FakeStoreReview : StoreReview {
    int infoRequests = 0;
    int launches = 0;
    bool infoReady = true;  // the store hands a ticket
    // False by default, so a test of a successful launch has to set it.
    bool launchOk = false;  // the review flow runs
    std::deque<std::function<void()>> pending;
    void RequestReviewInfo(std::function<void(std::optional<ReviewInfo>, const std::string&)> done) override {
        ++infoRequests;
        pending.push_back([this, done] {
            if (!done) return;
            // Chosen at Poll time: the fixed ticket with an empty error, or nullopt with an error
            // text.
            if (infoReady)
                done(ReviewInfo{"ticket"}, "");
            else
                done(std::nullopt, "no review");
        });
    }
    // The ticket is ignored, so a launch is counted and answered even if no review info was
    // requested before.
    void LaunchReview(const ReviewInfo&, std::function<void(bool, const std::string&)> done) override {
        ++launches;
        pending.push_back([this, done] {
            if (done) done(launchOk, launchOk ? "" : "cannot launch");
        });
    }
    void Poll() { FakeShare::RunAll(pending); }
};

struct FakeVibrator : Vibrator {
    std::vector<std::chrono::milliseconds> vibrations;
    int stops = 0;
    void Vibrate(std::chrono::milliseconds d) override { vibrations.push_back(d); }
    void Stop() override { ++stops; }
};

struct FakeDeviceIdentifier : DeviceIdentifier {
    std::string id = "00000000-0000-4000-8000-000000000001";
    std::string DeviceId() override { return id; }
};

struct FakeCredentialStore : CredentialStore {
    // The bytes after the first three are zero. Set it to nullopt to play a store that cannot
    // provide a key.
    std::optional<CredentialKey> key = CredentialKey{1, 2, 3};
    std::optional<CredentialKey> Key() override { return key; }
};

struct FakeNotificationCenter : NotificationCenter {
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;
    std::optional<std::string> launchData;
    int cancelAlls = 0;
    bool RegisterChannel(const NotificationChannel& c) override {
        // Each registration is kept, so registering one id twice leaves two entries here instead
        // of an updated one.
        channels.push_back(c);
        return true;
    }
    bool Schedule(const LocalNotification& n) override {
        scheduled.push_back(n);
        return true;
    }
    void CancelAll() override {
        // Only the pending list is emptied; the registered channels stay, and cancelAlls still
        // shows that a cancel took place.
        scheduled.clear();
        ++cancelAlls;
    }
    std::vector<LocalNotification> Scheduled() const override { return scheduled; }
    std::optional<std::string> LaunchData() const override { return launchData; }
};

// Loads succeed unless the unit is in `failingUnits`; the test ends a show with FinishShow().
struct FakeAdvertising : AdvertisingSdk {
    std::function<void(const AdEvent&)> listener;
    // Load state per format and unit, so the same unit id under two formats is tracked separately.
    std::map<std::pair<AdFormat, std::string>, bool> loaded;
    std::vector<std::string> failingUnits;
    std::vector<std::pair<AdFormat, std::string>> shows;
    std::deque<AdEvent> queued;

    void Initialize(std::function<void()> done) override {
        if (done) done();
    }
    void SetListener(std::function<void(const AdEvent&)> l) override { listener = std::move(l); }
    void Load(AdFormat f, const std::string& unit) override {
        bool fails = std::find(failingUnits.begin(), failingUnits.end(), unit) != failingUnits.end();
        // The state changes at once while the event waits for Poll, so IsLoaded can be true before
        // the listener hears of it. A failing load also clears an earlier success.
        loaded[{f, unit}] = !fails;
        Queue(f, unit, fails ? AdEventKind::FailedToLoad : AdEventKind::Loaded);
    }
    bool IsLoaded(AdFormat f, const std::string& unit) const override {
        auto it = loaded.find({f, unit});
        return it != loaded.end() && it->second;
    }
    bool Show(AdFormat f, const std::string& unit) override {
        if (!IsLoaded(f, unit)) {
            // Only rewarded ads report this through an event; for the other formats the false
            // result is the sole sign.
            if (f == AdFormat::Rewarded) Queue(f, unit, AdEventKind::FailedToShow);
            return false;
        }
        shows.emplace_back(f, unit);
        // A full-screen ad is used up by one show and needs another Load, while a banner stays
        // loaded and can be shown again.
        if (f != AdFormat::Banner) loaded[{f, unit}] = false;
        Queue(f, unit, AdEventKind::Opening);
        return true;
    }
    // Ends a full-screen ad: the reward (when `rewarded`) and then Closed.
    void FinishShow(AdFormat f, const std::string& unit, bool rewarded) {
        // The reward is queued ahead of Closed, so a listener knows whether it was earned by the
        // time the ad closes. No check is made that the unit was shown.
        if (rewarded) Queue(f, unit, AdEventKind::EarnedReward);
        Queue(f, unit, AdEventKind::Closed);
    }
    void Hide(const std::string&) override {}
    void Destroy(AdFormat f, const std::string& unit) override { loaded.erase({f, unit}); }
    std::pair<int, int> BannerSize(const std::string& unit) const override {
        return IsLoaded(AdFormat::Banner, unit) ? std::pair{320, 50} : std::pair{0, 0};
    }
    void Poll() override {
        std::deque<AdEvent> now;
        // Events queued by the listener, for example by a Load in answer to Closed, go to the
        // emptied queue and arrive at the next Poll. Without a listener the taken events are
        // dropped.
        now.swap(queued);
        for (auto& e : now)
            if (listener) listener(e);
    }
    void Queue(AdFormat f, const std::string& unit, AdEventKind kind) {
        // The message and reward fields keep their defaults, so an EarnedReward event carries an
        // empty type and an amount of 0.
        AdEvent e;
        e.format = f;
        e.unitId = unit;
        e.kind = kind;
        queued.push_back(std::move(e));
    }
};

// One object plays both analytics interfaces: LogEvent fills events, while the web calls fill
// hits. The enabled switch holds back only the hits.
struct FakeAnalytics : AppAnalytics, WebAnalytics {
    std::vector<std::pair<std::string, AnalyticsParams>> events;
    std::vector<std::string> hits;  // "category/action/label/value", "screen:name", "session:start"
    bool enabled = true;
    // Nothing here calls these handlers; a test invokes them itself to simulate a push token or
    // deep link arriving.
    std::function<void(const std::string&)> pushHandler, linkHandler;

    void CheckDependencies(std::function<void(bool)> done) override {
        if (done) done(true);
    }
    void LogEvent(const std::string& name, const AnalyticsParams& params = {}) override {
        events.emplace_back(name, params);
    }
    void SetPushTokenHandler(std::function<void(const std::string&)> h) override {
        pushHandler = std::move(h);
    }
    void SetDeepLinkHandler(std::function<void(const std::string&)> h) override {
        linkHandler = std::move(h);
    }
    void CreateShortLink(const std::string& url,
                         std::function<void(std::optional<std::string>)> done) override {
        // The link ends in the length of the address, so a 20-character address gives a link
        // ending in 20, and addresses of equal length share one link.
        if (done) done("https://short.test/" + std::to_string(url.size()));
    }
    void Poll() override {}
    void SetEnabled(bool e) override { enabled = e; }
    void StartSession() override {
        if (enabled) hits.push_back("session:start");
    }
    void EndSession() override {
        if (enabled) hits.push_back("session:end");
    }
    void SendEvent(const std::string& c, const std::string& a, const std::string& l,
                   std::int64_t v) override {
        // For example, category shop, action buy, label gold and value 5 are recorded as
        // "shop/buy/gold/5".
        if (enabled) hits.push_back(c + "/" + a + "/" + l + "/" + std::to_string(v));
    }
    void SendScreen(const std::string& name) override {
        if (enabled) hits.push_back("screen:" + name);
    }
};

struct FakeSocialSignIn : SocialSignIn {
    bool initialized = false, available = true, signedIn = false;
    std::string token = "social-token";
    SocialProfile profile{"fb-1", "Test Player", ""};
    // The outcome of every SignIn until a test changes it; a success by default.
    SocialSignInResult nextResult{true, false, ""};

    void Initialize(std::function<void()> done) override {
        initialized = true;
        if (done) done();
    }
    bool IsInitialized() const override { return initialized; }
    bool IsAvailable() const override { return available; }
    bool IsSignedIn() const override { return signedIn; }
    void SignIn(const std::vector<std::string>&,
                std::function<void(const SocialSignInResult&)> done) override {
        // Set before the callback, which therefore sees the new state. A failed or cancelled
        // result with ok false also ends an existing sign-in.
        signedIn = nextResult.ok;
        if (done) done(nextResult);
    }
    void SignOut() override { signedIn = false; }
    std::string AccessToken() const override { return signedIn ? token : std::string(); }
    void QueryProfile(std::function<void(std::optional<SocialProfile>)> done) override {
        if (done) done(signedIn ? std::optional(profile) : std::nullopt);
    }
    void QueryAvatar(int, std::function<void(std::optional<std::string>)> done) override {
        // No avatar is ever supplied, even when signed in, so callers take their no-picture path.
        if (done) done(std::nullopt);
    }
    void Poll() override {}
    void SetGameShownListener(std::function<void(bool)> listener) override {
        gameShown = std::move(listener);
    }
    std::function<void(bool)> gameShown;  // a test calls it as the SDK's dialog would
};

}  // namespace vx::testing
