#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/SGameConfig.h"

namespace vexaquz {

// Which local notifications an absence schedules, from the configured entries and the seconds
// until each gift is available. Four steps, each on its own:
//   1. gold: the first "freegold" entry, in max(gold seconds, its time);
//   2. free energy: the first "freeheart" entry, in max(energy seconds, its time), unless a gold
//      notification was scheduled less than 600 s apart from it;
//   3. energy full: the first "full" entry, in max(full seconds, its time), unless a gold
//      notification was scheduled less than 300 s apart from it;
//   4. daily: every entry whose key contains "daily", one day from the app's start (a whole
//      number of days ahead of now) plus its time.
// Only notifications the centre accepted count for the comparisons of steps 2 and 3.
class SystemNotifyPlan {
public:
    static constexpr std::int32_t ACTION_SHOP = 9;
    static constexpr std::int32_t ACTION_NONE = -1;
    static constexpr double GOLD_HEART_GAP = 600;
    static constexpr double GOLD_FULL_GAP = 300;
    static constexpr double DAY = 86400;

    struct Timers {
        double goldSeconds = 0;   // until free gold (may be negative: already available)
        double heartSeconds = 0;  // until free energy
        double fullSeconds = 0;   // until the energy is full
        double secondsSinceOpen = 0;
    };

    struct Entry {
        int index = 0;  // the entry's position in the configured list
        const SGameConfigSystemNotify* config = nullptr;
        double seconds = 0;
        std::int32_t action = ACTION_NONE;
        std::string payload;  // SSystemNotifyData as JSON
    };

    // Schedules one notification; false when it was refused (or threw).
    using Scheduler = std::function<bool(const Entry&)>;

    // Runs the four steps against `schedule` and returns the entries it accepted.
    static std::vector<Entry> Run(const std::vector<SGameConfigSystemNotify>& entries, const Timers& timers,
                                  const Scheduler& schedule);
};

}  // namespace vexaquz
