/*
 * Drives NxAnalytics against a recording SDK double and compares two lists: web hits, written as
 * category/action/label/value, and app analytics events with their parameters. Each simulated run
 * replaces the double and the app analytics object but keeps the data folder, so the only thing
 * that passes from one run to the next is the track log saved there. A run is started by attaching
 * the services and then calling Init, which loads that log; Restart saves first, while a bare
 * StartRun behaves like a start after a crash.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/NxAnalytics.h"
#include "common/NxAppAnalytics.h"
#include "common/NxTrackCode.h"
#include "runtime/DataFolder.h"
#include "runtime/services/testing/FakeServices.h"
#include "support/TempDir.h"

using NxSdk::NxAnalytics;
using NxSdk::NxTrackCode;

namespace {

// A fresh "run" of the game on one installation: the SDK doubles, analytics attached and its
// log loaded from the data folder the runs share.
class NxAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { StartRun(); }
    // NxAnalytics is static and holds pointers to this fixture's members, so it must let go of
    // them before they are destroyed.
    void TearDown() override { NxAnalytics::Detach(); }

    void StartRun(bool sdkReady = true) {
        // Assigning a new double empties the recorded lists but keeps the object's address, so the
        // pointers handed out below refer to the new run.
        sdk = vx::testing::FakeAnalytics{};
        app = NxSdk::NxAppAnalytics(&sdk);
        app.isInitialized = sdkReady;
        NxAnalytics::Attach({&app, &sdk, &folder, "android-store", "1.4.2"});
        NxAnalytics::Init();
    }
    // Quits (the lifecycle saves the log) and starts again.
    void Restart() {
        // Saving has to come before StartRun, whose Init replaces the log in memory with the one
        // on disk.
        NxAnalytics::SaveTrackLog();
        StartRun();
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : sdk.events)
            names.push_back(e.first);
        return names;
    }

    // Declared before the folder, which is built from its path and must be destroyed first.
    vxtest::TempDir dir;
    vx::DataFolder folder{dir / "data"};
    vx::testing::FakeAnalytics sdk;
    NxSdk::NxAppAnalytics app;
};

using Names = std::vector<std::string>;

TEST_F(NxAnalyticsTest, EachOperationReachesBothBackEnds) {
    NxAnalytics::TrackNoParam("levelup_received", "common");
    NxAnalytics::TrackStringParam("ads_reward", "freegold", "rewarded");
    NxAnalytics::TrackIntParam("puzzle_moves", "moves", 17);
    NxAnalytics::TrackFloatParam("puzzle_time", "seconds", -42.9F);
    NxAnalytics::TrackSignIn("GUEST");
    NxAnalytics::TrackPlatformRunning();

    // A hit without a value carries -1, and an unused label stays empty between its slashes. The
    // float is cut toward zero for the web hit, so -42.9 becomes -42 and not -43.
    EXPECT_EQ(sdk.hits, (Names{"common/levelup_received//-1", "ads_reward/freegold/rewarded/-1",
                               "numberparam/puzzle_moves/moves/17", "numberparam/puzzle_time/seconds/-42",
                               "signin/android-store/GUEST/-1", "platformrunning/android-store/1.4.2/-1"}));
    ASSERT_EQ(sdk.events.size(), 6u);
    EXPECT_TRUE(sdk.events[0].second.empty());
    EXPECT_EQ(sdk.events[1].second, (vx::AnalyticsParams{{"freegold", std::string("rewarded")}}));
    EXPECT_EQ(sdk.events[2].second, (vx::AnalyticsParams{{"moves", std::int64_t{17}}}));
    // The event keeps the fraction. The expected value is the float widened to double, which is
    // not the same number as the double literal -42.9.
    EXPECT_EQ(sdk.events[3].second, (vx::AnalyticsParams{{"seconds", double{-42.9F}}}));
    EXPECT_EQ(sdk.events[4].second, (vx::AnalyticsParams{{"android-store", std::string("GUEST")}}));
}

TEST_F(NxAnalyticsTest, FloatWithoutAnIntegerPartSendsNoWebHitButTheEvent) {
    // None of the three has an integer value that a web hit could carry: not a number, infinite,
    // and far beyond the integer range. App analytics takes doubles, so its events still go.
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30F})
        NxAnalytics::TrackFloatParam("ratio", "value", v);
    EXPECT_TRUE(sdk.hits.empty());
    EXPECT_EQ(sdk.events.size(), 3u);
}

TEST_F(NxAnalyticsTest, BeforeTheSdkIsReadyOnlyWebHitsGo) {
    // Replaces the ready run that SetUp started. The version event has no web counterpart, so
    // nothing of it is left, while the other two calls still leave their hits.
    StartRun(/*sdkReady=*/false);
    NxAnalytics::TrackNoParam("show_nativeadpopup", "common");
    NxAnalytics::TrackVersionRunning();
    NxAnalytics::TrackFirst("first_rename");
    EXPECT_TRUE(sdk.events.empty());
    EXPECT_EQ(sdk.hits, (Names{"common/show_nativeadpopup//-1", "first/first_rename//-1"}));
}

TEST_F(NxAnalyticsTest, FirstTimeEventsAreSentOncePerInstallation) {
    NxAnalytics::TrackFirst(NxTrackCode::FIRST_RENAME);
    NxAnalytics::TrackFirst(NxTrackCode::FIRST_RENAME);
    NxAnalytics::TrackFirst(NxTrackCode::FIRST_BUY_BOARD);
    EXPECT_EQ(EventNames(), (Names{"first_rename", "first_buy_board"}));
    EXPECT_EQ(sdk.hits, (Names{"first/first_rename//-1", "first/first_buy_board//-1"}));

    // The new run's lists start empty, so the absence of first_rename shows that its key came back
    // from the saved log.
    Restart();
    NxAnalytics::TrackFirst(NxTrackCode::FIRST_RENAME);
    NxAnalytics::TrackFirst(NxTrackCode::FIRST_BUY_AVATAR);
    EXPECT_EQ(EventNames(), (Names{"first_buy_avatar"}));
    EXPECT_EQ(NxAnalytics::TrackLog().firstTracks,
              (Names{"first_rename", "first_buy_board", "first_buy_avatar"}));

    // Without a save (a crash before pause) the run's keys are not kept.
    StartRun();
    EXPECT_EQ(NxAnalytics::TrackLog().firstTracks, (Names{"first_rename", "first_buy_board"}));
}

TEST_F(NxAnalyticsTest, CountedEventsStopAtTheirLimitAcrossRuns) {
    // The counts 1 and 2 are used up and saved here. In the next run the first call reaches 3 and
    // sends k_3, and the remaining two find the limit reached and neither send nor count.
    for (int i = 0; i < 2; ++i)
        NxAnalytics::TrackCount("k", 3);
    Restart();
    for (int i = 0; i < 3; ++i)
        NxAnalytics::TrackCount("k", 3);
    EXPECT_EQ(EventNames(), (Names{"k_3"}));
    EXPECT_EQ(sdk.hits, (Names{"count/k_3//-1"}));
    ASSERT_EQ(NxAnalytics::TrackLog().countTracks.size(), 1u);
    EXPECT_EQ(NxAnalytics::TrackLog().countTracks[0].count, 3);

    StartRun();
    // Each key has its own count: j starts at 1 whatever k has reached, and its fourth call is
    // dropped.
    NxAnalytics::TrackCount("j", 3);
    NxAnalytics::TrackCount("j", 3);
    NxAnalytics::TrackCount("j", 3);
    NxAnalytics::TrackCount("j", 3);
    EXPECT_EQ(EventNames(), (Names{"j_1", "j_2", "j_3"}));
}

TEST_F(NxAnalyticsTest, DivisorSendsOnlyCountsBelowIt) {
    // The two limits work separately: counting goes on to the maximum of 30 and ignores the last
    // ten calls, while sending has already stopped after count 1.
    for (int i = 0; i < 40; ++i)
        NxAnalytics::TrackCount(NxTrackCode::DAILYREWARD_RECEIVED, NxTrackCode::DAILYREWARD_RECEIVED_MAX,
                                NxTrackCode::DAILYREWARD_RECEIVED_DIVISOR);
    EXPECT_EQ(EventNames(), (Names{"dailyreward_received_1"}));
    EXPECT_EQ(NxAnalytics::TrackLog().countTracks.at(0).count, 30);

    // Count 1..3 with divisor 3 sends 1 and 2; a divisor below 1 counts but never sends.
    sdk.events.clear();
    for (int i = 0; i < 3; ++i) {
        NxAnalytics::TrackCount("three", 10, 3);
        NxAnalytics::TrackCount("zero", 10, 0);
        NxAnalytics::TrackCount("negative", 10, -2);
    }
    EXPECT_EQ(EventNames(), (Names{"three_1", "three_2"}));
    // Entries are kept in order of first use, so index 2 is "zero", after the daily reward and
    // "three". It has counted all three calls without sending one.
    EXPECT_EQ(NxAnalytics::TrackLog().countTracks.at(2).count, 3);
}

TEST_F(NxAnalyticsTest, MultiParamIsWholeOrNothing) {
    NxAnalytics::TrackMultiParam("mixed", {{"s", std::string("x")}, {"d", 2.5}, {"f", 1.5F}, {"i", 7}});
    // One parameter without a value drops the whole event; it is not sent with the rest of its
    // parameters.
    NxAnalytics::TrackMultiParam("broken", {{"s", std::string("x")}, {"missing", std::monostate{}}});
    NxAnalytics::TrackGameLobby(3, "u-42");
    NxAnalytics::TrackVersionRunning();

    ASSERT_EQ(EventNames(), (Names{"mixed", "gamelobby", "version"}));
    // Numbers are widened on the way: the float arrives as a double and the int as a 64-bit
    // integer.
    EXPECT_EQ(sdk.events[0].second,
              (vx::AnalyticsParams{{"s", std::string("x")}, {"d", 2.5}, {"f", 1.5}, {"i", std::int64_t{7}}}));
    EXPECT_EQ(sdk.events[1].second,
              (vx::AnalyticsParams{{"gametype", std::int64_t{3}}, {"userid", std::string("u-42")}}));
    EXPECT_EQ(sdk.events[2].second, (vx::AnalyticsParams{{"platform", std::string("android-store")},
                                                         {"version", std::string("1.4.2")}}));
    EXPECT_TRUE(sdk.hits.empty());  // app analytics only
}

TEST_F(NxAnalyticsTest, ScreenViewsAreCappedPerRun) {
    for (int i = 1; i <= 205; ++i)
        NxAnalytics::TrackScreenView("LScreen" + std::to_string(i));
    // The first 199 views keep their names, the 200th goes out as MainGame200 in place of
    // LScreen200, and the last five send nothing.
    ASSERT_EQ(sdk.hits.size(), 200u);
    EXPECT_EQ(sdk.hits.front(), "screen:LScreen1");
    EXPECT_EQ(sdk.hits[198], "screen:LScreen199");
    EXPECT_EQ(sdk.hits.back(), "screen:MainGame200");
    EXPECT_TRUE(sdk.events.empty());

    StartRun();  // the cap is per run
    NxAnalytics::TrackScreenView("LMainMenu");
    EXPECT_EQ(sdk.hits, (Names{"screen:LMainMenu"}));
}

TEST_F(NxAnalyticsTest, SessionHitsOpenAndCloseAVisitUnlessDisabled) {
    NxAnalytics::TrackSession(true);
    NxAnalytics::TrackSession(false);
    // The order is mirrored: the session opens before its first screen and closes after its last,
    // so both screens fall inside the visit.
    EXPECT_EQ(sdk.hits, (Names{"session:start", "screen:game-start", "screen:game-end", "session:end"}));
    sdk.hits.clear();
    // Switching the SDK off silences ordinary hits as well as session hits.
    sdk.SetEnabled(false);
    NxAnalytics::TrackSession(true);
    NxAnalytics::TrackNoParam("x", "y");
    EXPECT_TRUE(sdk.hits.empty());
}

TEST_F(NxAnalyticsTest, DamagedLogStartsEmptyAndIsReplacedOnSave) {
    // In turn: an empty file, broken JSON, a wrong top-level type, a string instead of a list, a
    // count given as text and a negative count. The last one has a valid firstTracks, which is
    // discarded as well, since the log is taken whole or not at all.
    const char* damaged[] = {"", "{not json", "[1,2]", R"({"firstTracks":"first_rename"})",
                             R"({"countTracks":[{"key":"k","count":"3"}]})",
                             R"({"firstTracks":["first_rename"],"countTracks":[{"key":"k","count":-4}]})"};
    for (const char* text : damaged) {
        ASSERT_TRUE(folder.Write(NxAnalytics::TRACK_LOG_FILE, text));
        StartRun();
        EXPECT_TRUE(NxAnalytics::TrackLog().firstTracks.empty()) << text;
        EXPECT_TRUE(NxAnalytics::TrackLog().countTracks.empty()) << text;
        NxAnalytics::TrackFirst("first_rename");
        EXPECT_EQ(EventNames(), (Names{"first_rename"})) << text;
        // The restart saves the new log over the damaged file. The second call is therefore
        // recognised as a repeat, and no event is sent.
        Restart();
        NxAnalytics::TrackFirst("first_rename");
        EXPECT_TRUE(sdk.events.empty()) << text;
    }
    // Absent members keep their defaults; the file stays readable JSON in member order.
    ASSERT_TRUE(folder.Write(NxAnalytics::TRACK_LOG_FILE, R"({"firstTracks":["a"]})"));
    StartRun();
    EXPECT_EQ(NxAnalytics::TrackLog().firstTracks, (Names{"a"}));
    NxAnalytics::TrackCount("k", 5);
    NxAnalytics::SaveTrackLog();
    // Compared as exact text, so a change in member names, order or spacing shows up here.
    EXPECT_EQ(*folder.Read(NxAnalytics::TRACK_LOG_FILE).data,
              R"({"firstTracks":["a"],"countTracks":[{"key":"k","count":1}]})");
}

TEST_F(NxAnalyticsTest, NothingAttachedDropsEverythingQuietly) {
    // The double is still alive but no longer attached, so its empty lists show that the calls
    // were dropped and did not go through a stale pointer.
    NxAnalytics::Detach();
    NxAnalytics::Init();
    NxAnalytics::TrackNoParam("a", "b");
    NxAnalytics::TrackMultiParam("m", {{"i", 1}});
    NxAnalytics::TrackScreenView("s");
    NxAnalytics::TrackFirst("first_x");
    NxAnalytics::SaveTrackLog();
    EXPECT_TRUE(sdk.events.empty());
    EXPECT_TRUE(sdk.hits.empty());
    // Saving with nothing attached must not create the file, and the Init in SetUp did not create
    // it either.
    EXPECT_FALSE(folder.Exists(NxAnalytics::TRACK_LOG_FILE));
}

TEST(NxTrackCode, TimeOnlineNamesWrapAfterThirtyQuarters) {
    // The names are multiples of 15 minutes: 2 gives 30, 30 gives 450, and 31 starts over with the
    // name of 1.
    EXPECT_EQ(NxTrackCode::TimeOnlineEvent(1), "15min");
    EXPECT_EQ(NxTrackCode::TimeOnlineEvent(2), "30min");
    EXPECT_EQ(NxTrackCode::TimeOnlineEvent(30), "450min");
    EXPECT_EQ(NxTrackCode::TimeOnlineEvent(31), "15min");
}

}  // namespace
