/*
 * Checks the smaller NxCommon helpers, from colour parsing and random values to platform facts and
 * links, and the NxUtf8 text functions. The random generator and the installed services are state
 * shared through static calls, so the tests seed the one and put fakes into the other before
 * relying on them. The rest compares fixed inputs with fixed results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "common/NxCommon.h"
#include "common/NxUtf8.h"
#include "runtime/services/testing/FakeServices.h"

using NxSdk::NxColor;
using NxSdk::NxCommon;
using NxSdk::NxUtf8;

namespace {

TEST(NxCommonMisc, ParseColor) {
    struct Case {
        const char* text;
        NxColor expected;
    };
    // Each pair of hex digits is divided by 255, so 0x80 gives 128/255, and a missing fourth pair
    // means alpha 1. "#" and "0x" may both stand in front, in that order.
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"00ff0080", {0, 1, 0, 128.0F / 255}},
        {"#0x0000FF", {0, 0, 1, 1}},
        {"0x336699", {51.0F / 255, 102.0F / 255, 153.0F / 255, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::ParseColor(c.text), c.expected) << c.text;
    EXPECT_EQ(NxCommon::ParseColor(NxCommon::HEX_WHITE), (NxColor{1, 1, 1, 1}));
    // "#+1+2+3" has six characters after the "#", and number parsers such as std::stoi accept
    // "+1", so the digits themselves have to be checked.
    for (const char* bad : {"#FFF", "", "#GGGGGG", "#12345", "#1234567", "0x#FFFFFF", "#+1+2+3"}) {
        try {
            NxCommon::ParseColor(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), std::string(bad) + " is not a valid color string.");
        }
        EXPECT_FALSE(NxCommon::TryParseColor(bad).has_value()) << bad;
    }
}

TEST(NxCommonMisc, SharedGeneratorIsSeedable) {
    NxCommon::SeedRandom(42);
    const std::string a = NxCommon::RandomString(32);
    NxCommon::SeedRandom(42);
    EXPECT_EQ(NxCommon::RandomString(32), a);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](char c) { return std::isupper(c) || std::isdigit(c); }));
    EXPECT_EQ(NxCommon::RandomString(0), "");

    std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    NxCommon::Shuffle(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::set<int> ints;
    for (int i = 0; i < 500; ++i)
        ints.insert(NxCommon::RandomInt(3, 7));
    // The upper bound 7 is left out; 500 draws make a miss of one of the four values practically
    // impossible.
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(NxCommon::RandomInt(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        const float f = NxCommon::RandomFloat(0.5F, 1.0F);
        EXPECT_TRUE(f >= 0.5F && f <= 1.0F);
    }
    // Picks 3 different values from the 5 that start at 10, so from 10 to 14. Asking for more than
    // there are, as below, gives as many as there are.
    const auto subset = NxCommon::RandomSubset(10, 5, 3);
    EXPECT_EQ(subset.size(), 3U);
    EXPECT_EQ(std::set<int>(subset.begin(), subset.end()).size(), 3U);
    for (int v : subset)
        EXPECT_TRUE(v >= 10 && v < 15);
    EXPECT_EQ(NxCommon::RandomSubset(0, 2, 9).size(), 2U);
}

TEST(NxCommonMisc, PlatformFacts) {
    EXPECT_EQ(NxCommon::CurrentPlatform(), "ANDROID");
    EXPECT_EQ(NxCommon::GetSystemVersion("Android OS 13 / API-33 (TP1A/123)"), 33);
    EXPECT_EQ(NxCommon::GetSystemVersion("Android OS 13 / API-33"), 33);
    EXPECT_EQ(NxCommon::GetSystemVersion("Linux 6.1"), 0);
    // Digits must follow "API-" directly, otherwise the result is 0.
    EXPECT_EQ(NxCommon::GetSystemVersion("API-x1 more"), 0);
    EXPECT_EQ(NxCommon::GetSystemVersion(), 0);
}

TEST(NxCommonMisc, LinksAndDeviceIdGoToTheInstalledServices) {
    vx::testing::FakeBrowser browser;
    vx::testing::FakeDeviceIdentifier ids;
    NxCommon::SetServices({});
    EXPECT_FALSE(NxCommon::OpenLink("https://vexaquz.example/news"));
    EXPECT_EQ(NxCommon::DeviceUniqueIdentifier(), "");

    NxCommon::SetServices({.browser = &browser, .deviceIdentifier = &ids});
    EXPECT_TRUE(NxCommon::OpenLink("https://vexaquz.example/news?id=3"));
    EXPECT_TRUE(NxCommon::OpenLink("HTTP://vexaquz.example"));
    // Links come from downloaded data: nothing but a web address reaches the system.
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "intent://x", "", "https://", "vexaquz://open/shop"})
        EXPECT_FALSE(NxCommon::OpenLink(refused)) << refused;
    EXPECT_EQ(browser.opened,
              (std::vector<std::string>{"https://vexaquz.example/news?id=3", "HTTP://vexaquz.example"}));
    EXPECT_EQ(NxCommon::DeviceUniqueIdentifier(), ids.id);
    // The installed pointers lead to fakes that end with this test, so they are taken out before
    // it returns.
    NxCommon::SetServices({});
}

TEST(NxUtf8, Utf16UnitsAndCase) {
    EXPECT_EQ(NxUtf8::Utf16Length("Việt"), 4U);
    EXPECT_EQ(NxUtf8::Utf16Length("象棋"), 2U);
    EXPECT_EQ(NxUtf8::Utf16Length("😀"), 2U);
    // Two units would cut the emoji's surrogate pair in half, so the whole character is left out.
    EXPECT_EQ(NxUtf8::Utf16Prefix("a😀b", 2), "a");
    EXPECT_EQ(NxUtf8::Utf16Prefix("a😀b", 3), "a😀");
    // Mapping goes letter by letter: the Σ that ends a word becomes σ, not ς, and ß is kept.
    EXPECT_EQ(NxUtf8::ToLower("ĐƯỜNG PHỐ ÂU Ơ ΣΑΣ ПРИВЕТ Straße"), "đường phố âu ơ σασ привет straße");
    EXPECT_EQ(NxUtf8::ToUpper("đường phố"), "ĐƯỜNG PHỐ");
    EXPECT_FALSE(NxUtf8::IsValid("\xC0\x80"));      // overlong
    EXPECT_FALSE(NxUtf8::IsValid("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(NxUtf8::IsValid("\xE1\xBB"));      // cut short
    EXPECT_TRUE(NxUtf8::IsValid("\xEF\xBF\xBD"));   // a real U+FFFD
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(NxUtf8::Decode("a\xFF"
                             "b"),
              (std::u32string{U'a', NxUtf8::REPLACEMENT, U'b'}));
}

}  // namespace
