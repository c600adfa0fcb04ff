/*
 * Pins down how JSON is read into plain structs and written back, and how integers held as text
 * are parsed. VX_JSON_RECORD names the members of Item and Player, and the tests read and write
 * through those names. A failed parse carries an error in place of a usable value, so tests check
 * the result before its members. Nesting depth is limited for plain documents and records alike.
 */
#include "runtime/JsonRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace recordtest {

// The default count of 1 lets a test tell a kept default from a zeroed value.
struct Item {
    std::string shopid;
    int32_t count = 1;
};
VX_JSON_RECORD(Item, shopid, count)

struct Player {
    std::string zeta = "z";  // declared first, sorts last: shows declaration order on output
    std::string userid;
    int32_t level = 1;
    int64_t exp = 0;
    double rate = 0.5;
    bool vip = false;
    std::string gold = "0";  // integer text
    std::optional<std::string> msg;
    std::vector<Item> items;
    Item best;
};
// The order here matches the struct, and the write test compares the full text, so adding or
// moving a member changes what that test must expect.
VX_JSON_RECORD(Player, zeta, userid, level, exp, rate, vip, gold, msg, items, best)

}  // namespace recordtest

using recordtest::Player;

TEST(JsonRecord, AbsentAndNullMembersKeepDefaults) {
    // A null counts as an absent member, not as a wrong type, and a member the struct does not
    // have is skipped whatever it holds.
    auto r = vx::ParseRecord<Player>(R"({"userid":"u7","level":null,"unknown":[1,2]})");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r->userid, "u7");
    EXPECT_EQ(r->level, 1);
    EXPECT_EQ(r->zeta, "z");
    EXPECT_DOUBLE_EQ(r->rate, 0.5);
    EXPECT_EQ(r->gold, "0");
    EXPECT_FALSE(r->msg.has_value());
    EXPECT_TRUE(r->items.empty());
    EXPECT_EQ(r->best.count, 1);
}

TEST(JsonRecord, NestedRecordsAndOptionalRead) {
    auto r = vx::ParseRecord<Player>(
        R"({"items":[{"shopid":"a","count":3},{"shopid":"b"}],"best":{"shopid":"c"},"msg":"hi"})");
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r->items.size(), 2u);
    EXPECT_EQ(r->items[0].count, 3);
    EXPECT_EQ(r->items[1].count, 1);  // default inside a nested record
    EXPECT_EQ(r->best.shopid, "c");
    EXPECT_EQ(r->msg, "hi");
}

TEST(JsonRecord, WritesMembersInDeclarationOrder) {
    Player p;
    p.userid = "u1";
    p.items.push_back({"x", 2});
    // Defaults are written out like other values, and an empty optional becomes null.
    EXPECT_EQ(vx::WriteRecord(p),
              R"({"zeta":"z","userid":"u1","level":1,"exp":0,"rate":0.5,"vip":false,"gold":"0","msg":null,)"
              R"("items":[{"shopid":"x","count":2}],"best":{"shopid":"","count":1}})");
    auto back = vx::ParseRecord<Player>(vx::WriteRecord(p));
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back->items[0].shopid, "x");
}

TEST(JsonRecord, WrongTypesAreReportedWithTheMember) {
    struct Case {
        const char* text;
        // Text the error must contain. For a nested member it is the dotted path, as in
        // best.count.
        const char* errorPart;
    };
    // The level rows include both sides of the 32-bit range: -2147483649 is one below the minimum,
    // and 4294967296 is 2^32, which would turn into 0 if cut to 32 bits.
    const Case cases[] = {
        {R"({"userid":12})", "userid"},
        {R"({"level":"3"})", "level"},
        {R"({"level":true})", "level"},
        {R"({"level":1.5})", "level"},
        {R"({"level":4294967296})", "level"},
        {R"({"level":-2147483649})", "level"},
        {R"({"vip":1})", "vip"},
        {R"({"rate":"0.5"})", "rate"},
        {R"({"msg":3})", "msg"},
        {R"({"items":{"shopid":"a"}})", "items"},
        {R"({"best":{"count":"2"}})", "best.count"},
        {R"([1,2])", "object"},
        {R"(null)", "object"},
        {R"("text")", "object"},
        {R"({"userid":)", "JSON"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        auto r = vx::ParseRecord<Player>(c.text);
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.text << " -> " << r.error;
    }
}

TEST(JsonRecord, IntegralFloatsAndBoundsAreAccepted) {
    // A number written with a decimal point still fits an integer member when its fraction is
    // zero, and a whole number fits a double.
    auto r = vx::ParseRecord<Player>(R"({"level":7.0,"exp":-9223372036854775808,"rate":2})");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r->level, 7);
    EXPECT_EQ(r->exp, INT64_MIN);
    EXPECT_DOUBLE_EQ(r->rate, 2.0);
    // This is one above INT64_MAX, so it would fit an unsigned 64-bit value but not exp. The next
    // line passes the same limit with a floating-point number.
    EXPECT_FALSE(vx::ParseRecord<Player>(R"({"exp":9223372036854775808})"));
    EXPECT_FALSE(vx::ParseRecord<Player>(R"({"exp":9.3e18})"));
}

TEST(JsonRecord, InvalidUtf8IsReplacedOnWrite) {
    Player p;
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape.
    p.userid =
        "a\xff"
        "b";
    std::string text = vx::WriteRecord(p);
    // The byte 0xff cannot occur in UTF-8. It is replaced by U+FFFD, whose encoding is EF BF BD,
    // and its neighbours stay.
    EXPECT_NE(text.find("a\xEF\xBF\xBD"
                        "b"),
              std::string::npos);
}

TEST(JsonRecord, OtherTypesParseToo) {
    auto m = vx::ParseRecord<std::map<std::string, int>>(R"({"a":1,"b":2})");
    ASSERT_TRUE(m) << m.error;
    EXPECT_EQ(m->at("b"), 2);
    // One element of the wrong type fails the whole list.
    EXPECT_FALSE(vx::ParseRecord<std::vector<int>>(R"([1,"x"])"));
}

TEST(IntegerText, ParsesStrictDecimalOnly) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // Spaces around the number and one leading sign are accepted. Anything else refuses the whole
    // text instead of returning the digits read so far, so 12a gives nothing, not 12. The last two
    // rows sit on either side of the INT64_MAX limit.
    const Case cases[] = {
        {"0", 0},
        {"1200", 1200},
        {"-5", -5},
        {"+7", 7},
        {" 42 ", 42},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"++1", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::ParseIntegerText(c.text), c.value) << '"' << c.text << '"';

    // The range is that of the requested type: this value is one above the int32_t maximum, and a
    // negative number does not wrap into an unsigned one.
    EXPECT_EQ(vx::ParseIntegerText<int32_t>("2147483648"), std::nullopt);
    EXPECT_EQ(vx::ParseIntegerText<uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(vx::IntegerTextOr<int32_t>("abc", 0), 0);
    EXPECT_EQ(vx::IntegerTextOr<int32_t>("-30", 0), -30);
    EXPECT_EQ(vx::IntegerText(int64_t{-1234567890123}), "-1234567890123");
}

// Deep nesting is refused by a scan before anything is parsed: copying or comparing a value
// recurses once per level, so a document of brackets would otherwise exhaust the stack.
TEST(JsonRecord, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    // nest(3, "[", "]") gives [[[]]], and an empty close leaves the brackets open.
    auto nest = [](int depth, std::string_view open, std::string_view close) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        for (int i = 0; i < depth; ++i)
            s += close;
        return s;
    };
    struct Case {
        std::string text;
        bool accepted;
    };
    // The limit itself is accepted and one level more is not. In the last row the key ends in an
    // escaped backslash, so the next quote closes it; a scan that took that quote as escaped would
    // count the 200 braces after it.
    const Case cases[] = {
        {nest(vx::JSON_MAX_DEPTH, "[", "]"), true},
        {nest(vx::JSON_MAX_DEPTH + 1, "[", "]"), false},
        {nest(vx::JSON_MAX_DEPTH + 1, "{\"a\":", "}"), false},
        {nest(100'000, "[", "]"), false},
        {"{\"a\":" + nest(100'000, "[", ""), false},  // cut short as well
        // Brackets inside strings, escaped quotes included, are text.
        {"[\"" + nest(200, "[", "") + "\\\"{{{\"]", true},
        {"{\"k\\\\\":\"" + nest(200, "{", "") + "\"}", true},
    };
    for (const Case& c : cases) {
        // Some texts run to 200,000 characters, so a failure message shows only the start.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(vx::JsonDepthWithin(c.text), c.accepted);
        auto doc = vx::ParseJson(c.text);
        EXPECT_EQ(doc.Ok(), c.accepted) << doc.error;
        if (c.accepted) continue;
        EXPECT_NE(doc.error.find("nested deeper"), std::string::npos) << doc.error;
        // Records go through the same door.
        EXPECT_FALSE(vx::ParseRecord<Player>("{\"items\":" + c.text + "}").Ok());
    }
}
