#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/Signal.h"
#include "runtime/services/StoreReview.h"

namespace vx {
class MainLoop;
class Preferences;
}  // namespace vx

namespace NxSdk {

// When to ask for a store review: after minCountShow won puzzles, and no sooner than
// minDayRange days after the last request, never after the player said no or rated. Shows the
// store's in-app review when its ticket is held, and the game's own prompt ("LRateApp") when
// the in-app review cannot be shown. One per run (Instance), made by the app; it reads its
// preferences again on every resume.
//
// Stored: "NX_RATE_IGNORE" (1 = never ask), "NX_RATE_LASTDATE" ("yyyy-MM-dd HH:mm:ss", local
// time), "NX_RATE_LASTCOUNT" (wins since the last request).
class NxRateAppController {
public:
    static constexpr const char* PREF_IGNORE = "NX_RATE_IGNORE";
    static constexpr const char* PREF_LASTDATE = "NX_RATE_LASTDATE";
    static constexpr const char* PREF_LASTCOUNT = "NX_RATE_LASTCOUNT";
    static constexpr const char* LAYER = "LRateApp";
    static constexpr std::int64_t DAY = 86400;

    struct Deps {
        vx::Preferences& prefs;
        vx::MainLoop& loop;
        vx::StoreReview* review = nullptr;      // null: no in-app review, the own prompt only
        std::function<std::int64_t()> nowUnix;  // default: NxCommon::UnixTimeNow
        std::function<void()> openPrompt;       // default: opens "LRateApp" by key
    };

    explicit NxRateAppController(Deps deps);
    ~NxRateAppController();
    NxRateAppController(const NxRateAppController&) = delete;
    NxRateAppController& operator=(const NxRateAppController&) = delete;

    static NxRateAppController* Instance();

    int minDayRange = 10;
    int minCountShow = 10;

    // After a won puzzle without an interstitial: counts the win and asks when it is time.
    void ShowRate();
    // The request was made (or put off): the count restarts and the next is dayAdd days later.
    void ShowRateSuccess(int dayAdd);
    // Never ask again.
    void IgnoreRate();
    // Asks the store for a review ticket when a request could be due.
    void StartWaitReviewInfo();

    bool AllowShowRate() const { return allowShowRate_; }
    int LastCountShow() const { return lastCountShow_; }
    std::int64_t LastTimeShow() const { return lastTimeShow_; }
    bool HasReviewInfo() const { return reviewInfo_.has_value(); }

    // Local-time text of a moment and back; nullopt for a text that is not one.
    static std::string FormatDate(std::int64_t unix);
    static std::optional<std::int64_t> ParseDate(const std::string& text);

private:
    void Start();
    std::int64_t Now() const;

    Deps deps_;
    std::int64_t lastTimeShow_ = 0;
    int lastCountShow_ = 0;
    bool allowShowRate_ = false;
    bool waitingInfo_ = false;
    std::optional<vx::ReviewInfo> reviewInfo_;
    std::uint64_t generation_ = 0;  // answers of the store for an older request are dropped
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    vx::Connection resume_;
};

}  // namespace NxSdk
