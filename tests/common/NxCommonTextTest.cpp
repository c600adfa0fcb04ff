/*
 * Pins down the text helpers of NxCommon: rich-text tags, bad-word masking, input checks, URL
 * parameters and small string tools. Most tests feed literal inputs and compare exact output, with
 * Vietnamese text and emoji showing that lengths count characters or UTF-16 units, not UTF-8
 * bytes. The helpers keep no state between calls except the resource loader and the word list read
 * through it; the test that changes the loader removes it again at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/NxCommon.h"

using NxSdk::NxCommon;

namespace {

TEST(NxCommonText, RichTextTags) {
    EXPECT_EQ(NxCommon::FillColorString("[Gỗ]", NxCommon::HEX_BLUE), "<color=#3A3BF7>[Gỗ]</color>");
    EXPECT_EQ(NxCommon::SetBoldString("a"), "<b>a</b>");
    EXPECT_EQ(NxCommon::SetItalicsString("a"), "<i>a</i>");
    // The percentage is printed in its shortest form: 80 and not 80.0, and 0.1F as 0.1 without the
    // float's rounding digits.
    EXPECT_EQ(NxCommon::SetSizeString("a", 80), "<size=80%>a</size>");
    EXPECT_EQ(NxCommon::SetSizeString("a", 12.5F), "<size=12.5%>a</size>");
    EXPECT_EQ(NxCommon::SetSizeString("a", 0.1F), "<size=0.1%>a</size>");
    EXPECT_EQ(NxCommon::SetSizeItalicsString("a", 150), "<i><size=150%>a</size></i>");
    // Complete tags become line breaks; the cut-off one at the end is left as text.
    EXPECT_EQ(NxCommon::StringReplate("one<br/>two<br/><br/"), "one\ntwo\n<br/");
    // 0, 1 and 2 choose a side; other values return the text without a tag.
    const std::pair<int, const char*> aligns[] = {{0, "<align=\"left\">t</align>"},
                                                  {1, "<align=\"center\">t</align>"},
                                                  {2, "<align=\"right\">t</align>"},
                                                  {3, "t"},
                                                  {-1, "t"}};
    for (const auto& [align, expected] : aligns)
        EXPECT_EQ(NxCommon::SetAlign("t", align), expected) << align;
}

TEST(NxCommonText, BadWordsAreMaskedAcrossSpacingCaseAndBoundaries) {
    const std::vector<std::string> words = {"damn", "đụ", "con chó"};
    struct Case {
        const char* msg;
        const char* expected;
    };
    // One star stands for each character of the match, blanks included: "D A  m n" is four letters
    // and four blanks, so eight stars. Accented letters count once although they take several
    // bytes.
    const Case cases[] = {
        {"you damn fool", "you **** fool"},
        {"D A  m n it", "******** it"},  // spaces inside the match are masked too
        {"DAMN!", "****!"},
        {"damnation", "damnation"},  // part of a longer word stays
        {"ĐỤ má", "** má"},          // Vietnamese capitals fold to lower case
        {"đụng độ", "đụng độ"},
        {"thằng con chó", "thằng *******"},
        {"thằng con   chó", "thằng *********"},
        {"", ""},
        {"clean text", "clean text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::ReplaceBadMessage(c.msg, words), c.expected) << c.msg;
    // Any run of blanks may stand between letters, however long, and is masked with them.
    const std::string spaced = "d" + std::string(100000, ' ') + "amn!";
    std::string masked(100004, '*');
    masked.push_back('!');
    EXPECT_EQ(NxCommon::ReplaceBadMessage(spaced, words), masked);
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "damn ";
    EXPECT_EQ(NxCommon::ReplaceBadMessage(many, words).substr(0, 10), "**** **** ");
}

TEST(NxCommonText, BadWordEntriesCannotChangeThePattern) {
    // Pattern characters in an entry are literal letters: no hijack, no broken pattern.
    const std::vector<std::string> words = {".*", "a|b", "(x", "c++", "[", "\\"};
    // As a pattern, ".*" would mask the whole message, and "a|b" would match parts of "ab"; as
    // plain text neither occurs here.
    EXPECT_EQ(NxCommon::ReplaceBadMessage("hello world", words), "hello world");
    EXPECT_EQ(NxCommon::ReplaceBadMessage("ab", words), "ab");
    EXPECT_EQ(NxCommon::ReplaceBadMessage("a|b here", words), "*** here");
    // Brackets count as word boundaries, so the single letter between them is masked.
    EXPECT_EQ(NxCommon::ReplaceBadMessage("(x) [1]", {"x"}), "(*) [1]");
    // Invalid UTF-8 is left alone rather than half-masked.
    EXPECT_EQ(NxCommon::ReplaceBadMessage("damn \xff", {"damn"}), "damn \xff");
    // A letter beyond the BMP masks as two units; an emoji is no word, so no boundary holds.
    EXPECT_EQ(NxCommon::ReplaceBadMessage("x 𠀀 y", {"𠀀"}), "x ** y");
    EXPECT_EQ(NxCommon::ReplaceBadMessage("x 😀 y", {"😀"}), "x 😀 y");
}

TEST(NxCommonText, ShippedWordListAndLoaderFailures) {
    // An empty loader selects the built-in word list, which the next two checks rely on.
    NxCommon::SetResourceLoader({});
    EXPECT_EQ(NxCommon::ReplaceBadMessage("Fuck this"), "**** this");
    EXPECT_EQ(NxCommon::ReplaceBadMessage("đ ị t"), "*****");

    int loads = 0;
    // The 7 in the list is skipped without spoiling its neighbours. The lambda refers to a local
    // counter, so it must not stay installed after the test.
    NxCommon::SetResourceLoader([&loads](const std::string& name) -> std::optional<std::string> {
        ++loads;
        EXPECT_EQ(name, "Config/badMessage");
        return R"(["ugly", 7, "mean"])";
    });
    EXPECT_EQ(NxCommon::ReplaceBadMessage("ugly and mean"), "**** and ****");
    EXPECT_EQ(NxCommon::ReplaceBadMessage("ugly"), "****");
    EXPECT_EQ(loads, 1);  // loaded once, kept

    for (const char* broken : {"not json", "{\"a\":1}", ""}) {
        const std::string body = broken;
        // Setting a loader also drops the list kept from the previous one: "ugly", masked a moment
        // ago, now passes through. Unusable JSON means no masking, not an error.
        NxCommon::SetResourceLoader([body](const std::string&) { return std::optional<std::string>(body); });
        EXPECT_EQ(NxCommon::ReplaceBadMessage("ugly"), "ugly") << broken;
    }
    NxCommon::SetResourceLoader([](const std::string&) { return std::optional<std::string>(); });
    // The built-in list would mask this word, so a loader that finds nothing does not fall back to
    // it. The throwing loader below behaves the same, and its exception does not escape.
    EXPECT_EQ(NxCommon::ReplaceBadMessage("fuck"), "fuck");
    NxCommon::SetResourceLoader(
        [](const std::string&) -> std::optional<std::string> { throw std::runtime_error("io"); });
    EXPECT_EQ(NxCommon::ReplaceBadMessage("fuck"), "fuck");
    NxCommon::SetResourceLoader({});
}

TEST(NxCommonText, SpecialCharacters) {
    struct Case {
        const char* input;
        bool expected;
    };
    // Letters of other scripts, blanks, tabs and empty text are not special; punctuation, quotes
    // and currency signs are.
    const Case cases[] = {
        {"Nguyen Van A", false}, {"Trần Thị Bình", false}, {"say \"hi\"", true},
        {"a.b", true},           {"€uro", true},           {"«name»", true},
        {"a_b", true},           {"back\\slash", true},    {"", false},
        {"***", true},           {"中文名字", false},      {"tab\there", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::HasSpecialChar(c.input), c.expected) << c.input;
    // The empty entry must have no effect: in "a.b-c" the dash is still found once the dot is
    // ignored.
    const std::vector<std::string> ignores = {".", "_", ""};
    EXPECT_FALSE(NxCommon::HasSpecialChar("a.b_c", &ignores));
    EXPECT_TRUE(NxCommon::HasSpecialChar("a.b-c", &ignores));
    EXPECT_TRUE(NxCommon::HasSpecialChar("\"", &ignores));  // the double quote cannot be ignored away
    // A masked name always fails the check.
    EXPECT_TRUE(NxCommon::HasSpecialChar(NxCommon::ReplaceBadMessage("damn name", {"damn"})));

    // Eight counts the blank, dot, star, exclamation mark, comma, semicolon, colon and backquote.
    // Here a blank counts, unlike in HasSpecialChar.
    EXPECT_EQ(NxCommon::CountSpecialCharacter("a b.c*!,;:`x"), 8);
    EXPECT_EQ(NxCommon::CountSpecialCharacter("abc"), 0);
}

TEST(NxCommonText, ResponseBodies) {
    EXPECT_TRUE(NxCommon::CheckResponseError(""));
    EXPECT_TRUE(NxCommon::CheckResponseError("<!DOCTYPE html><html>"));
    EXPECT_TRUE(NxCommon::CheckResponseError("<?xml version=\"1.0\"?><Error><Code>NoSuchKey</Code></Error>"));
    EXPECT_TRUE(NxCommon::CheckResponseError("x<div>y"));
    EXPECT_TRUE(NxCommon::CheckResponseError("<head>"));
    // Markup is what marks a failure; a JSON body passes even though it has a field called
    // "error".
    EXPECT_FALSE(NxCommon::CheckResponseError("{\"error\":0,\"msg\":\"\",\"data\":{}}"));
    EXPECT_FALSE(NxCommon::CheckResponseError("<!doctype html>"));  // case-sensitive markers
}

TEST(NxCommonText, Emails) {
    // A bracketed IP address is accepted, while a one-letter ending and a ten-letter ending are
    // both refused.
    const std::pair<const char*, bool> cases[] = {
        {"player@vexaquz.vn", true},
        {"first.last_1@mail.co.uk", true},
        {"a@[10.0.0.1]", true},
        {"a@b.c", false},
        {"no-at-sign", false},
        {"a@b", false},
        {"", false},
        {"a b@c.com", false},
        {"a@b.toolongtld", false},
    };
    for (const auto& [email, expected] : cases)
        EXPECT_EQ(NxCommon::IsEmail(email), expected) << email;
    std::string longName(100000, 'a');
    longName.append("@b.com");
    EXPECT_FALSE(NxCommon::IsEmail(longName));  // long input: no deep recursion
}

TEST(NxCommonText, UrlParameters) {
    const auto params =
        NxCommon::GetParamsFromURL("vexaquz://open?screen=shop&item=Gi%E1%BB%97%20m%C3%A0u&empty=#x");
    // The fragment after # is cut off before splitting, so "empty" is kept with an empty value.
    EXPECT_EQ(params,
              (std::map<std::string, std::string>{{"screen", "shop"}, {"item", "Giỗ màu"}, {"empty", ""}}));
    EXPECT_EQ(NxCommon::GetParamsFromURL("https://x.y/path"), (std::map<std::string, std::string>{}));
    // Pieces without a name or without an equals sign are skipped: the empty one, "=3" and "c".
    EXPECT_EQ(NxCommon::GetParamsFromURL("?a=1&&b=2&=3&c"),
              (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(NxCommon::GetParamsFromURL("?a=1%zz"), (std::map<std::string, std::string>{{"a", "1%zz"}}));
    // A repeated name throws, so neither value is silently preferred.
    EXPECT_THROW(NxCommon::GetParamsFromURL("?id=1&id=2"), std::invalid_argument);
}

TEST(NxCommonText, SmallTextHelpers) {
    EXPECT_TRUE(NxCommon::IsAvatarDefault("https://cdn/x/avatar_default.png"));
    EXPECT_FALSE(NxCommon::IsAvatarDefault("https://cdn/default/me.png"));

    EXPECT_EQ(NxCommon::ConvertStringStar("", 0, 1), "");
    EXPECT_EQ(NxCommon::ConvertStringStar("0912345678", 3, 4), "091xxxx678");
    // The range picks a piece of text, and each occurrence of that piece becomes four x's whatever
    // its length: "ab" occurs twice, giving eight. Ranges outside the text return it unchanged.
    EXPECT_EQ(NxCommon::ConvertStringStar("abab", 0, 2), "xxxxxxxx");
    EXPECT_EQ(NxCommon::ConvertStringStar("abc", 2, 2), "abc");
    EXPECT_EQ(NxCommon::ConvertStringStar("abc", -1, 2), "abc");
    EXPECT_EQ(NxCommon::ConvertStringStar("Trần", 1, 2), "Txxxxn");

    EXPECT_EQ(NxCommon::ConvertEllipseText("Nguyễn Văn", 6), "Nguyễn...");
    EXPECT_EQ(NxCommon::ConvertEllipseText("short", 5), "short");
    // The emoji takes two units, so a limit of 2 would fall in its middle and the cut moves back
    // to after "a".
    EXPECT_EQ(NxCommon::ConvertEllipseText("a😀b", 2), "a...");  // never half a character

    EXPECT_EQ(NxCommon::ConvertStringHTML("<P>Hi <b>there</B></p> a<>b <unclosed"),
              "Hi there a<>b <unclosed");

    EXPECT_EQ(NxCommon::Trim("\t  Xin chào \u00a0\n"), "Xin chào");
    EXPECT_TRUE(NxCommon::IsNullOrWhiteSpace(" \t\n"));
    EXPECT_FALSE(NxCommon::IsNullOrWhiteSpace(" x "));
    // The separator is a regular expression and empty parts are kept, also at the end. An invalid
    // expression, as in the next check, returns the text whole.
    EXPECT_EQ(NxCommon::Split("a, b,,c,", ",\\s*"), (std::vector<std::string>{"a", "b", "", "c", ""}));
    EXPECT_EQ(NxCommon::Split("abc", "("), (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(NxCommon::Contains("Vexaquz", "XAQ", true));
    EXPECT_FALSE(NxCommon::Contains("Vexaquz", "XAQ"));
    EXPECT_EQ(NxCommon::Truncate("Việt Nam", 4), "Việt");
    EXPECT_EQ(NxCommon::Unescape("a%20b%2Fc+d%"), "a b/c+d%");
    EXPECT_EQ(NxCommon::SpaceToNewLine("a b c"), "a\nb\nc");
    // Values are used up in order; placeholders left over stay as they are.
    EXPECT_EQ(NxCommon::ReplaceKeyByValues("{v} of {v} ({v})", "{v}", {"1", "2"}), "1 of 2 ({v})");
    EXPECT_EQ(NxCommon::DumpMap({{"a", "1"}}), "KEY: a - Type: string - value: 1\n");
}

}  // namespace
