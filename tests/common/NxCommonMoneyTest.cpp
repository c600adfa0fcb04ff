/*
 * Checks how NxCommon turns amounts into text and back, and how it compares dotted versions. The
 * tests are mostly tables of input and expected result, run through one call in a loop. They pin
 * down the edges: cutting instead of rounding, signs on zero, NaN, and values too large for the
 * result type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/NxCommon.h"

using NxSdk::NxCommon;

namespace {

TEST(NxCommonMoney, FullAmountWithGroups) {
    struct Case {
        double money;
        const char* comma;
        const char* expected;
    };
    // Fractions are cut toward zero, so 999.99 gives 999, and -0.5 gives "0" without a sign. NaN
    // and infinity also give "0".
    const Case cases[] = {
        {1234567, ",", "1,234,567"},
        {1234567, ".", "1.234.567"},
        {1000, ",", "1,000"},
        {1000, ".", "1.000"},
        {999.99, ",", "999"},
        {0.99, ",", "0"},
        {-0.5, ",", "0"},
        {-5, ",", "-5"},
        {-1234567.89, ",", "-1,234,567"},
        {100000, ",", "100,000"},
        {12345678901.0, ",", "12,345,678,901"},
        {1234, " ", "1.234"},  // any other separator keeps "."
        {std::nan(""), ",", "0"},
        {std::numeric_limits<double>::infinity(), ",", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::ConvertStringMoney(c.money, c.comma), c.expected) << c.money;
}

TEST(NxCommonMoney, FullAmountFromText) {
    EXPECT_EQ(NxCommon::ConvertStringMoney(std::string_view("1234567")), "1,234,567");
    EXPECT_EQ(NxCommon::ConvertStringMoney(std::string_view(" -2500.75 ")), "-2,500");
    EXPECT_EQ(NxCommon::ConvertStringMoney(std::string_view("1,000,000")), "1,000,000");
    EXPECT_EQ(NxCommon::ConvertStringMoney(std::string_view("0.5")), "0");
    // Text is stricter than a double: "nan" throws here, while a NaN passed as a double gives "0".
    // "1e999" is too large for a double.
    for (const char* bad : {"", "abc", "12abc", "1..2", ",100", "nan", "1e999"})
        EXPECT_THROW(NxCommon::ConvertStringMoney(std::string_view(bad)), std::invalid_argument) << bad;
}

TEST(NxCommonMoney, ShortAmount) {
    struct Case {
        double money;
        int maxLength;
        bool space;
        const char* expected;
    };
    // maxLength is shared between whole digits and decimals: 12.345 shows as 12.3 at length 3, and
    // as 12.34 at length 5. Digits are cut, not rounded, so 999999 stays 999K, and zeros at the
    // end go, so 1.00 becomes 1.
    const Case cases[] = {
        {1234, 3, false, "1.23K"}, {12345, 3, false, "12.3K"},  {123456, 3, false, "123K"},
        {999, 3, false, "999"},    {1500000, 3, false, "1.5M"}, {999999, 3, false, "999K"},
        {1000000, 3, true, "1 M"}, {1e12, 3, false, "0"},       {2.5e11, 3, false, "250B"},
        {1150, 3, false, "1.15K"},  // not 1.14K from binary rounding
        {1005, 3, false, "1K"},    {1200, 3, false, "1.2K"},    {12345, 5, false, "12.34K"},
        {0, 3, false, "0"},        {12.75, 3, false, "12.7"},   {std::nan(""), 3, false, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::ConvertSubMoneyString(c.money, c.maxLength, c.space), c.expected) << c.money;
}

TEST(NxCommonMoney, DigitsOnlyParsing) {
    EXPECT_EQ(NxCommon::ConvertStringMoneyToNormalString("1,234.567 vàng"), "1234567");
    struct Case {
        const char* text;
        std::int32_t number;
        double value;
    };
    // Non-digits are dropped before the number is read, points and signs included, so "1.0.5"
    // becomes 105. 2147483647 is the largest 32-bit value; one more gives 0 as a number but is
    // kept as a double.
    const Case cases[] = {
        {"1.0.5", 105, 105},
        {"no digits", 0, 0},
        {"", 0, 0},
        {"99999999999", 0, 99999999999.0},  // beyond 32 bits: 0 as a number
        {"2147483647", 2147483647, 2147483647.0},
        {"2147483648", 0, 2147483648.0},
        {"-42", 42, 42},  // the sign is not a digit
        {"Gold: 1,500", 1500, 1500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NxCommon::ConvertStringMoneyToNumber(c.text), c.number) << c.text;
        EXPECT_EQ(NxCommon::ConvertStringMoneyToDouble(c.text), c.value) << c.text;
        EXPECT_EQ(NxCommon::GetInputFieldNumber(c.text), c.value) << c.text;
    }
    // 400 nines exceed the largest double, about 1.8e308.
    EXPECT_EQ(NxCommon::ConvertStringMoneyToDouble(std::string(400, '9')), 0);
}

TEST(NxCommonMoney, DottedVersionsCompareNumerically) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts are compared as numbers from the left, with missing ones taken as 0, so 1.2 equals
    // 1.2.0. The 20-digit parts do not fit in 64 bits, yet must come out equal so that the last
    // part decides.
    const Case cases[] = {
        {"1.2.10", "1.3.0", -1},  // run-together digits would say 1210 > 130
        {"1.3.0", "1.2.10", 1},     {"1.2", "1.2.0", 0},
        {"1.10", "1.9", 1},         {"2.0.0", "10.0.0", -1},
        {"1.02", "1.2", 0},         {" v1.4.1 ", "1.4.1", 0},
        {"1.4.1-beta", "1.4.1", 0}, {"", "0", 0},
        {"", "0.0.1", -1},          {"99999999999999999999.1", "99999999999999999999.0", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::CompareVersion(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(NxCommonMoney, WholeNumbers) {
    EXPECT_EQ(NxCommon::ToStringF(12.99), "12");
    EXPECT_EQ(NxCommon::ToStringF(-12.99), "-12");
    EXPECT_EQ(NxCommon::ToStringF(-0.4), "0");
    EXPECT_EQ(NxCommon::ToStringF(1e20), "100000000000000000000");
    EXPECT_EQ(NxCommon::ToStringF(std::nan("")), "0");
    // Floor goes down where ToStringF cuts toward zero, so -1.5 gives -2. A value too large for
    // the result stops at 2147483647.
    EXPECT_EQ(NxCommon::Floor(-1.5), -2);
    EXPECT_EQ(NxCommon::Floor(1e30), 2147483647);
}

}  // namespace
