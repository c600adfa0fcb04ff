/*
 * Converts between unix seconds and zone-local date text with integer arithmetic on a fixed
 * offset. Formatting adds the offset, splits the sum into a day count and the seconds of that day,
 * and has the calendar helpers name the day. Parsing runs the same path backwards and takes the
 * offset off last. Every reading of now adds the shift, whether it comes from the installed source
 * or the system clock.
 */
#include "app/ServerClock.h"

#include <chrono>
#include <cstdio>

namespace vexaquz::server {

namespace {

// Civil-from-days and days-from-civil (proleptic Gregorian), so no tz database is involved.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last, so
    // the month formula needs no leap-year case.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, and 4 * 146097 + 135080 - 719468 gives day 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // C++ division truncates towards zero, so a negative inexact quotient is lowered by one: -1 /
    // 86400 becomes -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

ServerClock::ServerClock(int tzOffsetSeconds, Source source, int64_t shiftSeconds)
    : tzOffset_(tzOffsetSeconds), source_(std::move(source)), shift_(shiftSeconds) {}

int64_t ServerClock::Now() const {
    if (source_) return source_() + shift_;
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           shift_;
}

int64_t ServerClock::DayNumber(int64_t unixSeconds) const {
    return FloorDiv(unixSeconds + tzOffset_, 86400);
}

std::string ServerClock::Format(int64_t unixSeconds) const {
    const int64_t local = unixSeconds + tzOffset_;
    const int64_t days = FloorDiv(local, 86400);
    // The floored day keeps this within 0..86399, also for times before 1970.
    const int64_t secs = local - days * 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(y), m, d,
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                  static_cast<int>(secs % 60));
    return buf;
}

std::string ServerClock::DayKey(int64_t unixSeconds) const {
    return Format(unixSeconds).substr(0, 10);
}

bool ServerClock::Parse(std::string_view text, int64_t& unixSeconds) const {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return false;
    auto num = [&](size_t pos, size_t len, int& out) {
        out = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) ||
        !num(17, 2, s))
        return false;
    // Hours, minutes and seconds need no lower bound because num accepts digits only.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
    unixSeconds = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
                  mi * 60 + s - tzOffset_;
    return true;
}

}  // namespace vexaquz::server
