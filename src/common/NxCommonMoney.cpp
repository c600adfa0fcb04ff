/*
 * Converts amounts of money between numbers and display text, and compares version strings.
 * Display text is cut, not rounded, so an amount never looks larger in size than it is. Two ways
 * of reading exist: one parses a real number and throws when the text is not one, the other keeps
 * only the digits and answers 0 when they do not fit. The formatting methods work on decimal text,
 * which keeps binary rounding out of the cut.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "common/NxCommon.h"

namespace NxSdk {

namespace {

// Plain digits of a finite, non-negative whole number of any size.
std::string WholeDigits(double whole) {
    // The largest double has 309 digits before the point, so 400 characters are enough.
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.0f", whole);
    return (n > 0 && static_cast<std::size_t>(n) < sizeof buf) ? std::string(buf, n) : std::string("0");
}

std::string GroupDigits(const std::string& digits, char separator) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of 3. "1234567" gets
        // one before index 1 (6 left) and one before index 4 (3 left): "1,234,567".
        if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(separator);
        out.push_back(digits[i]);
    }
    return out;
}

std::string DigitsOnly(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

// Shortest decimal form of v cut (not rounded) to `decimals` places, trailing zeros dropped.
std::string CutDecimals(double v, int decimals) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string text = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return text;
    // Cutting to no decimals removes the dot too; otherwise the dot and up to that many digits
    // stay.
    text.resize(decimals == 0 ? dot : std::min(text.size(), dot + 1 + static_cast<std::size_t>(decimals)));
    if (decimals != 0) {
        // The dot stops this loop, so zeros of the whole part survive: 20.001 cut to "20.00" ends
        // as "20".
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A small negative value such as -0.004 has shrunk to "-0" by now.
    if (text == "-0" || text.empty()) text = "0";
    return text;
}

std::size_t LengthWithoutDots(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (c != '.') ++n;
    return n;
}

}  // namespace

// The fraction is dropped toward zero: -1234.9 gives "-1,234". Amounts below 1 in size give a
// plain "0" with no sign. Any separator other than "," selects ".".
std::string NxCommon::ConvertStringMoney(double money, std::string_view comma) {
    if (!std::isfinite(money) || std::fabs(money) < 1.0) return "0";
    const double whole = std::trunc(money);
    const std::string sign = whole < 0 ? "-" : "";
    const std::string digits = WholeDigits(std::fabs(whole));
    if (digits.size() <= 3) return sign + digits;
    return sign + GroupDigits(digits, comma == "," ? ',' : '.');
}

// "1,234.5" parses as 1234.5 and is shown as "1,234". Group sizes are not checked, so "12,34"
// reads as 1234, but a doubled comma or one after the decimal point stays in the text and makes
// the parse throw.
std::string NxCommon::ConvertStringMoney(std::string_view money) {
    std::size_t b = 0;
    std::size_t e = money.size();
    while (b < e && std::isspace(static_cast<unsigned char>(money[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(money[e - 1])))
        --e;
    std::string text;
    bool digitBefore = false;
    for (std::size_t i = b; i < e; ++i) {
        const char c = money[i];
        // "," only as a group separator between digits of the integer part.
        if (c == ',' && digitBefore && i + 1 < e && std::isdigit(static_cast<unsigned char>(money[i + 1])) &&
            text.find_first_of(".eE") == std::string::npos)
            continue;
        digitBefore = std::isdigit(static_cast<unsigned char>(c)) != 0;
        text.push_back(c);
    }
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requires the whole text to be consumed. The finite check is needed because from_chars also
    // reads words such as "inf" and "nan".
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        throw std::invalid_argument("\"" + std::string(money) + "\" is not a number.");
    return ConvertStringMoney(value, ",");
}

std::string NxCommon::ConvertSubMoneyString(double money, int maxLength, bool space) {
    if (std::isnan(money)) money = 0;
    double scaled = money;
    const char* suffix = "";
    // Amounts under 1000, negative ones included, are neither scaled nor given a suffix.
    if (money < 1e3) {
    } else if (money < 1e6) {
        scaled = money / 1e3, suffix = "K";
    } else if (money < 1e9) {
        scaled = money / 1e6, suffix = "M";
    } else if (money < 1e12) {
        scaled = money / 1e9, suffix = "B";
    } else {
        scaled = 0;
    }
    // Cut on the decimal text, not by multiplying: 1150 / 1000 * 100 is 114.999… in binary.
    std::string number = CutDecimals(scaled, 2);
    // Drops decimals until the number fits, not counting the dot. 123456 scales to 123.456:
    // "123.45" has 5 characters, so a limit of 4 gives "123.4K" and a limit of 3 gives "123K".
    // Whole digits are not cut, even when they exceed the limit.
    if (LengthWithoutDots(number) > static_cast<std::size_t>(std::max(maxLength, 0))) {
        number = CutDecimals(scaled, 1);
        if (LengthWithoutDots(number) > static_cast<std::size_t>(std::max(maxLength, 0)))
            number = CutDecimals(scaled, 0);
    }
    if (space) number += ' ';
    return number + suffix;
}

std::string NxCommon::ConvertStringMoneyToNormalString(std::string_view money) {
    return DigitsOnly(money);
}

// Signs and separators vanish before parsing, the decimal point among them: "-1,500" gives 1500
// and "1.50" gives 150. Text without digits, or a value above 2147483647, gives 0.
std::int32_t NxCommon::ConvertStringMoneyToNumber(std::string_view money) {
    const std::string digits = DigitsOnly(money);
    std::int32_t value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || res.ec != std::errc()) return 0;
    return value;
}

double NxCommon::ConvertStringMoneyToDouble(std::string_view money) {
    const std::string digits = DigitsOnly(money);
    double value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || res.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

double NxCommon::GetInputFieldNumber(std::string_view s) {
    return ConvertStringMoneyToDouble(s);
}

// "1.10" is newer than "1.9", and "1.0" equals "1" because a missing part counts as zero. Text
// after the digits of a part is ignored, so "1.2-beta" equals "1.2".
int NxCommon::CompareVersion(std::string_view a, std::string_view b) {
    // Leading digits of the next dot-separated part, leading zeros dropped, so parts of any
    // length compare exactly (no overflow).
    const auto nextPart = [](std::string_view& v) {
        const std::size_t dot = v.find('.');
        std::string_view part = v.substr(0, dot);
        // Consumes the part from the caller's view; the loop below ends once both views are used
        // up.
        v = dot == std::string_view::npos ? std::string_view() : v.substr(dot + 1);
        std::size_t n = 0;
        while (n < part.size() && std::isdigit(static_cast<unsigned char>(part[n])))
            ++n;
        part = part.substr(0, n);
        while (!part.empty() && part.front() == '0')
            part.remove_prefix(1);
        return part;
    };
    const auto trim = [](std::string_view v) {
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())))
            v.remove_prefix(1);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
            v.remove_suffix(1);
        // Comes after the blanks are gone, so " v1.2" loses its prefix as well.
        if (!v.empty() && (v.front() == 'v' || v.front() == 'V')) v.remove_prefix(1);
        return v;
    };
    a = trim(a);
    b = trim(b);
    while (!a.empty() || !b.empty()) {
        const std::string_view pa = nextPart(a);
        const std::string_view pb = nextPart(b);
        // Without leading zeros, the part with more digits is the larger number; comparing the
        // text is right only for equal lengths.
        if (pa.size() != pb.size()) return pa.size() < pb.size() ? -1 : 1;
        const int c = pa.compare(pb);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

std::string NxCommon::ToStringF(double value) {
    if (!std::isfinite(value)) return "0";
    const double whole = std::trunc(value);
    // Catches values such as -0.4, which would otherwise print as "-0".
    if (whole == 0) return "0";
    return (whole < 0 ? "-" : "") + WholeDigits(std::fabs(whole));
}

int NxCommon::Floor(double value) {
    if (std::isnan(value)) return 0;
    const double f = std::floor(value);
    // Limits are checked before the cast, since converting a double outside the range of int is
    // undefined. Values beyond either end stick to it, and -2.5 gives -3.
    if (f >= 2147483647.0) return 2147483647;
    if (f <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(f);
}

}  // namespace NxSdk
