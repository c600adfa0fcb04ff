#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexaquz {

// A civil date-time as the backend writes it, without a zone: seconds counted as if the
// server's wall clock were UTC. Differences between two values are exact seconds, and
// formatting gives back the text that was parsed.
using DateTime = std::chrono::sys_seconds;

// The range every value is kept in: 0001-01-01 00:00:00 to 9999-12-31 23:59:59.
DateTime MinDateTime();
DateTime MaxDateTime();

// `t` + `seconds`, clamped to the range above (no overflow for any 64-bit count).
DateTime AddSeconds(DateTime t, std::int64_t seconds);
DateTime AddDays(DateTime t, std::int64_t days);

// "yyyy-MM-dd HH:mm:ss", digits exactly as in the pattern, fields range-checked.
std::optional<DateTime> ParseDateTime(std::string_view text);
std::string FormatDateTime(DateTime t);

// "ddMMyyyy": the date part only; parsing gives midnight of that day.
std::optional<DateTime> ParseDayKey(std::string_view text);
std::string FormatDayKey(DateTime t);

// "HH:mm dd/MM/yyyy", as event periods are shown.
std::string FormatShortDateTime(DateTime t);

// Midnight of the day holding `t`.
DateTime StartOfDay(DateTime t);

// Whole seconds from `from` to `to` (negative when `to` is earlier).
inline std::int64_t SecondsBetween(DateTime from, DateTime to) {
    return (to - from).count();
}

}  // namespace vexaquz
