#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vexaquz::server {

// The server's notion of now. Wall clock by default; tests install a virtual one.
// All game dates are shown in the configured zone offset as "yyyy-MM-dd HH:mm:ss".
class ServerClock {
public:
    using Source = std::function<int64_t()>;

    // shiftSeconds moves now away from the source (the "clock shift" setting: a test plays the
    // next server day without waiting for it).
    explicit ServerClock(int tzOffsetSeconds = 0, Source source = {}, int64_t shiftSeconds = 0);

    int64_t Now() const;  // unix seconds, shifted
    int TzOffset() const { return tzOffset_; }

    std::string Format(int64_t unixSeconds) const;  // "yyyy-MM-dd HH:mm:ss" in the zone
    std::string NowText() const { return Format(Now()); }
    std::string DayKey(int64_t unixSeconds) const;  // "yyyy-MM-dd" of the zone's day
    std::string Today() const { return DayKey(Now()); }
    int64_t DayNumber(int64_t unixSeconds) const;  // days since 1970-01-01 in the zone
    // Parses "yyyy-MM-dd HH:mm:ss" read in the zone; false on anything else.
    bool Parse(std::string_view text, int64_t& unixSeconds) const;

private:
    int tzOffset_;
    Source source_;
    int64_t shift_ = 0;
};

}  // namespace vexaquz::server
