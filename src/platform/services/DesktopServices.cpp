/*
 * Gives the desktop its services by local means: SDL for the browser and the clipboard, files in a
 * data folder for the device id, the credential key, the notification log and the analytics log,
 * and in-memory simulation for ads and social sign-in. Calls that take a completion callback queue
 * it, and ads report through events, so the owner must keep calling Poll for answers to arrive.
 * The device id and the key are read once and then served from memory, while notifications are
 * kept in memory and the whole list is saved after a change.
 */
#include "platform/services/DesktopServices.h"

#include <SDL.h>
#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "runtime/JsonRecord.h"
#include "runtime/Log.h"

namespace vx {
namespace {

constexpr std::string_view TAG = "services";

// Runs queued calls, including ones queued by the calls themselves on the next Poll.
void RunQueued(std::deque<std::function<void()>>& queue) {
    // Swapping the queue out first means a call that pushes to it does not disturb this loop; the
    // new entry waits for the next round. A call that throws a standard exception is logged and
    // the rest still run.
    std::deque<std::function<void()>> now;
    now.swap(queue);
    for (auto& call : now) {
        try {
            call();
        } catch (const std::exception& e) {
            LogError(TAG, std::string("a service callback threw: ") + e.what());
        }
    }
}

AdEvent MakeEvent(AdFormat format, const std::string& unitId, AdEventKind kind, std::string message = {}) {
    AdEvent e;
    e.format = format;
    e.unitId = unitId;
    e.kind = kind;
    e.message = std::move(message);
    return e;
}

}  // namespace

// The notification log's file format.
VX_JSON_RECORD(LocalNotification, id, title, text, data, channel, smallIcon, largeIcon, fireAtUnixSeconds,
               autoCancel)

bool SdlBrowser::OpenUrl(const std::string& url) {
    // Addresses come from downloaded documents: other schemes could start local programs.
    if (!IsWebUrl(url)) {
        LogWarning(TAG, "refused to open a non-web address");
        return false;
    }
    // Zero only means the system accepted the request, not that a page was shown.
    if (SDL_OpenURL(url.c_str()) != 0) {
        LogWarning(TAG, std::string("cannot open the browser: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool ClipboardShare::ShareText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        LogWarning(TAG, std::string("cannot use the clipboard: ") + SDL_GetError());
        return false;
    }
    // Runs only once the clipboard has taken the text, so a failed copy is not announced.
    if (toast_) toast_(text);
    return true;
}

std::string FileDeviceIdentifier::NewUuid() {
    std::array<unsigned char, 16> b{};
    // Without secure random bytes the result is empty; DeviceId passes that on without caching it,
    // so a later call tries again.
    if (RAND_bytes(b.data(), int(b.size())) != 1) return {};
    // The masks keep the random low bits and fix the high ones: 0xe7 becomes 0x47 in b[6] and 0xa7
    // in b[8].
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    // 32 hex digits, 4 dashes and the terminating null make 37.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

namespace {
// Checks the layout NewUuid prints: 36 characters, dashes in four fixed places, lower-case hex
// elsewhere. An upper-case id fails and DeviceId replaces it; the version and variant digits are
// not checked.
bool LooksLikeUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = s[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}
}  // namespace

// Looks in memory first, then in the file, and makes a new id only when neither gives a
// well-formed one.
std::string FileDeviceIdentifier::DeviceId() {
    if (!cached_.empty()) return cached_;
    if (auto read = folder_.Read(FILE_NAME, 1024)) {
        std::string text = *read.data;
        // The id is stored with a trailing newline, which must go before the check for exactly 36
        // characters.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        if (LooksLikeUuid(text)) return cached_ = text;
        LogWarning(TAG, "device id file is damaged; making a new id");
    }
    std::string id = NewUuid();
    if (id.empty()) return {};
    std::string error;
    // A failed write is only logged: the id still holds for the life of this object, but a later
    // run cannot read it back.
    if (!folder_.Write(FILE_NAME, id + "\n", &error)) LogWarning(TAG, "cannot keep the device id: " + error);
    return cached_ = id;
}

// The key comes from memory, from the file, or is newly made and stored. On nullopt nothing has
// been cached, so the next call goes through the same steps again.
std::optional<CredentialKey> FileCredentialStore::Key() {
    if (cached_) return cached_;
    auto path = folder_.PathOf(FILE_NAME);
    if (auto read = folder_.Read(FILE_NAME, 4096)) {
        if (read.data->size() == CredentialKey().size()) {
            struct stat st {};
            // A permission bit for group or others triggers the tightening: 0644 & 077 is 044, so
            // that file becomes 0600.
            if (::stat(path->c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(path->c_str(), 0600);
            CredentialKey key{};
            std::copy(read.data->begin(), read.data->end(), key.begin());
            return cached_ = key;
        }
        LogWarning(TAG, "credential key file has the wrong size; replacing it");
        std::error_code ec;
        // The old file is moved aside rather than deleted, which keeps its bytes, and control then
        // falls through to making a new key.
        std::filesystem::rename(*path, std::filesystem::path(*path) += ".bad", ec);
    } else if (!read.missing) {
        // Never replace a key that exists but cannot be read now: that would lose what it protects.
        LogError(TAG, "cannot read the credential key: " + read.error);
        return std::nullopt;
    }
    CredentialKey key{};
    if (RAND_bytes(key.data(), int(key.size())) != 1) {
        LogError(TAG, "no secure random source for the credential key");
        return std::nullopt;
    }
    std::string error;
    if (!folder_.Write(FILE_NAME, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
                       &error, {.mode = 0600, .sync = true})) {
        // A key that could not be stored is not handed out, because whatever it protected would be
        // unreadable after a restart.
        LogError(TAG, "cannot store the credential key: " + error);
        return std::nullopt;
    }
    return cached_ = key;
}

FileNotificationCenter::FileNotificationCenter(const DataFolder& folder,
                                               std::optional<std::string> launchData)
    : folder_(folder), launchData_(std::move(launchData)) {
    auto read = folder_.Read(FILE_NAME);
    // A failed read, as when no log exists yet, leaves the schedule empty without a warning.
    if (!read) return;
    auto list = ParseRecord<std::vector<LocalNotification>>(*read.data);
    if (list)
        scheduled_ = std::move(*list);
    else
        LogWarning(TAG, "notification log unreadable (" + list.error + "); starting empty");
}

bool FileNotificationCenter::Schedule(const LocalNotification& n) {
    // An entry with the same id is replaced, so scheduling "a" twice leaves one. Empty ids never
    // match, so such entries are kept side by side.
    std::erase_if(scheduled_, [&](const LocalNotification& o) { return !n.id.empty() && o.id == n.id; });
    scheduled_.push_back(n);
    std::printf("[notification] at %lld on %s: %s - %s\n", static_cast<long long>(n.fireAtUnixSeconds),
                n.channel.c_str(), n.title.c_str(), n.text.c_str());
    std::fflush(stdout);
    // False means only that the save failed; the entry stays in scheduled_ and is written again by
    // the next save.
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
    LogWarning(TAG, "cannot save the notification log: " + error);
    return false;
}

// There is nothing to set up, so done just waits for the next Poll.
void OfflineAdvertising::Initialize(std::function<void()> done) {
    if (done) pendingCalls_.push_back(std::move(done));
}

void OfflineAdvertising::Load(AdFormat format, const std::string& unitId) {
    // The first Load of a format and id pair creates its unit. A unit already loading, loaded or
    // showing is left alone, so repeated calls are harmless; Poll does the actual step to Loaded.
    Unit& u = units_[{format, unitId}];
    if (u.state != State::Idle) return;
    u.state = State::Loading;
}

bool OfflineAdvertising::IsLoaded(AdFormat format, const std::string& unitId) const {
    auto it = units_.find({format, unitId});
    return it != units_.end() && it->second.state == State::Loaded;
}

bool OfflineAdvertising::Show(AdFormat format, const std::string& unitId) {
    auto it = units_.find({format, unitId});
    // A banner may be shown before it has loaded, though its unit must exist; other formats must
    // be Loaded. A refused rewarded ad also emits an event, while the rest only return false.
    if (it == units_.end() || (it->second.state != State::Loaded && format != AdFormat::Banner)) {
        if (format == AdFormat::Rewarded)
            Emit(MakeEvent(format, unitId, AdEventKind::FailedToShow, "ad not loaded"));
        return false;
    }
    if (format == AdFormat::Banner) {
        if (it->second.state == State::Idle) it->second.state = State::Loading;  // loads on first show
        return true;
    }
    it->second.state = State::Showing;
    // Poll counts this down once per pass: a value of 3 goes 2, 1, 0 and the ad closes on the
    // third pass.
    it->second.framesLeft = showFrames_;
    Emit(MakeEvent(format, unitId, AdEventKind::Opening));
    return true;
}

// No unit changes state, so a hidden banner stays loaded.
void OfflineAdvertising::Hide(const std::string&) {}

void OfflineAdvertising::Destroy(AdFormat format, const std::string& unitId) {
    units_.erase({format, unitId});
}

// The size is zero until the banner has loaded, so a caller can ask at any time.
std::pair<int, int> OfflineAdvertising::BannerSize(const std::string& unitId) const {
    return IsLoaded(AdFormat::Banner, unitId) ? std::pair{320, 50} : std::pair{0, 0};
}

// Runs queued calls first, then moves each unit by at most one step, then delivers events. A Load
// made inside a queued call is therefore already handled in the same Poll.
void OfflineAdvertising::Poll() {
    RunQueued(pendingCalls_);
    for (auto& [key, u] : units_) {
        const auto& [format, unitId] = key;
        if (u.state == State::Loading) {
            // Ids such as "fail-1" simulate a failed load. The unit returns to Idle, so a new Load
            // is accepted and fails again.
            if (unitId.starts_with("fail")) {
                u.state = State::Idle;
                Emit(MakeEvent(format, unitId, AdEventKind::FailedToLoad, "no fill"));
            } else {
                u.state = State::Loaded;
                Emit(MakeEvent(format, unitId, AdEventKind::Loaded));
            }
        } else if (u.state == State::Showing && --u.framesLeft <= 0) {
            u.state = State::Idle;  // a shown ad must be loaded again
            // The reward is emitted before Closed, so a listener that acts on closing has already
            // heard of it.
            if (format == AdFormat::Rewarded) {
                AdEvent reward = MakeEvent(format, unitId, AdEventKind::EarnedReward);
                reward.rewardType = "coins";
                reward.rewardAmount = 1;
                Emit(std::move(reward));
            }
            Emit(MakeEvent(format, unitId, AdEventKind::Closed));
        }
    }
    std::deque<AdEvent> events;
    // Listeners run after the walk over units_, so they may call Load or Destroy without
    // invalidating its iterators.
    events.swap(queue_);
    for (const auto& e : events) {
        // With no listener set, the remaining events are dropped, not kept for later.
        if (!listener_) break;
        try {
            listener_(e);
        } catch (const std::exception& ex) {
            LogError(TAG, std::string("an ad listener threw: ") + ex.what());
        }
    }
}

// Failures to create the folder or open the file return silently, so logging does not interrupt
// the caller.
void OfflineAnalytics::Append(const std::string& line) {
    auto path = folder_.PathOf(FILE_NAME);
    std::string error;
    if (!folder_.Ensure(&error)) return;
    // One write of a whole line with O_APPEND: lines never interleave or tear.
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::string out = line + "\n";
    [[maybe_unused]] ssize_t n = ::write(fd, out.data(), out.size());
    ::close(fd);
}

namespace {
// Wall-clock milliseconds since the Unix epoch; the values can jump when the system clock is
// changed.
Json Now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

void OfflineAnalytics::CheckDependencies(std::function<void(bool)> done) {
    // The answer is always true, but it arrives from Poll like the other callbacks here.
    if (done) pending_.push_back([done] { done(true); });
}

// Written whether or not webEnabled_ is set, unlike the session, event and screen hits below.
void OfflineAnalytics::LogEvent(const std::string& name, const AnalyticsParams& params) {
    Json j = Json::object();
    j["kind"] = "event";
    j["time"] = Now();
    j["name"] = name;
    Json p = Json::object();
    for (const auto& [k, v] : params)
        std::visit([&, &k = k](const auto& x) { p[k] = x; }, v);
    j["params"] = std::move(p);
    Append(DumpJson(j));
}

void OfflineAnalytics::SetPushTokenHandler(std::function<void(const std::string&)> handler) {
    // Offline there is no messaging service, hence no token.
    (void)handler;
}

void OfflineAnalytics::SetDeepLinkHandler(std::function<void(const std::string&)> handler) {
    (void)handler;
}

void OfflineAnalytics::CreateShortLink(const std::string& longUrl,
                                       std::function<void(std::optional<std::string>)> done) {
    // Without the link service the long link is the only one that works.
    if (done)
        pending_.push_back(
            [done, longUrl] { done(IsWebUrl(longUrl) ? std::optional(longUrl) : std::nullopt); });
}

// Dependency checks and short links share this queue and are answered in the order they were
// asked.
void OfflineAnalytics::Poll() {
    RunQueued(pending_);
}

// Does nothing unless webEnabled_ is set, like the other hit methods.
void OfflineAnalytics::StartSession() {
    if (webEnabled_) Append(DumpJson(Json{{"kind", "hit"}, {"time", Now()}, {"session", "start"}}));
}

void OfflineAnalytics::EndSession() {
    if (webEnabled_) Append(DumpJson(Json{{"kind", "hit"}, {"time", Now()}, {"session", "end"}}));
}

void OfflineAnalytics::SendEvent(const std::string& category, const std::string& action,
                                 const std::string& label, std::int64_t value) {
    if (!webEnabled_) return;
    Append(DumpJson(Json{{"kind", "hit"},
                         {"time", Now()},
                         {"category", category},
                         {"action", action},
                         {"label", label},
                         {"value", value}}));
}

void OfflineAnalytics::SendScreen(const std::string& name) {
    if (webEnabled_) Append(DumpJson(Json{{"kind", "hit"}, {"time", Now()}, {"screen", name}}));
}

void OfflineSocialSignIn::Initialize(std::function<void()> done) {
    // Queued even without a callback, because initialized_ is set only when this entry runs.
    pending_.push_back([this, done] {
        initialized_ = true;
        if (done) done();
    });
}

void OfflineSocialSignIn::SignIn(const std::vector<std::string>&,
                                 std::function<void(const SocialSignInResult&)> done) {
    // account_ is examined when Poll runs this, not when SignIn is called. The requested list in
    // the first parameter is ignored.
    pending_.push_back([this, done] {
        SocialSignInResult r;
        if (!account_) {
            r.error = "social sign-in is not available on this device";
        } else {
            signedIn_ = true;
            r.ok = true;
        }
        if (done) done(r);
    });
}

void OfflineSocialSignIn::QueryProfile(std::function<void(std::optional<SocialProfile>)> done) {
    pending_.push_back([this, done] {
        // signedIn_ is set in SignIn only when account_ is present, which the dereference relies
        // on. The queue keeps order, so a query made right after SignIn already sees its result.
        if (done) done(signedIn_ ? std::optional(account_->profile) : std::nullopt);
    });
}

void OfflineSocialSignIn::QueryAvatar(int, std::function<void(std::optional<std::string>)> done) {
    // There is no avatar to give, whatever size is asked for, yet the callback still gets its
    // answer through Poll.
    pending_.push_back([done] {
        if (done) done(std::nullopt);
    });
}

void OfflineSocialSignIn::Poll() {
    RunQueued(pending_);
}

}  // namespace vx
