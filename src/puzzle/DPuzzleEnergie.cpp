#include "puzzle/DPuzzleEnergie.h"

#include <algorithm>

#include "backend/ServerDate.h"

namespace vexaquz {

double DPuzzleEnergie::GetCountDown() const {
    if (puzzle_energie >= NO_COUNTDOWN_FROM) return 0;
    const auto serverNow = ParseDateTime(time_server);
    const auto nextAt = ParseDateTime(next_time);
    if (!serverNow || !nextAt) return 0;
    std::int64_t seconds = 0;
    if (*serverNow < *nextAt) {
        seconds = SecondsBetween(*serverNow, *nextAt);
    } else {
        // The point was due already: the backend grants it on the next call, and the one after
        // it is one period later.
        const DateTime following = AddSeconds(*nextAt, time_config);
        if (*serverNow < following) seconds = SecondsBetween(*serverNow, following);
    }
    // A negative period from the backend would give a negative wait: no countdown then.
    return static_cast<double>(std::max<std::int64_t>(0, std::min<std::int64_t>(seconds, time_config)));
}

}  // namespace vexaquz
