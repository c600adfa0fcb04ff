/*
 * Converts the countdown text strictly: after one optional plus the whole text must be a number in
 * range, so "12s" and "3000000000" give 0.
 */
#include "ads/NxAdsCustomData.h"

#include <charconv>
#include <cstdint>

namespace NxSdk {

int NxAdsCustomData::GetTimeClose() const {
    std::int32_t value = 0;
    const char* begin = time_close.data();
    const char* end = begin + time_close.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) return 0;
    return value;
}

}  // namespace NxSdk
