// GCC 12 reports a false -Wmaybe-uninitialized inside <regex> in sanitizer builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <stdexcept>

#include "common/NxCommon.h"
#include "common/NxCommonState.h"
#include "common/NxUtf8.h"

// Durations, epoch conversions and the custom date patterns (the invariant-culture subset
// the backend and the screens use).

namespace NxSdk {

namespace {

// Turns durations, epoch milliseconds and date texts into display strings. Date texts go through
// one of two parsers, ExactParser for a given pattern or ParseFreeForm for common layouts, and
// epoch values through ConvertLongToDateTime; both ways yield device-local fields with their UTC
// offset. Format then writes those fields by a pattern, and ExpandStandard turns single-letter
// patterns into full ones for both Format and ExactParser. Format indexes name tables with the
// fields, so they must have passed ValidFields or come from a conversion. Input that cannot be
// read or represented ends in std::invalid_argument through Fail.
constexpr std::int64_t MS_PER_DAY = 86'400'000;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z in milliseconds since the epoch.
constexpr std::int64_t MIN_TICKS = -62'135'596'800'000;
constexpr std::int64_t MAX_TICKS = 253'402'300'799'999;

// Sunday must stay at index 0, as DayOfWeek and ExactParser both use the index as the weekday
// number. Short names are the first three letters.
constexpr const char* DAY_NAMES[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
// Indexed by month minus one, both when writing and when reading.
constexpr const char* MONTH_NAMES[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Being noreturn, it can end a function or a switch branch that would otherwise have to return a
// value.
[[noreturn]] void Fail(const std::string& what) {
    throw std::invalid_argument(what);
}

// Rounds towards minus infinity, where plain division rounds towards zero. FloorDiv(-1,
// 86'400'000) is 0 - 1 = -1, which places the last millisecond of 1969 in the day before the
// epoch. b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01, negative before it. The casts to unsigned need a month and day that have
// already been checked.
std::int64_t DaysFromCivil(int y, int m, int d) {
    using namespace std::chrono;
    return sys_days(year_month_day(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))))
        .time_since_epoch()
        .count();
}

bool ValidFields(const NxDateTime& t) {
    using namespace std::chrono;
    // These ranges come first because the casts below would turn a negative number into a large
    // unsigned one.
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return false;
    // Catches days the month does not have, such as 30 February, or 29 February outside a leap
    // year.
    if (!year_month_day(year(t.year), month(static_cast<unsigned>(t.month)),
                        day(static_cast<unsigned>(t.day)))
             .ok())
        return false;
    // A leap second, written as 60, is refused. The UTC offset is not checked here.
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60 &&
           t.millisecond >= 0 && t.millisecond < 1000;
}

// Milliseconds since the epoch of the instant the fields denote in their own offset.
std::int64_t ToUnixMillis(const NxDateTime& t) {
    const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
    // Subtracting the offset turns local time into UTC: 1970-01-01 07:00 with an offset of 25200
    // seconds gives 0. The LL constants keep the arithmetic in 64 bits.
    return days * MS_PER_DAY + ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond -
           t.utcOffsetSeconds * 1000LL;
}

int DayOfWeek(const NxDateTime& t) {
    const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
    // 11 is 4 + 7: the 4 is the epoch's weekday and the 7 keeps a negative remainder above zero.
    // Day 0 gives 11 % 7 = 4, and day -1 gives 10 % 7 = 3, a Wednesday.
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
}

NxDateTime UtcFromMillis(std::int64_t ms) {
    using namespace std::chrono;
    // Flooring keeps inDay between 0 and MS_PER_DAY - 1 for times before 1970 too. For ms = -1,
    // days is -1 and inDay is 86'399'999, which reads 1969-12-31 23:59:59.999.
    const std::int64_t days = FloorDiv(ms, MS_PER_DAY);
    const std::int64_t inDay = ms - days * MS_PER_DAY;
    const year_month_day ymd{sys_days(std::chrono::days(days))};
    NxDateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(inDay / 3'600'000);
    t.minute = static_cast<int>(inDay / 60'000 % 60);
    t.second = static_cast<int>(inDay / 1000 % 60);
    t.millisecond = static_cast<int>(inDay % 1000);
    return t;
}

// The device's offset from UTC at an instant.
int LocalOffsetAt(std::int64_t ms) {
    const std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
    std::tm tm{};
    // If the system cannot convert the time, the device is treated as being on UTC.
    if (localtime_r(&secs, &tm) == nullptr) return 0;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving time where it applies at
    // that instant.
    return static_cast<int>(tm.tm_gmtoff);
}

NxDateTime ToLocal(std::int64_t ms) {
    const int offset = LocalOffsetAt(ms);
    // Shifts the instant by the offset and splits it as if it were UTC, which yields the local
    // clock reading. Storing the offset next to it lets ToUnixMillis get back to the same instant.
    NxDateTime t = UtcFromMillis(ms + offset * 1000LL);
    t.utcOffsetSeconds = offset;
    return t;
}

// Fields read as the device's wall-clock time: find the offset that applies to them.
NxDateTime AsLocalWallClock(NxDateTime t) {
    t.utcOffsetSeconds = 0;
    // The fields are first read as UTC, which misses the real instant by the offset being looked
    // for.
    const std::int64_t guess = ToUnixMillis(t);
    int offset = LocalOffsetAt(guess);
    // The second lookup uses the corrected instant, which matters when the offset changes between
    // the guess and the real time. In a zone at +7, 07:00 is first looked up as 07:00 UTC and then
    // as 00:00 UTC.
    offset = LocalOffsetAt(guess - offset * 1000LL);
    t.utcOffsetSeconds = offset;
    return t;
}

// The width is a minimum and longer numbers are not cut: Pad(7, 2) is "07" and Pad(2024, 3) is
// "2024". The minus sign is not counted in the width.
std::string Pad(std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return (value < 0 ? "-" : "") + digits;
}

// For 19800 seconds, style 1 gives "+5", style 2 "+05" and any other style "+05:30". Only the last
// form shows the minutes.
std::string OffsetText(int offsetSeconds, int style) {
    const char sign = offsetSeconds < 0 ? '-' : '+';
    const int total = std::abs(offsetSeconds) / 60;
    const int h = total / 60;
    const int m = total % 60;
    if (style == 1) return sign + std::to_string(h);
    if (style == 2) return sign + Pad(h, 2);
    return sign + Pad(h, 2) + ":" + Pad(m, 2);
}

// Length of the run of equal characters at i, which must lie inside f. The run length selects the
// form of a field, as in "d", "ddd" or "dddd".
int RepeatCount(std::string_view f, std::size_t i) {
    std::size_t j = i;
    while (j < f.size() && f[j] == f[i])
        ++j;
    return static_cast<int>(j - i);
}

// Reads a quoted literal starting at the quote f[i]; returns its text and moves i past it.
std::string QuotedLiteral(std::string_view f, std::size_t& i) {
    const char quote = f[i++];
    std::string text;
    while (i < f.size() && f[i] != quote) {
        // A backslash inside quotes makes the next character plain text, so the literal can
        // contain its own quote character.
        if (f[i] == '\\' && i + 1 < f.size()) ++i;
        text.push_back(f[i++]);
    }
    if (i >= f.size()) Fail("Unterminated quote in date format \"" + std::string(f) + "\".");
    ++i;
    return text;
}

// Single-letter formats are the invariant culture's standard patterns; `utc` tells the
// caller to convert the value to UTC first.
std::string ExpandStandard(std::string_view f, bool& utc) {
    utc = false;
    if (f.empty()) return "MM/dd/yyyy HH:mm:ss";
    // Only a pattern of exactly one character is looked up. Two or more, even "d " with a blank,
    // are taken as a custom pattern and returned unchanged.
    if (f.size() != 1) return std::string(f);
    switch (f[0]) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'o':
        case 'O':
            // The quotes mark the separators and the "T" as fixed text, so that they are not read
            // as pattern letters.
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R':
            // The pattern ends in a fixed "GMT", which is only right once the value has been moved
            // to UTC. The "Z" of 'u' needs the same.
            utc = true;
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            utc = true;
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'U':
            utc = true;
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            Fail("\"" + std::string(f) + "\" is not a valid date format.");
    }
}

// Walks the pattern run by run: a run of one letter writes one field, and its length picks the
// form. t is a copy, so the change to UTC does not reach the caller. month and day must be valid,
// as they lead to indexes into the name tables.
std::string Format(NxDateTime t, std::string_view format) {
    bool utc = false;
    const std::string pattern = ExpandStandard(format, utc);
    if (utc) {
        // Goes through the epoch value so that date and time shift together, then clears the
        // offset to match.
        t = UtcFromMillis(ToUnixMillis(t));
        t.utcOffsetSeconds = 0;
    }
    const std::string_view f = pattern;
    std::string out;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const int n = RepeatCount(f, i);
        switch (c) {
            case 'd':
                // One or two letters write the day of the month, three the short weekday name and
                // four or more the full one.
                if (n <= 2) {
                    out += Pad(t.day, n);
                } else {
                    const std::string name = DAY_NAMES[DayOfWeek(t)];
                    out += n == 3 ? name.substr(0, 3) : name;
                }
                i += n;
                break;
            case 'f':
            case 'F': {
                if (n > 7) Fail("Too many fraction digits in date format \"" + std::string(f) + "\".");
                // Three digits of milliseconds and four zeros make the seven places allowed, and
                // resize cuts them to the wanted number: 120 ms gives "12" for "ff" and "12000"
                // for "fffff". Digits are cut, not rounded.
                std::string digits = Pad(t.millisecond, 3) + "0000";
                digits.resize(n);
                if (c == 'F') {
                    // The capital form drops trailing zeros: 120 ms with "FFF" gives "12".
                    while (!digits.empty() && digits.back() == '0')
                        digits.pop_back();
                    // An empty optional fraction takes its decimal point with it.
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                i += n;
                break;
            }
            case 'g':
                out += "A.D.";
                i += n;
                break;
            case 'h':
                // On the 12-hour clock, hours 0 and 12 both show as 12, and 13 shows as 1.
                out += Pad(t.hour % 12 == 0 ? 12 : t.hour % 12, n >= 2 ? 2 : 1);
                i += n;
                break;
            case 'H':
                out += Pad(t.hour, n >= 2 ? 2 : 1);
                i += n;
                break;
            case 'm':
                out += Pad(t.minute, n >= 2 ? 2 : 1);
                i += n;
                break;
            case 's':
                out += Pad(t.second, n >= 2 ? 2 : 1);
                i += n;
                break;
            case 'M':
                if (n <= 2) {
                    out += Pad(t.month, n);
                } else {
                    const std::string name = MONTH_NAMES[t.month - 1];
                    out += n == 3 ? name.substr(0, 3) : name;
                }
                i += n;
                break;
            case 't':
                out += (t.hour < 12 ? std::string("AM") : std::string("PM")).substr(0, n == 1 ? 1 : 2);
                i += n;
                break;
            case 'y':
                // 2005 gives "5" for "y", "05" for "yy" and "2005" for "yyyy". Longer runs add
                // zeros in front.
                out += n == 1 ? std::to_string(t.year % 100) : n == 2 ? Pad(t.year % 100, 2) : Pad(t.year, n);
                i += n;
                break;
            case 'z':
                // Three or more letters share the form with minutes, so the count is capped at 3
                // to fit the styles of OffsetText.
                out += OffsetText(t.utcOffsetSeconds, std::min(n, 3));
                i += n;
                break;
            case 'K':
                out += OffsetText(t.utcOffsetSeconds, 3);
                // Moves on by one character, not by the run, so "KK" writes the offset twice.
                i += 1;
                break;
            case '\'':
            case '"':
                // QuotedLiteral moves i past the closing quote itself, so nothing is added to i
                // here.
                out += QuotedLiteral(f, i);
                break;
            case '%':
                if (i + 1 >= f.size() || f[i + 1] == '%') Fail("Invalid \"%\" in date format.");
                {
                    // The blank keeps the letter from being read as a standard format.
                    std::string one = Format(t, std::string(1, f[i + 1]) + " ");
                    // Removes the blank that was added to the pattern for the inner call.
                    one.pop_back();
                    out += one;
                    i += 2;
                    break;
                }
            case '\\':
                if (i + 1 >= f.size()) Fail("Trailing \"\\\" in date format.");
                // The character after a backslash is written as it is, even if it is a pattern
                // letter.
                out += f[i + 1];
                i += 2;
                break;
            default:
                // Other characters, including ":" and "/", are written unchanged, without regard
                // to a locale.
                out += c;
                ++i;
                break;
        }
    }
    return out;
}

// --- Exact parsing ---

class ExactParser {
public:
    // Keeps views of both strings, so they must outlive the parser. An instance is meant for one
    // Parse call, since the position and the fields are not reset.
    ExactParser(std::string_view text, std::string_view format) : text_(text), format_(format) {}

    // Walk reads the text into the raw fields, and the rest of this method combines and checks
    // them. This has to wait until the end, because a pattern may put the AM or PM mark before the
    // hour.
    NxDateTime Parse() {
        bool utc = false;
        const std::string pattern = ExpandStandard(format_, utc);
        Walk(pattern);
        // The pattern must use up the whole text; anything left over is a mismatch.
        if (pos_ != text_.size()) Mismatch();
        NxDateTime t;
        t.year = year_;
        t.month = month_;
        t.day = day_;
        t.hour = hour_;
        if (hour12_) {
            if (hour_ < 1 || hour_ > 12) Mismatch();
            // On the 12-hour clock 12 stands for 0, so 12 AM becomes hour 0, and 12 PM becomes 0
            // and then 12 below.
            t.hour = hour_ % 12;
        }
        // Also applies to a 24-hour field with a PM mark: 3 becomes 15, while 15 stays 15.
        if (pm_ == 1 && t.hour < 12) t.hour += 12;
        // An hour such as 15 read by "H" contradicts an AM mark.
        if (pm_ == 0 && !hour12_ && t.hour >= 12) Mismatch();
        t.minute = minute_;
        t.second = second_;
        t.millisecond = millisecond_;
        if (!ValidFields(t)) Mismatch();
        // A weekday in the text does not set the date but must agree with it.
        if (dayOfWeek_ >= 0 && DayOfWeek(t) != dayOfWeek_) Mismatch();
        if (offset_) {
            t.utcOffsetSeconds = *offset_;
            // With a zone in the text, the instant is fixed first and then shown in the device's
            // time, so hour and date can differ from those in the text.
            return ToLocal(ToUnixMillis(t));
        }
        return AsLocalWallClock(t);
    }

private:
    [[noreturn]] void Mismatch() const {
        Fail("\"" + std::string(text_) + "\" does not match the date pattern \"" + std::string(format_) +
             "\".");
    }

    // Takes as many digits as it can up to maxDigits and does not give any back: with a limit of
    // 2, "123" yields 12 and leaves "3" for the next part of the pattern. Fewer than minDigits is
    // a mismatch.
    int Digits(int minDigits, int maxDigits) {
        int value = 0;
        int n = 0;
        // std::isdigit needs a value in the range of unsigned char, and a plain char from a UTF-8
        // byte may be negative.
        while (n < maxDigits && pos_ < text_.size() &&
               std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_++] - '0');
            ++n;
        }
        if (n < minDigits) Mismatch();
        return value;
    }

    void Literal(std::string_view lit) {
        // Compares bytes exactly, with their case. Text that ends too early gives a shorter piece,
        // which is not equal either.
        if (text_.substr(pos_, lit.size()) != lit) Mismatch();
        pos_ += lit.size();
    }

    // Returns the index of the first name found at the current position, ignoring case, and moves
    // past it. With abbreviated, three letters are compared, and any letters after them are left
    // for the rest of the pattern.
    int Name(const char* const* names, int count, bool abbreviated) {
        for (int k = 0; k < count; ++k) {
            std::string name = names[k];
            if (abbreviated) name.resize(3);
            if (text_.size() - pos_ >= name.size() &&
                NxUtf8::ToLower(text_.substr(pos_, name.size())) == NxUtf8::ToLower(name)) {
                pos_ += name.size();
                return k;
            }
        }
        Mismatch();
    }

    // Reads a zone for "K", where allowZ permits "Z" or no zone at all, and for "z", where a
    // signed number is required. "+7", "+07" and "+07:30" are accepted, and the last gives 7 *
    // 3600 + 30 * 60 = 27000 seconds.
    void Offset(bool allowZ) {
        if (allowZ && pos_ < text_.size() && (text_[pos_] == 'Z' || text_[pos_] == 'z')) {
            ++pos_;
            offset_ = 0;
            return;
        }
        if (pos_ >= text_.size() || (text_[pos_] != '+' && text_[pos_] != '-')) {
            if (allowZ) return;  // K: no zone given
            Mismatch();
        }
        const int sign = text_[pos_++] == '-' ? -1 : 1;
        const int h = Digits(1, 2);
        int m = 0;
        if (pos_ < text_.size() && text_[pos_] == ':') {
            ++pos_;
            m = Digits(2, 2);
        }
        if (h > 14 || m > 59) Mismatch();
        offset_ = sign * (h * 3600 + m * 60);
    }

    // The reading counterpart of Format: consumes text by the same pattern letters and stores the
    // raw values. If a field occurs twice in the pattern, the later value replaces the earlier
    // one. Range checks on dates and times are left to Parse.
    void Walk(std::string_view f) {
        std::size_t i = 0;
        while (i < f.size()) {
            const char c = f[i];
            const int n = RepeatCount(f, i);
            switch (c) {
                case 'd':
                    if (n <= 2) {
                        // "d" accepts one or two digits and "dd" needs exactly two. The month
                        // below follows the same rule.
                        day_ = Digits(n, 2);
                    } else {
                        dayOfWeek_ = Name(DAY_NAMES, 7, n == 3);
                    }
                    i += n;
                    break;
                case 'M':
                    // Name returns an index from 0, so 1 is added to get the month number.
                    month_ = n <= 2 ? Digits(n, 2) : Name(MONTH_NAMES, 12, n == 3) + 1;
                    i += n;
                    break;
                case 'y':
                    if (n <= 2) {
                        const int yy = Digits(n, 2);
                        // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950.
                        year_ = yy < 50 ? 2000 + yy : 1900 + yy;
                    } else {
                        // "yyy" takes three or four digits and "yyyy" exactly four.
                        year_ = Digits(n, std::max(n, 4));
                    }
                    i += n;
                    break;
                case 'h':
                    hour_ = Digits(n >= 2 ? 2 : 1, 2);
                    // Tells Parse to hold the hour to the range 1 to 12 and to turn 12 into 0.
                    hour12_ = true;
                    i += n;
                    break;
                case 'H':
                    hour_ = Digits(n >= 2 ? 2 : 1, 2);
                    i += n;
                    break;
                case 'm':
                    minute_ = Digits(n >= 2 ? 2 : 1, 2);
                    i += n;
                    break;
                case 's':
                    second_ = Digits(n >= 2 ? 2 : 1, 2);
                    i += n;
                    break;
                case 'f':
                case 'F': {
                    if (n > 7) Mismatch();
                    const std::size_t start = pos_;
                    // "f" needs exactly n digits, while "F" accepts any number up to n, including
                    // none. The return value is not used, because leading zeros matter and are
                    // taken from the text instead.
                    Digits(c == 'f' ? n : 0, n);
                    std::string digits(text_.substr(start, pos_ - start));
                    // Pads or cuts to three places, so "5" means 500 ms and "1234567" gives 123
                    // ms. No digits at all give "000".
                    digits.resize(3, '0');
                    millisecond_ = std::stoi(digits);
                    i += n;
                    break;
                }
                case 't': {
                    const std::string_view rest = text_.substr(pos_);
                    const auto starts = [&](std::string_view w) {
                        // The length is checked first, and only the text is raised to upper case,
                        // so "pm" and "PM" both match.
                        return rest.size() >= w.size() && NxUtf8::ToUpper(rest.substr(0, w.size())) == w;
                    };
                    if (n >= 2 ? starts("AM") : starts("A")) {
                        pm_ = 0;
                    } else if (n >= 2 ? starts("PM") : starts("P")) {
                        pm_ = 1;
                    } else {
                        Mismatch();
                    }
                    pos_ += n >= 2 ? 2 : 1;
                    i += n;
                    break;
                }
                case 'z':
                    Offset(false);
                    i += n;
                    break;
                case 'K':
                    Offset(true);
                    i += 1;
                    break;
                case 'g':
                    Literal("A.D.");
                    i += n;
                    break;
                case '\'':
                case '"':
                    // The quotes are not part of the text: QuotedLiteral strips them and moves i
                    // to the character after the closing one.
                    Literal(QuotedLiteral(f, i));
                    break;
                case '%':
                    if (i + 1 >= f.size()) Mismatch();
                    // Passes a single character, so "%d" reads a day with one or two digits, as a
                    // run of length one would.
                    Walk(f.substr(i + 1, 1));
                    i += 2;
                    break;
                case '\\':
                    if (i + 1 >= f.size()) Mismatch();
                    Literal(f.substr(i + 1, 1));
                    i += 2;
                    break;
                default:
                    Literal(f.substr(i, 1));
                    ++i;
                    break;
            }
        }
    }

    std::string_view text_;
    std::string_view format_;
    // Next byte of text_ to read. It moves only past bytes that have been matched, so it does not
    // exceed the text's size and substr(pos_) is valid.
    std::size_t pos_ = 0;
    // Fields missing from the pattern keep these defaults, so "HH:mm" alone gives a time on the
    // first day of year 1.
    int year_ = 1;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    bool hour12_ = false;
    // -1 means that no mark was read, 0 is AM and 1 is PM.
    int pm_ = -1;
    int minute_ = 0;
    int second_ = 0;
    int millisecond_ = 0;
    // -1 means that no weekday was read; otherwise it is an index into DAY_NAMES.
    int dayOfWeek_ = -1;
    // Empty means that no zone was read, which differs from 0 for UTC: without a zone, Parse takes
    // the fields as device time.
    std::optional<int> offset_;
};

// Accepts year first with "-", "/" or ".", or month/day/year with "/". The time, the AM or PM mark
// and the zone are optional. As "03/04/2024" is read month first, it means 4 March. Both patterns
// number their groups alike from 4 on, so the code after the match serves either one.
NxDateTime ParseFreeForm(std::string_view text) {
    static const std::regex iso(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:(?:T|\s+)(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,7}))?)?)?\s*(AM|PM)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?\s*$)",
        std::regex::icase);
    static const std::regex us(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,7}))?)?)?\s*(AM|PM)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?\s*$)",
        std::regex::icase);
    const std::string s(text);
    std::smatch m;
    int y = 0;
    int mo = 0;
    int d = 0;
    if (std::regex_match(s, m, iso)) {
        y = std::stoi(m[1]), mo = std::stoi(m[2]), d = std::stoi(m[3]);
    } else if (std::regex_match(s, m, us)) {
        mo = std::stoi(m[1]), d = std::stoi(m[2]), y = std::stoi(m[3]);
    } else {
        Fail("\"" + s + "\" is not a recognised date.");
    }
    NxDateTime t;
    t.year = y, t.month = mo, t.day = d;
    if (m[4].matched) {
        t.hour = std::stoi(m[4]);
        t.minute = std::stoi(m[5]);
        if (m[6].matched) t.second = std::stoi(m[6]);
        // Adding two zeros and keeping three digits scales the fraction: "5" gives 500 and
        // "1234567" gives 123.
        if (m[7].matched) t.millisecond = std::stoi((m[7].str() + "00").substr(0, 3));
    }
    if (m[8].matched) {
        const bool pm = NxUtf8::ToUpper(m[8].str()) == "PM";
        // Also refuses a mark on a date without a time when the hour is still 0.
        if (t.hour < 1 || t.hour > 12) Fail("\"" + s + "\" is not a recognised date.");
        // 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 15.
        t.hour = t.hour % 12 + (pm ? 12 : 0);
    }
    if (!ValidFields(t)) Fail("\"" + s + "\" is not a valid date.");
    if (m[9].matched) {
        const std::string z = m[9].str();
        if (z == "Z" || z == "z") {
            t.utcOffsetSeconds = 0;
        } else {
            const int h = std::stoi(z.substr(1, 2));
            // The last two characters are the minutes in both "+0530" and "+05:30"; "+05" has just
            // three characters and gets none.
            const std::string mins = z.size() > 3 ? z.substr(z.size() - 2) : "0";
            t.utcOffsetSeconds = (z[0] == '-' ? -1 : 1) * (h * 3600 + std::stoi(mins) * 60);
        }
        // As in ExactParser, a given zone fixes the instant, which is then converted to device
        // time. Without one, the fields are taken as device time.
        return ToLocal(ToUnixMillis(t));
    }
    return AsLocalWallClock(t);
}

}  // namespace

// Minutes and seconds with at least two digits each: 75 gives "01:15". Hours are not split off, so
// 3661 gives "61:01". Negative input counts as 0.
std::string NxCommon::ConvertIntegerToTime(int time) {
    if (time < 0) time = 0;
    const int minutes = time / 60;
    const int seconds = time % 60;
    // Below 600 seconds the minutes have a single digit and need the zero in front.
    return (time < 600 ? "0" : "") + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") +
           std::to_string(seconds);
}

// Spells out a duration, leaving out zero parts at the end: 7200 gives "2 hours" and 3661 "1 hour
// 1 minute 1 second", with words from the translator in lower case. Without any translator the
// keys themselves are used.
std::string NxCommon::ConvertIntegerToTimeString(int seconds, bool onlySeconds,
                                                 const NxTranslator* translator) {
    if (translator == nullptr) translator = GetTranslator();
    const auto S = [translator](std::string_view key) {
        return NxUtf8::ToLower(translator != nullptr ? translator->GetLanguageTranslation(key)
                                                     : std::string(key));
    };
    if (seconds < 0) seconds = 0;
    // The plural starts above 1, so zero reads "0 second".
    const auto secondsText = [&](int r) { return std::to_string(r) + " " + S(r > 1 ? "SECONDS" : "SECOND"); };
    if (onlySeconds) return secondsText(seconds);

    std::string text;
    int r = seconds;
    if (seconds >= 3600) {
        const int h = seconds / 3600;
        text = std::to_string(h) + " " + S(h > 1 ? "HOURS" : "HOUR");
        if (seconds % 3600 == 0) return text;
        text += " ";
        r = seconds % 3600;
        // Between hours and seconds the minutes are still named: 3605 gives "1 hour 0 minute 5
        // seconds".
        if (r < 60) return text + "0 " + S("MINUTE") + " " + secondsText(r);
    }
    if (r >= 60) {
        const int m = r / 60;
        text += std::to_string(m) + " " + S(m > 1 ? "MINUTES" : "MINUTE");
        if (r % 60 == 0) return text;
        text += " ";
        r %= 60;
    }
    return text + secondsText(r);
}

NxDateTime NxCommon::ConvertLongToDateTime(std::int64_t ticks) {
    // Checked before the conversion, because the milliseconds come from callers or from text and
    // may be any 64-bit number.
    if (ticks < MIN_TICKS || ticks > MAX_TICKS)
        Fail(std::to_string(ticks) + " ms is outside the representable dates.");
    return ToLocal(ticks);
}

std::int64_t NxCommon::UnixTimeNow() {
    const auto& source = detail::CommonState().timeSource;
    // A time source set in CommonState replaces the system clock. Like the clock value here, it
    // must return milliseconds, as the result is divided down to seconds.
    const std::int64_t ms = source ? source()
                                   : std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
    return ms / 1000;
}

// Takes "/Date(0)/" or the bare number "0" as milliseconds since the epoch and writes it in device
// time.
std::string NxCommon::FormatStringToStringDateTime(std::string_view formatType, std::string_view jsonDate) {
    std::string text(jsonDate);
    for (const std::string_view cut : {std::string_view("/Date("), std::string_view(")/")}) {
        // Searches from the start after each removal, so a wrapper formed by the removal itself is
        // cut as well.
        for (std::size_t at = text.find(cut); at != std::string::npos; at = text.find(cut))
            text.erase(at, cut.size());
    }
    std::int64_t ms = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), ms);
    // The number must fill the whole remaining text, so a zone suffix, a blank or a leading "+" is
    // refused, as is a value too large for 64 bits.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        Fail("\"" + std::string(jsonDate) + "\" is not a /Date(ms)/ value.");
    return Format(ConvertLongToDateTime(ms), formatType);
}

std::string NxCommon::FormatOtherStringToStringDateTime(std::string_view formatType,
                                                        std::string_view jsonDate) {
    return Format(ParseFreeForm(jsonDate), formatType);
}

// exactType describes how date is written and formatType how the result should look. Both accept
// the single-letter patterns.
std::string NxCommon::FormatExactStringToStringDateTime(std::string_view date, std::string_view exactType,
                                                        std::string_view formatType) {
    return Format(ExactParser(date, exactType).Parse(), formatType);
}

std::string NxCommon::FormatDateTimeToString(const NxDateTime& time, std::string_view formatType) {
    // Here the fields come straight from the caller, so they are checked before Format uses them
    // as table indexes. The offset is used as given and nothing is converted to device time.
    if (!ValidFields(time)) Fail("The date-time fields are out of range.");
    return Format(time, formatType);
}

}  // namespace NxSdk
