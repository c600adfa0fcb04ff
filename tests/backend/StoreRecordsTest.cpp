// Records of the player store: their JSON mapping and the operations they carry.
#include <gtest/gtest.h>

#include "backend/DBagList.h"
#include "backend/DEventList.h"
#include "backend/DFreeGold.h"
#include "backend/DLevelUpReward.h"
#include "backend/DListMail.h"
#include "backend/DShopItem.h"
#include "backend/SGameConfig.h"
#include "backend/SSetting.h"
#include "backend/SUserCache.h"
#include "backend/ServerDate.h"

namespace vexaquz {
namespace {

// Uses EXPECT because ASSERT needs a function returning void. On unreadable text the test is
// marked failed and goes on with a default DateTime.
DateTime At(const char* text) {
    auto t = ParseDateTime(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(DateTime{});
}

TEST(ServerDate, ParsesOnlyTheBackendPattern) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Both the shape and the calendar count: 2024 is a leap year and 2023 is not, hour 24 is
    // refused, and a one-digit month, a "T" separator or a trailing space fails even though the
    // date itself would be valid.
    const Case cases[] = {
        {"2024-02-29 23:59:59", true},
        {"2023-02-29 10:00:00", false},
        {"2024-13-01 10:00:00", false},
        {"2024-01-01 24:00:00", false},
        {"2024-1-01 10:00:00", false},
        {"2024-01-01T10:00:00", false},
        {"2024-01-01 10:00:0x", false},
        {"", false},
        {"0", false},
        {"2024-01-01 10:00:00 ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDateTime(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(FormatDateTime(At("2024-02-29 23:59:59")), "2024-02-29 23:59:59");
    // The day key is day, month, year without separators, so 5 March 2024 becomes "05032024". It
    // drops the time of day, which is why parsing it back gives midnight.
    EXPECT_EQ(FormatDayKey(At("2024-03-05 01:02:03")), "05032024");
    EXPECT_EQ(FormatShortDateTime(At("2024-03-05 01:02:03")), "01:02 05/03/2024");
    EXPECT_EQ(ParseDayKey("05032024"), At("2024-03-05 00:00:00"));
    EXPECT_FALSE(ParseDayKey("32012024").has_value());
}

TEST(ServerDate, AddingHugeSpansClampsInsteadOfOverflowing) {
    DateTime t = At("2024-01-01 00:00:00");
    EXPECT_EQ(FormatDateTime(AddDays(t, 3)), "2024-01-04 00:00:00");
    EXPECT_EQ(AddDays(t, INT64_MAX), MaxDateTime());
    // INT32_MAX days is about 1.9e14 seconds, which still fits 64 bits but lies far beyond year
    // 9999. The clamp therefore has to compare with the calendar limit and not just guard the
    // arithmetic.
    EXPECT_EQ(AddDays(t, INT32_MAX), MaxDateTime());
    EXPECT_EQ(AddSeconds(t, INT64_MIN), MinDateTime());
    EXPECT_EQ(FormatDateTime(MaxDateTime()), "9999-12-31 23:59:59");
}

TEST(DShopItem, IsProductTypeFiltersVipAndEventItems) {
    struct Case {
        const char* typeId;
        const char* imgId;
        ProductType asked;
        bool expected;
    };
    // The type must match as text, so "02" is refused although it equals 2 as a number. The image
    // id then decides: an empty one or one marked vip or event is left out, except that the
    // olvaren. prefix lets a vip item through.
    const Case cases[] = {
        {"2", "board_wood", ProductType::BOARD, true},
        {"2", "olvaren.vip_board", ProductType::BOARD, true},  // olvaren. wins over vip
        {"2", "vip_board", ProductType::BOARD, false},
        {"2", "event_board", ProductType::BOARD, false},
        {"2", "", ProductType::BOARD, false},
        {"3", "board_wood", ProductType::BOARD, false},
        {"02", "board_wood", ProductType::BOARD, false},  // the decimal text must match exactly
    };
    for (const Case& c : cases) {
        DShopItem item;
        item.product_type_id = c.typeId;
        item.img_id = c.imgId;
        EXPECT_EQ(item.IsProductType(c.asked), c.expected) << c.typeId << " " << c.imgId;
    }
}

TEST(DShopItem, PricesAndSaleOff) {
    DShopItem item;
    item.price = "100|200|400";
    item.real_price = "100|150|300";
    // The price strings are parsed by GetPrices() and GetRealPrices(), and SaleOff() works on
    // their results. Until both have run it answers -1, so callers must build both lists first.
    EXPECT_EQ(item.SaleOff(), -1) << "prices never parsed";
    EXPECT_EQ(item.GetPrices(), (std::vector<float>{100, 200, 400}));
    EXPECT_EQ(item.SaleOff(), -1) << "real prices not built yet";
    item.GetRealPrices();
    // Indexes start at 0: entry 1 goes from 200 to 150, and (200 - 150) / 200 is 25 percent. Entry
    // 2, from 400 to 300, gives 25 as well, so the next check does not show which of them
    // SaleOff() takes.
    EXPECT_FLOAT_EQ(item.SaleOffById(1), 25);
    EXPECT_FLOAT_EQ(item.SaleOff(), 25);
    // Three prices have indexes 0 to 2, so 3 is past the end and gives -1.
    EXPECT_EQ(item.SaleOffById(3), -1);

    DShopItem noDiscount;
    noDiscount.price = "500";
    noDiscount.real_price = "500";
    noDiscount.GetPrices();
    noDiscount.GetRealPrices();
    // Equal prices report -1, the same as prices not yet built, and not a discount of 0.
    EXPECT_EQ(noDiscount.SaleOff(), -1);

    DShopItem garbage;
    garbage.price = "12.5|abc|";
    // An unreadable or empty part becomes 0 instead of being skipped, so later entries keep their
    // index and still pair up with the other list.
    EXPECT_EQ(garbage.GetPrices(), (std::vector<float>{12.5f, 0, 0}));
    garbage.real_price = "0|0|0";
    garbage.GetRealPrices();
    // The list price at index 1 is 0 here, and a percentage of it would mean dividing by zero.
    EXPECT_EQ(garbage.SaleOffById(1), -1) << "a free list price has no discount";

    DShopItem durations;
    // An empty string still yields one entry of 0, so the list is not empty even when no duration
    // was sent.
    EXPECT_EQ(durations.GetTimeExpires(), (std::vector<std::int32_t>{0}));
    durations.time_expire = "7|30|x";
    EXPECT_EQ(durations.GetTimeExpires(), (std::vector<std::int32_t>{7, 30, 0}));
}

TEST(DShopItem, NameKeyByType) {
    struct Case {
        const char* typeId;
        const char* imgId;
        const char* key;
    };
    // The type picks the prefix and the upper-cased image id follows it. For types 7 and 9 the
    // leading "quz.vexa." is dropped first, so "quz.vexa.pack_a" ends as PACKAGE_PACK_A. Type 8
    // and an unreadable type get no prefix.
    const Case cases[] = {
        {"1", "gold1", "GOLD"},
        {"2", "wood", "5_Shops/BOARD_WOOD"},
        {"3", "cat", "5_Shops/AVATAR_CAT"},
        {"4", "ring", "5_Shops/BORDER_RING"},
        {"5", "sky", "5_Shops/BACKGROUND_SKY"},
        {"7", "quz.vexa.renamecard", "5_Shops/CARD_RENAMECARD"},
        {"9", "quz.vexa.pack_a", "5_Shops/PACKAGE_PACK_A"},
        {"8", "hint", "HINT"},
        {"x", "odd", "ODD"},
    };
    for (const Case& c : cases) {
        DShopItem item;
        item.product_type_id = c.typeId;
        item.img_id = c.imgId;
        EXPECT_EQ(item.GetNameKey(), c.key);
    }
}

TEST(DMailItem, SortContent) {
    struct Case {
        const char* type;
        const char* content;
        const char* expected;
    };
    // The line break in these texts is the two characters backslash and n, not a real newline.
    // Type 5 shows the second line and the other types here show the first, trimmed in both cases.
    const Case cases[] = {
        {"5", "Invite\\n  Join my clan  ", "Join my clan"},
        {"5", "Only one line", "Title"},  // an invitation with one line shows the title
        {"1", "  First line \\nSecond", "First line"},
        {"6", "", ""},
    };
    for (const Case& c : cases) {
        DMailItem mail;
        mail.messenger_type = c.type;
        mail.content = c.content;
        mail.name = "Title";
        EXPECT_EQ(mail.GetSortContent(), c.expected) << c.content;
        // The call also rewrites content itself: the two-character break is gone from the record
        // afterwards, so code that needs the raw text must read it earlier.
        EXPECT_EQ(mail.content.find("\\n"), std::string::npos);
    }
    DMailItem mail;
    mail.messenger_type = "abc";
    // An unreadable type reads as 0 instead of failing.
    EXPECT_EQ(mail.GetInboxType(), 0);
    EXPECT_FALSE(mail.IsRead());
    mail.SetRead();
    EXPECT_TRUE(mail.IsRead());
}

TEST(DFreeGold, Countdowns) {
    DFreeGold timers;
    timers.time_server = "2024-01-01 10:00:00";
    timers.next_time = "2024-01-01 10:05:00";
    timers.next_time_tim = "0";
    // Without an argument the countdown runs from time_server: 10:05 minus 10:00 is 300 seconds. A
    // time passed in replaces it, so 10:04 leaves 60 below. The heart timer reads next_time_tim,
    // where "0" is not a date and gives -1.
    EXPECT_EQ(timers.CountdownGold(), 300);
    EXPECT_EQ(timers.CountdownHeart(), -1);
    EXPECT_EQ(timers.CountdownGold(At("2024-01-01 10:04:00")), 60);
    timers.next_time = "soon";
    EXPECT_EQ(timers.CountdownGold(), -1);
    timers.next_time = "";
    EXPECT_EQ(timers.CountdownGold(), -1);
}

TEST(DEventItem, PeriodText) {
    struct Case {
        const char* start;
        const char* end;
        const char* expected;
    };
    // Each end is formatted by itself and the dash appears only when both can be read. An
    // unreadable start counts as absent, which leaves the end date alone or an empty text.
    const Case cases[] = {
        {"2024-01-02 08:30:00", "2024-01-09 22:00:00", "08:30 02/01/2024 - 22:00 09/01/2024"},
        {"", "2024-01-09 22:00:00", "22:00 09/01/2024"},
        {"garbage", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        DEventItem item;
        item.start_day = c.start;
        item.end_day = c.end;
        EXPECT_EQ(item.GetTime(), c.expected);
    }
}

TEST(DLevelUpReward, LoadILevelDropsEmptyAndMarksUnreadable) {
    auto parsed = vx::ParseRecord<DLevelUpReward>(R"({"rewards":[
        {"level":"5","rewards":"12-1","received":0},
        {"level":"x","rewards":"500","received":0},
        {"level":"3","rewards":"","received":0},
        {"level":"2","rewards":"300","received":1}]})");
    ASSERT_TRUE(parsed) << parsed.error;
    // Turns the level texts into numbers and drops entries whose rewards text is empty, here level
    // 3, so four entries become three. It has to run before ilevel is read.
    parsed->LoadILevel();
    ASSERT_EQ(parsed->rewards.size(), 3u);
    EXPECT_EQ(parsed->rewards[0].ilevel, 5);
    EXPECT_EQ(parsed->rewards[1].ilevel, DLevelUpReward::UNREADABLE_LEVEL);
    // A reward counts when it is unclaimed and its level is at most the one asked for. With 4,
    // level 2 is reached but already received, and level 5 is still ahead.
    EXPECT_FALSE(parsed->HaveReward(4)) << "level 2 is claimed, level 5 not reached";
    EXPECT_TRUE(parsed->HaveReward(5));
    // Level 5 has to go first, since it is unclaimed and would make the next check true by itself.
    // What remains is the unreadable entry and the claimed level 2.
    parsed->rewards.erase(parsed->rewards.begin());
    EXPECT_FALSE(parsed->HaveReward(9998)) << "an unreadable level is never reached";
    // The marker for an unreadable level compares like a normal level: 9998 does not reach it but
    // 9999 does, so it only works while real levels stay below that.
    EXPECT_TRUE(parsed->HaveReward(9999));
}

TEST(SUserCache, SignInTimeEnough) {
    SUserCache cache;
    DateTime now = At("2024-03-10 09:00:00");
    EXPECT_FALSE(cache.CheckSignInTimeEnough(now, 0)) << "no first sign-in date";
    cache.AddFirstSignInTime(At("2024-03-07 23:00:00"));
    // Only the day is kept, so the 23:00 of the first sign-in is lost and days are counted from
    // midnight of 7 March.
    EXPECT_EQ(cache.firstSignInTime, "07032024");
    cache.AddFirstSignInTime(At("2024-03-09 10:00:00"));
    EXPECT_EQ(cache.firstSignInTime, "07032024") << "kept once set";
    struct Case {
        const char* now;
        int days;
        bool expected;
    };
    // Whole days are compared, with the fraction cut towards zero. From 7 March 00:00 to 10 March
    // 09:00 is 3 days and 9 hours, enough for 3 but not for 4. Noon on 6 March is half a day back,
    // which cuts to 0 and passes for 0 days, while 5 March is -2 and fails.
    const Case cases[] = {
        {"2024-03-10 09:00:00", 3, true},  {"2024-03-10 09:00:00", 4, false},
        {"2024-03-09 23:59:59", 3, false}, {"2024-03-07 00:00:00", 0, true},
        {"2024-03-06 12:00:00", 0, true},  // less than a whole day back
        {"2024-03-05 00:00:00", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cache.CheckSignInTimeEnough(At(c.now), c.days), c.expected) << c.now;
    cache.firstSignInTime = "notadate";
    // A stored date that cannot be read fails even for 0 days, just like a missing one.
    EXPECT_FALSE(cache.CheckSignInTimeEnough(now, 0));
}

TEST(SUserCache, EventDatesFollowTheServerDay) {
    SUserCache cache;
    // The two times are only two seconds apart but on different dates, so a check based on elapsed
    // time instead of the calendar day would fail here.
    DateTime monday = At("2024-03-11 23:59:59");
    DateTime tuesday = At("2024-03-12 00:00:01");

    // Asking for a type that has no record yet gives an entry with an empty eventId, so callers
    // get a usable reference and need no separate existence check.
    SUserCacheEvent& daily = cache.GetEventByType("2");
    EXPECT_TRUE(daily.eventId.empty());
    EXPECT_FALSE(daily.IsReceivedOrShowPopuped(monday, true));
    cache.SetEventShowPopupedByType("2", monday);
    // The flag true asks for the same day: a popup shown on Monday counts on Monday and no longer
    // on Tuesday.
    EXPECT_TRUE(cache.GetEventByType("2").IsReceivedOrShowPopuped(monday, true));
    EXPECT_FALSE(cache.GetEventByType("2").IsReceivedOrShowPopuped(tuesday, true));

    cache.SetEventReceivedByType("1", monday);
    const SUserCacheEvent& firstPay = cache.GetEventByType("1");
    EXPECT_TRUE(firstPay.IsReceived(tuesday, false)) << "without the day check any claim counts";
    EXPECT_FALSE(firstPay.IsReceived(tuesday, true));
    EXPECT_TRUE(firstPay.IsReceivedOrShowPopuped(tuesday, false));
    EXPECT_EQ(cache.events.size(), 2u) << "one entry per event type";
}

TEST(DBagItem, NumberAndExpiry) {
    struct Case {
        const char* text;
        std::int32_t number;
    };
    // time_expire doubles as an item count. Negative and unreadable texts give 0, and a number too
    // big for 32 bits stops at INT32_MAX instead of wrapping.
    const Case cases[] = {{"7", 7}, {"-3", 0}, {"abc", 0}, {"", 0}, {"99999999999", INT32_MAX}};
    for (const Case& c : cases) {
        DBagItem item;
        item.time_expire = c.text;
        EXPECT_EQ(item.GetNumber(), c.number) << c.text;
    }
    DBagItem item;
    item.time_expire = "4";
    // No value means no change, so the old count stays.
    item.SetNumber(std::nullopt);
    EXPECT_EQ(item.time_expire, "4");
    item.SetNumber(9);
    EXPECT_EQ(item.time_expire, "9");
    item.time_expire = "2024-01-02 00:00:00";
    // The same field can hold an expiry date, and one day ahead gives 86400 seconds. A text that
    // is not a date, such as "0", gives no value, which keeps it apart from an expiry of 0
    // seconds.
    EXPECT_EQ(item.GetSecondsExpire(At("2024-01-01 00:00:00")), 86400);
    item.time_expire = "0";
    EXPECT_FALSE(item.GetSecondsExpire(At("2024-01-01 00:00:00")).has_value());
}

TEST(DBagList, LoadsAndAdvancesServerTime) {
    auto bag = vx::ParseRecord<DBagList>(
        R"({"data":[{"img_id":"hint","product_type_id":"8","time_expire":"3"},{"img_id":"w","product_type_id":"x"}],
            "time_server":"2024-01-01 10:00:00"})");
    ASSERT_TRUE(bag) << bag.error;
    // The start value is arbitrary, as only the distance from the time given to LoadData matters.
    // Both calls must therefore use the same local clock.
    DBagList::LocalTime local{std::chrono::seconds(1000)};
    bag->LoadData(local);
    EXPECT_EQ(bag->timeServer, At("2024-01-01 10:00:00"));
    EXPECT_EQ(bag->data[0].productType, 8);
    // A type that cannot be read becomes 0 and the item stays in the list.
    EXPECT_EQ(bag->data[1].productType, 0);
    bag->UpdateServerTime(local + std::chrono::milliseconds(90500));
    EXPECT_EQ(FormatDateTime(bag->timeServer), "2024-01-01 10:01:30");
    // The first update is 90.5 seconds after loading and this one 91. If the half second had been
    // thrown away, the step of 0.5 would also be lost and the time would stay at 10:01:30.
    bag->UpdateServerTime(local + std::chrono::milliseconds(91000));
    EXPECT_EQ(FormatDateTime(bag->timeServer), "2024-01-01 10:01:31") << "fractions add up";
    bag->UpdateServerTime(local);
    EXPECT_EQ(FormatDateTime(bag->timeServer), "2024-01-01 10:01:31") << "a clock going back moves nothing";
}

TEST(StoreRecords, AbsentMembersKeepDefaultsAndWrongTypesFail) {
    auto setting = vx::ParseRecord<SSetting>(R"({"musicOn":false})");
    ASSERT_TRUE(setting);
    EXPECT_FALSE(setting->musicOn);
    EXPECT_TRUE(setting->soundOn);
    EXPECT_TRUE(setting->savePasswordOn);
    EXPECT_FALSE(setting->suggetChessOn);
    // An absent signinType gives NONEFIRST, while a number outside the known values, 42 below,
    // gives NONE, so the two cases can be told apart.
    EXPECT_EQ(setting->GetSigninType(), SigninType::NONEFIRST);
    // A member of the wrong type fails the whole record; it does not fall back to the default as
    // an absent member does.
    EXPECT_FALSE(vx::ParseRecord<SSetting>(R"({"soundOn":"yes"})"));
    EXPECT_EQ(vx::ParseRecord<SSetting>(R"({"signinType":42})")->GetSigninType(), SigninType::NONE);

    auto cache = vx::ParseRecord<SUserCache>(R"({"userId":"7"})");
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->board, "default1");
    EXPECT_EQ(cache->background, "default1");

    auto config = vx::ParseRecord<SGameConfig>("{}");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->timeAddHeart, 1800);
    EXPECT_EQ(config->maxHeart, 5);
    EXPECT_EQ(config->ads.dailyGift, 10);
    EXPECT_EQ(config->ads.minAdsGold, 6000);

    std::string written = vx::WriteRecord(SSetting{});
    // Position 1 is right after the opening brace, so soundOn must be the first member written,
    // with no space before it.
    EXPECT_EQ(written.find("\"soundOn\""), 1u) << "members in declaration order: " << written;
    EXPECT_LT(written.find("\"username\""), written.find("\"signinType\""));
}

}  // namespace
}  // namespace vexaquz
