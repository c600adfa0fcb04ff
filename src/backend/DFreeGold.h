#pragma once

#include <cstdint>
#include <string>

#include "backend/ServerDate.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

// The free-gift timers (payload of "freeGoldCheck"). A `next_time` of "0" or empty means the
// gift is available now.
struct DFreeGold {
    std::string free_gold;  // gold of the next free gift
    std::string time_server;
    std::string next_time;      // when free gold is next available
    std::string next_time_tim;  // when free energy is next available
    std::int32_t free_tim = 0;  // energy of the next free gift

    // Seconds from `time_server` (or from `timeServer`) to the next gift; -1 when there is no
    // readable next time. An unreadable `time_server` also gives -1.
    std::int64_t CountdownGold() const;
    std::int64_t CountdownHeart() const;
    std::int64_t CountdownGold(DateTime timeServer) const;
    std::int64_t CountdownHeart(DateTime timeServer) const;
};

VX_JSON_RECORD(DFreeGold, free_gold, time_server, next_time, next_time_tim, free_tim)

}  // namespace vexaquz
