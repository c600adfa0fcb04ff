/*
 * Drives the notification manager with a fake centre and a clock the test sets by hand, then
 * checks what reaches the centre: a channel at start-up, and notifications with translated text, a
 * fire time in whole seconds and a bounded delay. Building a manager cancels whatever was
 * scheduled before, so the cancel count is already one when a test begins its own work. The last
 * test uses the file-backed centre instead and reads the schedule back through fresh instances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/NxCommon.h"
#include "common/NxSystemNotifyManager.h"
#include "platform/services/FileNotificationCenter.h"
#include "runtime/services/testing/FakeServices.h"
#include "support/TempDir.h"

using NxSdk::NxSystemNotifyManager;

namespace {

// Puts "vi:" before a key so that translated text can be told from a raw key. One key comes back
// unchanged, as a key without a translation would.
class PrefixTranslator : public NxSdk::NxTranslator {
public:
    std::string GetLanguageTranslation(std::string_view key) const override {
        if (key == "NOTIFY/UNKNOWN") return std::string(key);
        return "vi:" + std::string(key);
    }
};

class NxSystemNotifyTest : public ::testing::Test {
protected:
    // The translator is a shared pointer to an object local to one test, so it is cleared before
    // the next test could use it after its lifetime.
    void TearDown() override { NxSdk::NxCommon::SetTranslator(nullptr); }

    vx::testing::FakeNotificationCenter center;
    // Milliseconds, with half a second left over so that the tests show how fractions are treated
    // when fire times become whole seconds.
    std::int64_t nowMs = 1'700'000'000'500;
    // The lambda reads nowMs through this, so changing the field moves time for a manager that
    // already exists.
    NxSystemNotifyManager::WallClock clock = [this] { return nowMs; };
};

TEST_F(NxSystemNotifyTest, StartRegistersTheChannelAndClearsWhatWasLeft) {
    center.scheduled.push_back({});
    NxSystemNotifyManager notify(center, clock);
    EXPECT_EQ(NxSystemNotifyManager::Instance(), &notify);
    ASSERT_EQ(center.channels.size(), 1u);
    EXPECT_EQ(center.channels[0].id, "nxsdk_channel_0");
    EXPECT_EQ(center.channels[0].name, "Default Channel");
    EXPECT_EQ(center.channels[0].description, "Generic notifications");
    EXPECT_EQ(center.channels[0].importance, 4);
    EXPECT_EQ(center.cancelAlls, 1);
    EXPECT_TRUE(center.scheduled.empty());

    // 90'250 ms after construction is 90.25 s; this reading keeps its fraction, unlike the fire
    // times.
    nowMs += 90'250;
    EXPECT_DOUBLE_EQ(notify.GetSecondFromOpenApp(), 90.25);
}

TEST_F(NxSystemNotifyTest, NotificationsAreTranslatedTimedAndCancelledTogether) {
    PrefixTranslator translator;
    NxSdk::NxCommon::SetTranslator(&translator);
    NxSystemNotifyManager notify(center, clock);

    ASSERT_TRUE(notify.CreateNotification(0, "NOTIFY/FREEGOLD_T", "NOTIFY/FREEGOLD_S", "NOTIFY/FREEGOLD_C",
                                          R"({"key":"freegold","action":9,"param":""})", 650.4));
    ASSERT_TRUE(notify.CreateNotification(3, "NOTIFY/DAILY_T", "", "NOTIFY/UNKNOWN", "", 86400));
    ASSERT_EQ(center.scheduled.size(), 2u);
    const vx::LocalNotification& gold = center.scheduled[0];
    EXPECT_EQ(gold.title, "vi:NOTIFY/FREEGOLD_T");
    EXPECT_EQ(gold.text, "vi:NOTIFY/FREEGOLD_C");
    EXPECT_EQ(gold.data, R"({"key":"freegold","action":9,"param":""})");
    EXPECT_EQ(gold.channel, "nxsdk_channel_0");
    EXPECT_EQ(gold.smallIcon, "icon_small_1");
    EXPECT_EQ(gold.largeIcon, "icon_large_1");
    EXPECT_TRUE(gold.autoCancel);
    // The clock stands at 1'700'000'000.5 s and the delay is 650.4 s. Their sum ends in 650.9 and
    // must be stored as 650, so the fraction is dropped and not rounded up.
    EXPECT_EQ(gold.fireAtUnixSeconds, 1'700'000'000 + 650);
    // Indexes 0 and 3 must give different ids, or one notification could replace the other.
    EXPECT_NE(center.scheduled[1].id, gold.id);
    EXPECT_EQ(center.scheduled[1].text, "NOTIFY/UNKNOWN");  // a key without text shows itself
    EXPECT_EQ(center.scheduled[1].data, "");

    notify.RemoveAllNotification();
    EXPECT_TRUE(center.scheduled.empty());
    // One cancel came from the constructor, the second from RemoveAllNotification.
    EXPECT_EQ(center.cancelAlls, 2);
}

TEST_F(NxSystemNotifyTest, GarbageDelaysFireNowOrWithinBounds) {
    NxSystemNotifyManager notify(center, clock);
    // The first three (negative, NaN, minus infinity) must fire at the current second. The last
    // two are held at MAX_SECONDS_AHEAD, which also keeps the conversion to an integer in range.
    const double delays[] = {-30, std::nan(""), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity(), 1e300};
    for (double d : delays)
        ASSERT_TRUE(notify.CreateNotification(1, "T", "S", "C", "", d));
    // All five use index 1, yet the fake keeps them all; replacing by index is checked with the
    // file-backed centre below.
    ASSERT_EQ(center.scheduled.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(center.scheduled[i].fireAtUnixSeconds, 1'700'000'000) << i;
    for (int i = 3; i < 5; ++i)
        EXPECT_EQ(center.scheduled[i].fireAtUnixSeconds,
                  1'700'000'000 + std::int64_t(NxSystemNotifyManager::MAX_SECONDS_AHEAD))
            << i;
}

TEST_F(NxSystemNotifyTest, LaunchDataIsWhatOpenedTheApp) {
    {
        NxSystemNotifyManager notify(center, clock);
        EXPECT_EQ(notify.GetLastRespondedData(), std::nullopt);
    }
    center.launchData = R"({"key":"daily_1","action":-1,"param":""})";
    NxSystemNotifyManager notify(center, clock);
    EXPECT_EQ(notify.GetLastRespondedData(), center.launchData);
    // Empty launch data counts as none. The existing manager must see the change, so the data is
    // read from the centre at the time of the call.
    center.launchData = "";
    EXPECT_EQ(notify.GetLastRespondedData(), std::nullopt);
}

TEST_F(NxSystemNotifyTest, DesktopCentreKeepsTheScheduleOnDisk) {
    vxtest::TempDir dir;
    vx::DataFolder folder(dir / "data");
    {
        // The second argument plays the launch data, which the manager must pass on unchanged.
        vx::FileNotificationCenter desktop(folder, std::string(R"({"key":"freeheart","action":9})"));
        NxSystemNotifyManager notify(desktop, clock);
        ASSERT_EQ(desktop.Channels().size(), 1u);
        EXPECT_EQ(notify.GetLastRespondedData(), R"({"key":"freeheart","action":9})");
        notify.CreateNotification(0, "A", "", "B", "x", 10);
        notify.CreateNotification(0, "A2", "", "B2", "y", 20);  // same index: replaced
        notify.CreateNotification(1, "C", "", "D", "", 30);
    }
    // The first centre and its manager are gone, so what this one lists can only have come from
    // disk.
    vx::FileNotificationCenter reopened(folder);
    ASSERT_EQ(reopened.Scheduled().size(), 2u);
    EXPECT_EQ(reopened.Scheduled()[0].title, "A2");
    EXPECT_EQ(reopened.Scheduled()[1].fireAtUnixSeconds, 1'700'000'030);
    // The next start clears them.
    NxSystemNotifyManager next(reopened, clock);
    // A further centre on the same folder shows that the clearing reached the disk and not just
    // the memory of reopened.
    EXPECT_TRUE(vx::FileNotificationCenter(folder).Scheduled().empty());
}

}  // namespace
