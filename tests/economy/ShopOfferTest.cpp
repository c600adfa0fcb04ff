// The shop's rules shared by its tiles, duration boxes and confirmation.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/ShopOffer.h"
#include "economy/UIPuzzlePackageItem.h"

namespace vexaquz {
namespace {

// The shop's rules are checked as plain functions, without a stage or store: each table row goes
// in and the result is compared. Duration texts take their words from a translator passed in as a
// function, and this one knows three keys and returns any other unchanged, so a wrong key would
// show up in the text. The package tile's count is parsed from the catalogue note in the same way.
std::string Fake(std::string_view key) {
    if (key == "PERMANENT") return "Permanent";
    if (key == "DAY") return "Day";
    if (key == "DAYS") return "Days";
    return std::string(key);
}

// Zero and every negative count tested mean permanent. Only 1 takes the singular word, and the
// unit is put in lower case: "Day" becomes "1 day".
TEST(ShopOffer, DurationTexts) {
    const std::pair<std::int32_t, const char*> cases[] = {{-99, "Permanent"}, {-1, "Permanent"},
                                                          {0, "Permanent"},   {1, "1 day"},
                                                          {7, "7 days"},      {30, "30 days"}};
    for (const auto& [days, want] : cases)
        EXPECT_EQ(ShopOffer::DurationText(days, Fake), want) << days;
}

// An option needs both halves: lists of unequal length pair over the shorter one.
TEST(ShopOffer, OptionsPairPricesWithDurations) {
    struct Case {
        std::vector<float> prices;
        std::vector<std::int32_t> days;
        std::vector<std::pair<float, std::int32_t>> want;
    };
    // A duration of 0 is a real option, the permanent one, and must not be dropped as if it were
    // missing: 12000 pairs with 0.
    const Case cases[] = {
        {{2500, 5000, 12000}, {7, 30, 0}, {{2500, 7}, {5000, 30}, {12000, 0}}},
        {{2500, 5000, 12000}, {7}, {{2500, 7}}},
        {{2500}, {7, 30, 0}, {{2500, 7}}},
        {{}, {7}, {}},
        {{2500}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto got = ShopOffer::Options(c.prices, c.days);
        // Stops the test on a wrong length, because the loop below indexes the expected list by
        // the size of the result.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].price, c.want[i].first);
            EXPECT_EQ(got[i].days, c.want[i].second);
        }
    }
}

// A discount wins over the hot flag, so 20 with "1" shows only "20%". The percentage is rounded,
// 33.4 to "33%". Zero, negative and NaN sales count as no discount and leave the hot flag to
// decide.
TEST(ShopOffer, DiscountAndHotBadgesNeverBoth) {
    struct Case {
        float saleOff;
        const char* isHot;
        bool discount, hot;
        const char* text;
    };
    const Case cases[] = {
        {20, "1", true, false, "20%"}, {33.4F, "0", true, false, "33%"}, {0, "1", false, true, ""},
        {-1, "1", false, true, ""},    {0, "0", false, false, ""},       {-1, "", false, false, ""},
        {NAN, "1", false, true, ""},
    };
    for (const Case& c : cases) {
        const auto b = ShopOffer::BadgesFor(c.saleOff, c.isHot);
        EXPECT_EQ(b.discount, c.discount) << c.saleOff << " " << c.isHot;
        EXPECT_EQ(b.hot, c.hot) << c.saleOff << " " << c.isHot;
        EXPECT_FALSE(b.discount && b.hot);
        EXPECT_EQ(b.discountText, c.text);
    }
}

TEST(ShopOffer, PlaceholdersFillTheFirstRow) {
    // The row holds three, so the result is 3 minus the entries. The counts are unsigned: 4
    // entries must give 0, not a wrapped huge number.
    const std::pair<size_t, size_t> cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 0}};
    for (const auto& [entries, want] : cases)
        EXPECT_EQ(ShopOffer::PlaceholderCount(entries), want) << entries;
}

// Gold totals beyond 32 bits are kept; anything unreadable changes nothing.
TEST(ShopOffer, GoldIsSixtyFourBit) {
    std::int64_t gold = 7;
    EXPECT_TRUE(ShopOffer::ParseGold("5000000000", gold));
    EXPECT_EQ(gold, 5000000000LL);
    // The whole text must be a number that fits: "12.5" is not cut to 12, and the last one exceeds
    // the largest 64-bit value, 9223372036854775807.
    for (const char* bad : {"", "lots", "12.5", "99999999999999999999"}) {
        // Set again for each text, so a value written by one failure cannot hide behind the next.
        gold = 7;
        EXPECT_FALSE(ShopOffer::ParseGold(bad, gold)) << bad;
        EXPECT_EQ(gold, 7);
    }
}

// Only the first entry counts: "2000,101-5" gives nothing because 2000 has no count, although the
// next entry has one. Zero and unreadable counts also give an empty text, and spaces around the
// number are ignored.
TEST(UIPuzzlePackageItem, RewardCountOfTheFirstEntry) {
    const std::pair<const char*, const char*> cases[] = {{"101-5,102-2,103-2", "x5"},
                                                         {"101-30", "x30"},
                                                         {"2000,101-5", ""},
                                                         {"101-0", ""},
                                                         {"101-abc", ""},
                                                         {"", ""},
                                                         {"101- 12 ,102-1", "x12"}};
    for (const auto& [note, want] : cases)
        EXPECT_EQ(UIPuzzlePackageItem::RewardCountText(note), want) << note;
}

}  // namespace
}  // namespace vexaquz
