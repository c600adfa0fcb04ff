/*
 * Decides when the player is asked for a review and keeps the outcome in the preferences. Start
 * loads the stored state at construction and on each resume, and may fetch a review ticket ahead
 * of time. ShowRate counts wins and launches the review once a ticket is held; ShowRateSuccess and
 * IgnoreRate close the gate, which only Start can open again.
 */
#include "social/NxRateAppController.h"

#include <cstdio>
#include <ctime>

#include "common/NxAnalytics.h"
#include "common/NxCommon.h"
#include "common/NxTrackCode.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/Preferences.h"
#include "ui_kit/NxLayerController.h"

namespace NxSdk {

namespace {
NxRateAppController* gInstance = nullptr;
}

NxRateAppController::NxRateAppController(Deps deps) : deps_(std::move(deps)) {
    // The first controller made stays the instance; a later one neither replaces it nor clears it
    // on destruction.
    if (!gInstance) gInstance = this;
    resume_ = deps_.loop.onResume.Connect([this] { Start(); });
    Start();
}

NxRateAppController::~NxRateAppController() {
    *alive_ = false;
    if (gInstance == this) gInstance = nullptr;
}

NxRateAppController* NxRateAppController::Instance() {
    return gInstance;
}

std::int64_t NxRateAppController::Now() const {
    return deps_.nowUnix ? deps_.nowUnix() : NxCommon::UnixTimeNow();
}

std::string NxRateAppController::FormatDate(std::int64_t unix) {
    const std::time_t t = static_cast<std::time_t>(unix);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::optional<std::int64_t> NxRateAppController::ParseDate(const std::string& text) {
    std::tm local{};
    char end = 0;
    // The extra %c catches trailing text: a complete date yields exactly 6 conversions, one with a
    // suffix 7 and a short one fewer.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec, &end) != 6)
        return std::nullopt;
    if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 ||
        local.tm_hour > 23 || local.tm_min > 59 || local.tm_sec > 60 || local.tm_year < 1970)
        return std::nullopt;
    // mktime counts years from 1900 and months from 0, so 2024-03-15 becomes 124 and 2. A tm_isdst
    // of -1 lets it work out daylight saving, and it normalises days, so 2023-02-31 turns into 3
    // March.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

// Start and every resume: the stored state decides whether asking is allowed now.
void NxRateAppController::Start() {
    if (deps_.prefs.GetInt(PREF_IGNORE, 0) == 1) {
        allowShowRate_ = false;
        return;
    }
    const std::int64_t now = Now();
    std::optional<std::int64_t> last = ParseDate(deps_.prefs.GetString(PREF_LASTDATE));
    if (!last) {
        // A fresh install (or an unreadable date) counts as asked a week ago; kept, so that the
        // wait really ends three days later instead of starting again at every launch.
        last = now - 7 * DAY;
        deps_.prefs.SetString(PREF_LASTDATE, FormatDate(*last));
    }
    lastTimeShow_ = *last;
    lastCountShow_ = std::max(0, deps_.prefs.GetInt(PREF_LASTCOUNT, 0));
    // Whole days, rounded down: 9 days and 23 hours give 9, still short of 10. A stored date in
    // the future keeps asking off.
    allowShowRate_ = (now - lastTimeShow_) / DAY >= minDayRange;
    StartWaitReviewInfo();
}

void NxRateAppController::StartWaitReviewInfo() {
    // A ticket held or on its way blocks a second request. A failed request clears waitingInfo_,
    // so a later resume or due win tries again.
    if (!allowShowRate_ || lastCountShow_ < minCountShow || reviewInfo_ || waitingInfo_ || !deps_.review)
        return;
    waitingInfo_ = true;
    const std::uint64_t asked = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    deps_.review->RequestReviewInfo(
        [this, alive, asked](std::optional<vx::ReviewInfo> info, const std::string& error) {
            // The controller holds the only strong reference to alive_, so this expires with it;
            // it is tested first because generation_ is a member.
            if (alive.expired() || asked != generation_) return;
            waitingInfo_ = false;
            if (info)
                reviewInfo_ = std::move(info);
            else
                vx::LogWarning("rate", "no review info: " + error);
        });
}

void NxRateAppController::ShowRate() {
    if (!allowShowRate_) return;
    ++lastCountShow_;
    deps_.prefs.SetInt(PREF_LASTCOUNT, lastCountShow_);
    if (lastCountShow_ < minCountShow) return;
    if (!reviewInfo_) {
        // If the tenth win finds no ticket it only requests one, so the review can come with the
        // eleventh at the earliest.
        StartWaitReviewInfo();  // ready for the next win
        return;
    }
    const vx::ReviewInfo info = *reviewInfo_;
    std::weak_ptr<bool> alive = alive_;
    deps_.review->LaunchReview(info, [this, alive](bool ok, const std::string& error) {
        if (alive.expired()) return;
        // The ticket is dropped on either outcome, so another review needs a new one.
        reviewInfo_.reset();
        if (!ok) {
            vx::LogInfo("rate", "in-app review not shown (" + error + "): the game's own prompt instead");
            if (deps_.openPrompt) {
                deps_.openPrompt();
            } else if (NxLayerController* layers = NxLayerController::Instance()) {
                layers->ShowLayer(LAYER);
            }
            return;
        }
        NxAnalytics::TrackFirst(NxTrackCode::FIRST_OPEN_RATENATIVE);
        ShowRateSuccess(0);
    });
}

void NxRateAppController::ShowRateSuccess(int dayAdd) {
    deps_.prefs.SetInt(PREF_LASTCOUNT, 0);
    // With the default range, a dayAdd of 0 means ten days to wait and -3 means seven.
    deps_.prefs.SetString(PREF_LASTDATE, FormatDate(Now() + static_cast<std::int64_t>(dayAdd) * DAY));
    lastCountShow_ = 0;
    lastTimeShow_ = Now() + static_cast<std::int64_t>(dayAdd) * DAY;
    allowShowRate_ = false;
}

void NxRateAppController::IgnoreRate() {
    // Start tests this flag before anything else, so the choice survives restarts.
    deps_.prefs.SetInt(PREF_IGNORE, 1);
    allowShowRate_ = false;
}

}  // namespace NxSdk
