// The rules of the events screens: the claim answer's reward list, the daily popup's scroll,
// banner addresses and cache names, and the colour wrapping of an event's period.
#include <gtest/gtest.h>

#include "economy/EventClaim.h"
#include "economy/LEventDailyReward.h"
#include "economy/UILEventItem.h"

namespace vexaquz {
namespace {

TEST(EventRulesTest, ClaimAnswerListsWhatWasGranted) {
    struct Case {
        const char* what;
        const char* list_item;
        const char* money_add;
        const char* want;
    };
    const Case cases[] = {
        {"gold only, in money_add", "", "500", "500"},
        {"gold only, sent in both fields", "500", "500", "500"},
        {"items only", "3-2,7-1", "0", "3-2,7-1"},
        {"items and gold", "3-2", "1000", "3-2,1000"},
        {"empty money_add adds nothing", "3-2", "", "3-2"},
        {"zero money_add adds nothing", "3-2", "0", "3-2"},
        {"negative or unreadable gold adds nothing", "3-2", "-5", "3-2"},
        {"garbage gold", "", "lots", ""},
        {"nothing at all", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DPaymentDone p;
        p.money = "9000";
        p.list_item = c.list_item;
        p.money_add = c.money_add;
        EXPECT_EQ(EventClaim::RewardList(p), c.want);
    }
}

TEST(EventRulesTest, DailyScrollKeepsTodayInViewAndTheTilesInside) {
    struct Case {
        int count, current;
        float row;
    };
    // Four tiles a row, three rows in view: the last row never rises above the bottom.
    const Case cases[] = {
        {7, 0, 0},  {7, 3, 0},   {7, 6, 0},    // two rows: never scrolled
        {16, 3, 0}, {16, 8, 1},  {16, 15, 1},  // four rows: at most one
        {28, 9, 2}, {28, 20, 4}, {28, 27, 4},  // seven rows: at most four
        {30, 9, 2}, {30, 20, 5},               // eight rows
        {0, 0, 0},  {7, -3, 0},                // no gifts, a broken index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " gifts, day " + std::to_string(c.current));
        EXPECT_FLOAT_EQ(LEventDailyReward::ScrollRow(c.current, c.count), c.row);
        EXPECT_FLOAT_EQ(LEventDailyReward::ScrollRow(c.current, c.count) * LEventDailyReward::ROW_PITCH,
                        c.row * 305);
    }
}

TEST(EventRulesTest, BannerAddressAndCacheName) {
    struct Case {
        const char* img;
        const char* lang;
        const char* address;
        const char* local;
        bool multi;
    };
    const Case cases[] = {
        {"event_daily.png", "vi", "http://s/storage/imgs/vi/event_daily.png", "event_dailyvi.png", true},
        {"levelup.jpg", "cn", "http://s/storage/imgs/cn/levelup.jpg", "levelupcn.jpg", true},
        {"banner", "en", "http://s/storage/imgs/en/banner", "banneren", true},
        {"a.b.png", "vi", "http://s/storage/imgs/vi/a.b.png", "avi.b.png", true},
        {"https://cdn.example/x/ev.png?v=2", "vi", "https://cdn.example/x/ev.png?v=2", "ev.png", false},
        // A name from the backend cannot climb out of the image folder or add a query (its cache
        // name is not a safe file name, so the picture is never stored).
        {"../secret?x", "vi", "http://s/storage/imgs/vi/secret%3Fx", "vi../secret?x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.img);
        auto b = UILEventItem::BannerFor(c.img, "http://s/storage/", c.lang);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->address, c.address);
        EXPECT_EQ(b->localName, c.local);
        EXPECT_EQ(b->multiLanguage, c.multi);
    }
    EXPECT_FALSE(UILEventItem::BannerFor("", "http://s/storage/", "vi"));
}

TEST(EventRulesTest, TimeTextFollowsThePeriodAndTheNameColour) {
    DEventItem e;
    e.even_name = "<color=#E8A317>Weekend</color>";
    e.start_day = "2026-01-01 00:00:00";
    e.end_day = "2030-12-31 23:59:59";
    EXPECT_EQ(UILEventItem::TimeText(e, "Time"),
              "<color=#E8A317>Time: 00:00 01/01/2026 - 23:59 31/12/2030</color>");
    e.even_name = "Plain";
    e.start_day.clear();
    EXPECT_EQ(UILEventItem::TimeText(e, "Time"), "Time: 23:59 31/12/2030");
    e.end_day = "soon";
    EXPECT_EQ(UILEventItem::TimeText(e, "Time"), "");
}

}  // namespace
}  // namespace vexaquz
