// Which local notifications an absence schedules, and their payloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/JsonRecord.h"
#include "shell/SSystemNotifyData.h"
#include "shell/SystemNotifyPlan.h"

namespace vexaquz {
namespace {

// Checks which notifications SystemNotifyPlan::Run offers for given entries and timers, and in
// what order. Plan hands Run a callback in the role of the notification centre, which turns down
// one chosen key and records the rest as Scheduled values. The table tests compare whole lists, so
// an extra, lost or reordered notification fails them. The last two tests call Run directly, for a
// throwing callback and for the payload text.
struct Scheduled {
    std::string key;
    double seconds;
    int action;
    int index;
    bool operator==(const Scheduled&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Scheduled& s) {
    return os << s.key << "@" << s.seconds << " action " << s.action << " #" << s.index;
}

SGameConfigSystemNotify Entry(const char* key, double time = 0) {
    return {key, std::string("T_") + key, std::string("S_") + key, std::string("C_") + key, time};
}

std::vector<Scheduled> Plan(const std::vector<SGameConfigSystemNotify>& entries,
                            SystemNotifyPlan::Timers timers, const std::string& refuse = "") {
    std::vector<Scheduled> out;
    SystemNotifyPlan::Run(entries, timers, [&](const SystemNotifyPlan::Entry& e) {
        if (e.config->key == refuse) return false;
        out.push_back({e.config->key, e.seconds, e.action, e.index});
        return true;
    });
    return out;
}

// The gap needed after gold differs by key: freeheart is dropped at 650 - 100 = 550 s and kept at
// 700 s, while full is dropped at 300 s and kept at 400 s.
TEST(SystemNotifyPlan, GiftAndEnergyTable) {
    const std::vector<SGameConfigSystemNotify> all = {Entry("freegold"), Entry("freeheart"), Entry("full")};
    struct Case {
        const char* name;
        std::vector<SGameConfigSystemNotify> entries;
        SystemNotifyPlan::Timers timers;
        // A refused gold no longer counts for the gap, so freeheart at 300 s and full at 200 s
        // both stay.
        std::string refuse;
        // The last number is the position in `entries`, not among the accepted: with gold refused,
        // freeheart still has index 1.
        std::vector<Scheduled> expected;
    };
    const Case cases[] = {
        {"energy 550 s after gold: gold only", all, {100, 650, 0, 0}, "", {{"freegold", 100, 9, 0}}},
        {"energy 700 s after gold: both",
         all,
         {100, 800, 0, 0},
         "",
         {{"freegold", 100, 9, 0}, {"freeheart", 800, 9, 1}}},
        {"full 400 s after gold",
         all,
         {100, 100, 500, 0},
         "",
         {{"freegold", 100, 9, 0}, {"full", 500, 9, 2}}},
        {"full 300 s after gold is too close", all, {100, 100, 400, 0}, "", {{"freegold", 100, 9, 0}}},
        {"timers already passed: the configured times",
         {Entry("freegold", 60), Entry("freeheart", 900), Entry("full", 30)},
         {-20, -5, 0, 0},
         "",
         {{"freegold", 60, 9, 0}, {"freeheart", 900, 9, 1}}},
        // Without a gold notification nothing is compared with it.
        {"gold entry absent",
         {Entry("freeheart"), Entry("full")},
         {100, 300, 200, 0},
         "",
         {{"freeheart", 300, 9, 0}, {"full", 200, 9, 1}}},
        {"gold refused by the centre",
         all,
         {100, 300, 200, 0},
         "freegold",
         {{"freeheart", 300, 9, 1}, {"full", 200, 9, 2}}},
        {"first entry of a key counts",
         {Entry("freegold"), Entry("freegold", 5000)},
         {100, 0, 0, 0},
         "",
         {{"freegold", 100, 9, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plan(c.entries, c.timers, c.refuse), c.expected) << c.name;
}

TEST(SystemNotifyPlan, DailyEntriesADayFromTheStart) {
    const std::vector<SGameConfigSystemNotify> entries = {Entry("daily_morning", 3600), Entry("freegold"),
                                                          Entry("mydaily", 0), Entry("weekly", 10)};
    struct Case {
        double sinceOpen;
        double base;
    };
    // The base runs to the next multiple of 86400 s: at 200000 s it is 259200 - 200000 = 59200.
    // Exactly 86400 gives 0, yet a start at 0 gives a whole day.
    for (const Case c :
         {Case{0, 86400}, Case{1000, 85400}, Case{86400, 0}, Case{86401, 86399}, Case{200000, 59200}}) {
        std::vector<Scheduled> got = Plan(entries, {0, 0, 0, c.sinceOpen});
        // Daily entries follow freegold even when listed before it, and add their own time to the
        // base. In mydaily the word need not come first; weekly is left out.
        std::vector<Scheduled> expected = {
            {"freegold", 0, 9, 1}, {"daily_morning", c.base + 3600, -1, 0}, {"mydaily", c.base, -1, 2}};
        EXPECT_EQ(got, expected) << c.sinceOpen;
    }
}

TEST(SystemNotifyPlan, AFailingStepLeavesTheOthers) {
    std::vector<std::string> keys;
    auto accepted = SystemNotifyPlan::Run({Entry("freegold"), Entry("freeheart"), Entry("daily")},
                                          {0, 50, 0, 0}, [&](const SystemNotifyPlan::Entry& e) -> bool {
                                              // The exception must not leave Run or stop later
                                              // entries. The failed gold does not count for the
                                              // gap either, or freeheart at 50 s would be too
                                              // close.
                                              if (e.config->key == "freegold")
                                                  throw std::runtime_error("centre gone");
                                              // Copied here because the entry list is a temporary
                                              // that ends with this statement.
                                              keys.push_back(e.config->key);
                                              return true;
                                          });
    EXPECT_EQ(keys, (std::vector<std::string>{"freeheart", "daily"}));
    EXPECT_EQ(accepted.size(), 2u);
}

TEST(SystemNotifyPlan, PayloadNamesKeyActionAndParamInOrder) {
    std::string payload;
    SystemNotifyPlan::Run({Entry("freegold")}, {}, [&](const SystemNotifyPlan::Entry& e) {
        payload = e.payload;
        return true;
    });
    // Compared as exact text, so the order of the fields matters too.
    EXPECT_EQ(payload, R"({"key":"freegold","action":9,"param":""})");
    auto back = vx::ParseRecord<SSystemNotifyData>(payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->action, 9);
}

}  // namespace
}  // namespace vexaquz
