/*
 * Checks how NxCommon words durations, reads the current time, and formats and parses dates.
 * Durations go through a translator, passed in or set globally, while the date tests run under a
 * fixed UTC+7 zone so that local results do not depend on the machine. Translator, time source and
 * zone are process-wide, so the tests reset them when they finish. Invalid dates and patterns are
 * expected to throw std::invalid_argument rather than give a guessed result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>

#include "common/NxCommon.h"

using NxSdk::NxCommon;
using NxSdk::NxDateTime;

namespace {

// Returns the key itself when it has no text, which is how the tests below produce a missing term.
class FakeTranslator : public NxSdk::NxTranslator {
public:
    explicit FakeTranslator(std::map<std::string, std::string> texts) : texts_(std::move(texts)) {}
    std::string GetLanguageTranslation(std::string_view key) const override {
        const auto it = texts_.find(std::string(key));
        return it != texts_.end() ? it->second : std::string(key);
    }

private:
    std::map<std::string, std::string> texts_;
};

// Built on first use and kept until the program ends, so its address can be handed out freely.
const FakeTranslator& English() {
    static const FakeTranslator t({{"SECOND", "Second"},
                                   {"SECONDS", "Seconds"},
                                   {"MINUTE", "Minute"},
                                   {"MINUTES", "Minutes"},
                                   {"HOUR", "Hour"},
                                   {"HOURS", "Hours"}});
    return t;
}

// A fixed device time zone, so local conversions are deterministic.
class LocalZone : public ::testing::Test {
protected:
    // The sign in a POSIX zone string is reversed: -7 means seven hours ahead of UTC.
    void SetUp() override { UseZone("ICT-7"); }  // UTC+7, no daylight saving
    void TearDown() override { UseZone("UTC0"); }
    // Changes the zone for the whole process; tzset() makes the C library read the new value.
    static void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
};

TEST(NxCommonTime, MinutesAndSeconds) {
    // Minutes do not roll over into hours, so 3600 gives 60:00, and negative input counts as zero.
    const std::pair<int, const char*> cases[] = {{5, "00:05"},   {59, "00:59"},  {60, "01:00"},
                                                 {600, "10:00"}, {605, "10:05"}, {3600, "60:00"},
                                                 {0, "00:00"},   {-7, "00:00"},  {599, "09:59"}};
    for (const auto& [t, expected] : cases)
        EXPECT_EQ(NxCommon::ConvertIntegerToTime(t), expected) << t;
}

TEST(NxCommonTime, WordedDuration) {
    struct Case {
        int seconds;
        bool onlySeconds;
        const char* expected;
    };
    // 3725 is 3600 + 2 * 60 + 5. Zero minutes are spelled out when seconds follow an hour (3605),
    // but zero parts at the end are dropped (7200). Zero takes the singular.
    const Case cases[] = {
        {3725, false, "1 hour 2 minutes 5 seconds"},
        {3605, false, "1 hour 0 minute 5 seconds"},
        {3601, false, "1 hour 0 minute 1 second"},
        {7200, false, "2 hours"},
        {7260, false, "2 hours 1 minute"},
        {60, false, "1 minute"},
        {125, false, "2 minutes 5 seconds"},
        {0, false, "0 second"},
        {1, false, "1 second"},
        {2, true, "2 seconds"},
        {3725, true, "3725 seconds"},
        {1, true, "1 second"},
        {-3, false, "0 second"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::ConvertIntegerToTimeString(c.seconds, c.onlySeconds, &English()), c.expected)
            << c.seconds;
}

TEST(NxCommonTime, WordedDurationTranslationsAndMissingTerms) {
    const FakeTranslator vietnamese({{"SECOND", "Giây"},
                                     {"SECONDS", "Giây"},
                                     {"MINUTE", "Phút"},
                                     {"MINUTES", "Phút"},
                                     {"HOUR", "Giờ"},
                                     {"HOURS", "Giờ"}});
    EXPECT_EQ(NxCommon::ConvertIntegerToTimeString(3725, false, &vietnamese), "1 giờ 2 phút 5 giây");
    // No translator at all, or a term without text: the key shows itself, lower-cased.
    NxCommon::SetTranslator(nullptr);
    EXPECT_EQ(NxCommon::ConvertIntegerToTimeString(61), "1 minute 1 second");
    const FakeTranslator partial(std::map<std::string, std::string>{{"MINUTE", "ĐÔI PHÚT"}});
    NxCommon::SetTranslator(&partial);
    // Two minutes ask for MINUTES, which this translator lacks, so the key appears in lower case.
    // One minute finds MINUTE, and its Vietnamese capitals are lowered too.
    EXPECT_EQ(NxCommon::ConvertIntegerToTimeString(122), "2 minutes 2 seconds");
    EXPECT_EQ(NxCommon::ConvertIntegerToTimeString(60), "1 đôi phút");
    // The global pointer refers to a local object, so it has to be cleared before the test
    // returns.
    NxCommon::SetTranslator(nullptr);
}

TEST(NxCommonTime, UnixTimeFromInjectedSource) {
    // The source gives milliseconds. The 999 at the end shows that the fraction is cut off;
    // rounding would give 1700000001.
    NxCommon::SetTimeSource([] { return std::int64_t{1'700'000'000'999}; });
    EXPECT_EQ(NxCommon::UnixTimeNow(), 1'700'000'000);
    // An empty source switches back to the real clock.
    NxCommon::SetTimeSource({});
    EXPECT_GT(NxCommon::UnixTimeNow(), 1'600'000'000);
}

TEST_F(LocalZone, EpochMillisecondsToLocalTime) {
    const NxDateTime t = NxCommon::ConvertLongToDateTime(1'704'067'200'123);  // 2024-01-01T00:00:00.123Z
    EXPECT_EQ(t, (NxDateTime{2024, 1, 1, 7, 0, 0, 123, 7 * 3600}));
    // Rounds down, not towards zero: -1 ms is second -1 plus 999 ms, or 23:59:59.999 UTC, which is
    // 06:59:59.999 the next day at UTC+7.
    const NxDateTime before = NxCommon::ConvertLongToDateTime(-1);  // one ms before the epoch
    EXPECT_EQ(before, (NxDateTime{1970, 1, 1, 6, 59, 59, 999, 7 * 3600}));
    EXPECT_THROW(NxCommon::ConvertLongToDateTime(INT64_MAX), std::invalid_argument);
}

TEST_F(LocalZone, JsonDates) {
    EXPECT_EQ(NxCommon::FormatStringToStringDateTime("dd/MM/yyyy HH:mm:ss", "/Date(1704067200123)/"),
              "01/01/2024 07:00:00");
    EXPECT_EQ(NxCommon::FormatStringToStringDateTime("yyyy-MM-dd'T'HH:mm:ss.fffzzz", "/Date(1704067200123)/"),
              "2024-01-01T07:00:00.123+07:00");
    // No digits, stray letters, empty text and a number too large for 64 bits are all refused.
    for (const char* bad : {"/Date()/", "/Date(12ab)/", "", "/Date(99999999999999999999)/"})
        EXPECT_THROW(NxCommon::FormatStringToStringDateTime("d", bad), std::invalid_argument) << bad;
}

TEST_F(LocalZone, CustomPatterns) {
    const NxDateTime t{2024, 3, 5, 14, 7, 9, 50, 7 * 3600};
    struct Case {
        const char* format;
        const char* expected;
    };
    // With 50 ms, fff pads to 050 while FFF drops the trailing zero and gives 05. A lone d is the
    // short date, month first, and %d is the bare day number. The u form converts to UTC, so 14:07
    // becomes 07:07.
    const Case cases[] = {
        {"dd/MM/yyyy", "05/03/2024"},
        {"d/M/yy", "5/3/24"},
        {"HH:mm", "14:07"},
        {"h:mm tt", "2:07 PM"},
        {"hh:mm:ss t", "02:07:09 P"},
        {"dddd, MMMM d", "Tuesday, March 5"},
        {"ddd MMM", "Tue Mar"},
        {"ss.fff", "09.050"},
        {"ss.FFF", "09.05"},
        {"HH:mm:ss.FFF", "14:07:09.05"},
        {"'Ngày' dd \"tháng\" MM", "Ngày 05 tháng 03"},
        {"\\d\\d dd", "dd 05"},
        {"%d", "5"},
        {"z zz zzz K", "+7 +07 +07:00 +07:00"},
        {"d", "03/05/2024"},
        {"s", "2024-03-05T14:07:09"},
        {"u", "2024-03-05 07:07:09Z"},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::FormatDateTimeToString(t, c.format), c.expected) << c.format;
    const NxDateTime whole{2024, 3, 5, 0, 0, 0, 0, 7 * 3600};
    // When the fraction is zero, FFF prints nothing and the point before it goes as well.
    EXPECT_EQ(NxCommon::FormatDateTimeToString(whole, "HH:mm:ss.FFF"), "00:00:00");
    EXPECT_EQ(NxCommon::FormatDateTimeToString(whole, "h tt"), "12 AM");
    for (const char* bad : {"'unterminated", "ffffffff", "Q", "\\"})
        EXPECT_THROW(NxCommon::FormatDateTimeToString(t, bad), std::invalid_argument) << bad;
    EXPECT_THROW(NxCommon::FormatDateTimeToString(NxDateTime{2023, 2, 29}, "d"), std::invalid_argument);
}

TEST_F(LocalZone, ExactParsing) {
    struct Case {
        const char* date;
        const char* exact;
        const char* expected;  // formatted "yyyy-MM-dd HH:mm:ss.fff"
    };
    // A zone in the input moves the result to local time: 01:00 with Z or +00:00 becomes 08:00.
    // Without one the time is taken as local. 12 AM is hour 0.
    const Case cases[] = {
        {"2024-05-01 08:30:00", "yyyy-MM-dd HH:mm:ss", "2024-05-01 08:30:00.000"},
        {"01/05/2024", "dd/MM/yyyy", "2024-05-01 00:00:00.000"},
        {"1/5/24 8:05 PM", "d/M/yy h:mm tt", "2024-05-01 20:05:00.000"},
        {"12:00 AM 2024-01-02", "hh:mm tt yyyy-MM-dd", "2024-01-02 00:00:00.000"},
        {"Wed, 01 May 2024", "ddd, dd MMM yyyy", "2024-05-01 00:00:00.000"},
        {"2024-05-01T01:00:00.5Z", "yyyy-MM-dd'T'HH:mm:ss.FK", "2024-05-01 08:00:00.500"},
        {"2024-05-01 01:00 +00:00", "yyyy-MM-dd HH:mm zzz", "2024-05-01 08:00:00.000"},
        {"2024-05-01 01:00:00.123", "yyyy-MM-dd HH:mm:ss.fff", "2024-05-01 01:00:00.123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::FormatExactStringToStringDateTime(c.date, c.exact, "yyyy-MM-dd HH:mm:ss.fff"),
                  c.expected)
            << c.date;
    // Parsing is strict: MM needs two digits, leftover text fails, and the weekday must fit the
    // date, as 1 May 2024 was a Wednesday.
    const std::pair<const char*, const char*> bad[] = {
        {"2024-02-30", "yyyy-MM-dd"}, {"2024-05-01 25:00", "yyyy-MM-dd HH:mm"}, {"2024-05-01x", "yyyy-MM-dd"},
        {"2024-5-01", "yyyy-MM-dd"},  {"Tue, 01 May 2024", "ddd, dd MMM yyyy"}, {"", "yyyy"},
        {"13:00 PM", "hh:mm tt"},     {"2024-05-01", "'unterminated"},
    };
    for (const auto& [date, exact] : bad)
        EXPECT_THROW(NxCommon::FormatExactStringToStringDateTime(date, exact, "d"), std::invalid_argument)
            << date;
}

TEST_F(LocalZone, FreeFormParsing) {
    // 03:30 at +02:00 is 01:30 UTC and so 08:30 local. With slashes and the year last, the month
    // comes first: 05/01/2024 is 1 May.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-05-01 08:30:00", "2024-05-01 08:30:00"},
        {"2024-05-01T08:30:00", "2024-05-01 08:30:00"},
        {"2024-05-01T01:30:00Z", "2024-05-01 08:30:00"},
        {"2024-05-01T03:30:00.25+02:00", "2024-05-01 08:30:00"},
        {"2024/5/1", "2024-05-01 00:00:00"},
        {"05/01/2024 8:30 PM", "2024-05-01 20:30:00"},
        {"  2024-05-01  ", "2024-05-01 00:00:00"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NxCommon::FormatOtherStringToStringDateTime("yyyy-MM-dd HH:mm:ss", text), expected) << text;
    for (const char* bad :
         {"yesterday", "2024-13-01", "2024-02-30 10:00", "", "13/45/2024", "2024-05-01 13:00 PM"})
        EXPECT_THROW(NxCommon::FormatOtherStringToStringDateTime("d", bad), std::invalid_argument) << bad;
}

}  // namespace
