#pragma once

#include <cstdint>
#include <string>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// Answer of "vexaEnergie": the player's energy and when the next point comes back. Dates are
// the backend's "yyyy-MM-dd HH:mm:ss".
struct DPuzzleEnergie {
    static constexpr std::int32_t NO_COUNTDOWN_FROM = 10;  // no countdown runs at 10 points or more

    std::int32_t number_add = 0;  // carried, not used
    std::int32_t puzzle_energie = 0;
    std::int32_t time_config = 0;  // seconds to regain one point
    std::string time_server;
    std::string next_time;

    // Seconds until the next energy point, never more than `time_config`; 0 when no countdown
    // runs (full enough, a date that does not parse, or the point is overdue by a whole period).
    double GetCountDown() const;
};
VX_JSON_RECORD(DPuzzleEnergie, number_add, puzzle_energie, time_config, time_server, next_time)

}  // namespace vexaquz
