/*
 * Records analytics as JSON lines in a local file and answers SDK-style requests from a queue.
 * LogEvent and the web hits build an object and pass it to Append at once, whereas the dependency
 * check, short links and the launch link are answered through pending_ when Poll runs. The
 * webEnabled_ flag gates only the hits; LogEvent writes whatever its value.
 */
#include "platform/services/OfflineAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "runtime/FileIo.h"
#include "runtime/JsonRecord.h"
#include "runtime/services/Browser.h"

namespace vx {
namespace {

// Milliseconds since the Unix epoch by the system clock, so setting the clock back gives later
// lines smaller times.
Json Now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Best effort: if the folder or the file cannot be opened for writing, the line is dropped and the
// caller is not told.
void OfflineAnalytics::Append(const std::string& line) {
    auto path = folder_.PathOf(FILE_NAME);
    std::string error;
    if (!folder_.Ensure(&error)) return;
    // One write of a whole line with O_APPEND: lines never interleave or tear.
    int fd = OpenRegularFile(*path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    std::string out = line + "\n";
    [[maybe_unused]] ssize_t n = ::write(fd, out.data(), out.size());
    ::close(fd);
}

void OfflineAnalytics::CheckDependencies(std::function<void(bool)> done) {
    if (done) pending_.push_back([done] { done(true); });
}

void OfflineAnalytics::LogEvent(const std::string& name, const AnalyticsParams& params) {
    Json j = Json::object();
    j["kind"] = "event";
    j["time"] = Now();
    j["name"] = name;
    Json p = Json::object();
    // The visitor stores the value in the type the parameter holds, so a number stays a number in
    // the JSON. The capture k = k makes an ordinary reference, because before C++20 a lambda
    // cannot capture a structured binding by itself.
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
    // A queued delivery goes to the handler set when it runs, or to none once it is cleared.
    linkHandler_ = std::move(handler);
    // Clearing the handler leaves the launch link for a later one. The first real handler uses it
    // up, so setting another does not queue it again.
    if (!linkHandler_ || !launchLink_) return;
    std::string link = std::move(*launchLink_);
    launchLink_.reset();
    pending_.push_back([this, link] {
        if (linkHandler_) linkHandler_(link);
    });
}

// An address that IsWebUrl rejects is answered with nullopt instead of being echoed.
void OfflineAnalytics::CreateShortLink(const std::string& longUrl,
                                       std::function<void(std::optional<std::string>)> done) {
    // Without the link service the long link is the only one that works.
    if (done)
        pending_.push_back(
            [done, longUrl] { done(IsWebUrl(longUrl) ? std::optional(longUrl) : std::nullopt); });
}

void OfflineAnalytics::Poll() {
    RunQueued(pending_);
}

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

}  // namespace vx
