/*
 * Works out the gold and energy countdowns through one helper, so both follow the same rule for
 * -1.
 */
#include "backend/DFreeGold.h"

namespace vexaquz {
namespace {

std::int64_t Countdown(const std::string& next, std::optional<DateTime> from) {
    if (next.empty() || next == "0" || !from) return -1;
    auto at = ParseDateTime(next);
    if (!at) return -1;
    return SecondsBetween(*from, *at);
}

}  // namespace

// The stored server time does not advance, so repeated calls give the same answer; pass a current
// time for a running countdown.
std::int64_t DFreeGold::CountdownGold() const {
    return Countdown(next_time, ParseDateTime(time_server));
}
std::int64_t DFreeGold::CountdownHeart() const {
    return Countdown(next_time_tim, ParseDateTime(time_server));
}
std::int64_t DFreeGold::CountdownGold(DateTime timeServer) const {
    return Countdown(next_time, timeServer);
}
std::int64_t DFreeGold::CountdownHeart(DateTime timeServer) const {
    return Countdown(next_time_tim, timeServer);
}

}  // namespace vexaquz
