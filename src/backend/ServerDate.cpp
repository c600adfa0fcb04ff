/*
 * Converts between server wall-clock seconds and fixed-width text. Parsing checks the length,
 * reads the fields with ReadDigits and lets MakeChecked refuse impossible dates. Formatting and
 * arithmetic first clamp into the range from MinDateTime to MaxDateTime, which keeps the year
 * within four digits. The functions share no state.
 */
#include "backend/ServerDate.h"

#include <cstdint>
#include <cstdio>

namespace vexaquz {
namespace {

using namespace std::chrono;

constexpr std::int64_t SECONDS_PER_DAY = 86400;

DateTime FromCivil(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    sys_days date{year{y} / month{mo} / day{d}};
    return DateTime{date.time_since_epoch() + hours{h} + minutes{mi} + seconds{s}};
}

// Reads exactly `count` ASCII digits starting at `pos`.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
    if (pos + count > text.size()) return false;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        char c = text[i];
        // Signs and spaces fail here too, so a successful read is never negative.
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Written only on success; a failed read leaves `out` untouched.
    out = value;
    return true;
}

std::optional<DateTime> MakeChecked(int y, int mo, int d, int h, int mi, int s) {
    // Hours, minutes and seconds need no lower bound, since callers pass ReadDigits results or
    // zeros.
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Catches days that depend on month and leap year: 29 February passes for 2024 and fails for
    // 2023.
    if (!ymd.ok()) return std::nullopt;
    return FromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), h, mi, s);
}

struct Civil {
    int year, month, day, hour, minute, second;
};

Civil ToCivil(DateTime t) {
    // floor matters before 1970, where the count is negative: truncation would pick the next day
    // and leave a negative rest. One second before the epoch gives 1969-12-31 and a rest of 86399
    // s, so 23:59:59.
    sys_days date = floor<days>(t);
    year_month_day ymd{date};
    auto rest = t - date;
    auto h = duration_cast<hours>(rest);
    auto mi = duration_cast<minutes>(rest - h);
    auto s = rest - h - mi;
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(h.count()),
            static_cast<int>(mi.count()),
            static_cast<int>(s.count())};
}

DateTime Clamp(DateTime t) {
    if (t < MinDateTime()) return MinDateTime();
    if (t > MaxDateTime()) return MaxDateTime();
    return t;
}

}  // namespace

DateTime MinDateTime() {
    return FromCivil(1, 1, 1, 0, 0, 0);
}
DateTime MaxDateTime() {
    return FromCivil(9999, 12, 31, 23, 59, 59);
}

DateTime AddSeconds(DateTime t, std::int64_t secs) {
    t = Clamp(t);
    // Both bounds lie within ±2^38 s of the epoch, so these differences cannot overflow.
    std::int64_t up = SecondsBetween(t, MaxDateTime());
    std::int64_t down = SecondsBetween(t, MinDateTime());
    // Compares with the room left before adding, so the sum cannot overflow. At 9999-12-31
    // 23:59:50 `up` is 9, and adding 10 gives MaxDateTime.
    if (secs >= up) return MaxDateTime();
    if (secs <= down) return MinDateTime();
    return t + seconds{secs};
}

DateTime AddDays(DateTime t, std::int64_t days) {
    // Keeps the multiplication below within 64 bits. A count beyond this limit lies far outside
    // the date range anyway, so the bound is the correct clamped result.
    constexpr std::int64_t LIMIT = INT64_MAX / SECONDS_PER_DAY;
    if (days > LIMIT) return MaxDateTime();
    if (days < -LIMIT) return MinDateTime();
    return AddSeconds(t, days * SECONDS_PER_DAY);
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    // The length is tested first, which keeps the fixed indexes inside the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!ReadDigits(text, 0, 4, y) || !ReadDigits(text, 5, 2, mo) || !ReadDigits(text, 8, 2, d) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) || !ReadDigits(text, 17, 2, s))
        return std::nullopt;
    return MakeChecked(y, mo, d, h, mi, s);
}

std::string FormatDateTime(DateTime t) {
    Civil c = ToCivil(Clamp(t));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return buffer;
}

std::optional<DateTime> ParseDayKey(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    int d, mo, y;
    if (!ReadDigits(text, 0, 2, d) || !ReadDigits(text, 2, 2, mo) || !ReadDigits(text, 4, 4, y))
        return std::nullopt;
    return MakeChecked(y, mo, d, 0, 0, 0);
}

std::string FormatDayKey(DateTime t) {
    Civil c = ToCivil(Clamp(t));
    char buffer[16];
    // Zero padding fixes the width at 8, so ParseDayKey can read the key back and equal strings
    // mean the same day.
    std::snprintf(buffer, sizeof buffer, "%02d%02d%04d", c.day, c.month, c.year);
    return buffer;
}

std::string FormatShortDateTime(DateTime t) {
    Civil c = ToCivil(Clamp(t));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d %02d/%02d/%04d", c.hour, c.minute, c.day, c.month,
                  c.year);
    return buffer;
}

DateTime StartOfDay(DateTime t) {
    return DateTime{floor<days>(Clamp(t)).time_since_epoch()};
}

}  // namespace vexaquz
