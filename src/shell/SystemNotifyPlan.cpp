/*
 * Turns the gift timers and the configured entries into scheduling calls, in a fixed order.
 * Accepted entries are collected, and the time of an accepted gold notification decides whether
 * the two energy steps after it may run. The caller's callback does the scheduling, so a refusal
 * or a standard exception there drops one entry and the rest go on.
 */
#include "shell/SystemNotifyPlan.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "runtime/Log.h"
#include "shell/SSystemNotifyData.h"

namespace vexaquz {

namespace {

constexpr const char* TAG = "notify";

std::optional<int> FirstWithKey(const std::vector<SGameConfigSystemNotify>& entries, std::string_view key) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == key) return static_cast<int>(i);
    return std::nullopt;
}

SystemNotifyPlan::Entry MakeEntry(const std::vector<SGameConfigSystemNotify>& entries, int index,
                                  double seconds, std::int32_t action) {
    SystemNotifyPlan::Entry e;
    e.index = index;
    // Points into the caller's list, so that vector must outlive the returned entries and must not
    // reallocate meanwhile.
    e.config = &entries[static_cast<size_t>(index)];
    e.seconds = seconds;
    e.action = action;
    e.payload = vx::WriteRecord(SSystemNotifyData{e.config->key, action, ""});
    return e;
}

// A finite number of seconds, or 0 for garbage from the configuration or the timers.
double Finite(double v) {
    return std::isfinite(v) ? v : 0;
}

}  // namespace

std::vector<SystemNotifyPlan::Entry> SystemNotifyPlan::Run(
    const std::vector<SGameConfigSystemNotify>& entries, const Timers& timers, const Scheduler& schedule) {
    std::vector<Entry> accepted;
    auto trySchedule = [&](const Entry& e) {
        try {
            if (!schedule(e)) return false;
        } catch (const std::exception& ex) {
            vx::LogWarning(TAG, std::string("scheduling a notification failed: ") + ex.what());
            return false;
        }
        accepted.push_back(e);
        return true;
    };

    // 1. Gold.
    std::optional<double> goldAt;
    if (auto i = FirstWithKey(entries, "freegold")) {
        // A gift that is already available falls back to the configured delay: a timer of -50 with
        // a time of 3600 gives 3600.
        double t1 = std::max(Finite(timers.goldSeconds), Finite(entries[size_t(*i)].time));
        if (trySchedule(MakeEntry(entries, *i, t1, ACTION_SHOP))) goldAt = t1;
    }
    // 2. Free energy.
    if (auto i = FirstWithKey(entries, "freeheart")) {
        double t2 = std::max(Finite(timers.heartSeconds), Finite(entries[size_t(*i)].time));
        // The comparison is strict: with gold at 3600, energy at 4200 is dropped and at 4201 goes
        // through.
        if (!goldAt || std::abs(*goldAt - t2) > GOLD_HEART_GAP)
            trySchedule(MakeEntry(entries, *i, t2, ACTION_SHOP));
    }
    // 3. Energy full.
    if (auto i = FirstWithKey(entries, "full")) {
        double t3 = std::max(Finite(timers.fullSeconds), Finite(entries[size_t(*i)].time));
        if (!goldAt || std::abs(*goldAt - t3) > GOLD_FULL_GAP)
            trySchedule(MakeEntry(entries, *i, t3, ACTION_SHOP));
    }
    // 4. Daily.
    double base = DAY - Finite(timers.secondsSinceOpen);
    // An app opened more than a day ago moves on to its next daily mark: 200000 s gives -113600,
    // two days are added, and base becomes 59200.
    if (base < 0) base += std::ceil(-base / DAY) * DAY;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key.find("daily") != std::string::npos)
            trySchedule(MakeEntry(entries, static_cast<int>(i), base + Finite(entries[i].time), ACTION_NONE));
    return accepted;
}

}  // namespace vexaquz
