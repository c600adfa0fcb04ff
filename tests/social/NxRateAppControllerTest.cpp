// When the rate controller asks for a review: its stored preferences against the clock, the
// store's review info, and what each outcome stores.
#include "social/NxRateAppController.h"

#include <gtest/gtest.h>

#include "platform/HeadlessApp.h"
#include "runtime/DataFolder.h"
#include "runtime/Preferences.h"
#include "runtime/services/testing/FakeServices.h"
#include "support/TempDir.h"

namespace {

using NxSdk::NxRateAppController;
constexpr std::int64_t DAY = NxRateAppController::DAY;
constexpr std::int64_t NOW = 1'800'000'000;  // a fixed moment of the test clock

struct RateRig {
    vx::HeadlessApp app{64, 64};
    vxtest::TempDir temp;
    vx::DataFolder folder{temp.Path() / "data"};
    vx::Preferences prefs{folder};
    vx::testing::FakeStoreReview review;
    std::int64_t now = NOW;
    int prompts = 0;
    std::unique_ptr<NxRateAppController> rate;

    void Start() {
        rate = std::make_unique<NxRateAppController>(NxRateAppController::Deps{
            prefs, app.Loop(), &review, [this] { return now; }, [this] { ++prompts; }});
    }
    void Win() {
        rate->ShowRate();
        review.Poll();
    }
    std::string Date(std::int64_t t) { return NxRateAppController::FormatDate(t); }
};

// Each row: stored preferences, the store's answers, wins played, and what happens.
TEST(NxRateAppController, PreferencesDecideWhetherAWinAsks) {
    struct Row {
        const char* what;
        int ignore;
        std::int64_t lastDateAgo;  // seconds before now; -1: none stored
        int lastCount;
        bool launchOk;
        int wins;
        bool allowed;    // asking allowed at start
        int launches;    // in-app reviews launched
        int prompts;     // own prompts opened
        int countAfter;  // NX_RATE_LASTCOUNT after the wins
    } rows[] = {
        {"opted out", 1, 30 * DAY, 20, true, 3, false, 0, 0, 20},
        {"asked 9 days ago", 0, 9 * DAY, 20, true, 3, false, 0, 0, 20},
        {"10 days and 10 wins: the in-app review runs", 0, 10 * DAY, 10, true, 1, true, 1, 0, 0},
        {"the tenth win fetches the ticket, the next uses it", 0, 10 * DAY, 9, true, 2, true, 1, 0, 0},
        {"10 days, still counting", 0, 10 * DAY, 5, true, 2, true, 0, 0, 7},
        {"review cannot launch: own prompt", 0, 12 * DAY, 10, false, 1, true, 1, 1, 11},
        {"fresh install: a week ago is too soon", 0, -1, 0, true, 12, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RateRig rig;
        rig.prefs.SetInt(NxRateAppController::PREF_IGNORE, row.ignore);
        if (row.lastDateAgo >= 0)
            rig.prefs.SetString(NxRateAppController::PREF_LASTDATE, rig.Date(NOW - row.lastDateAgo));
        rig.prefs.SetInt(NxRateAppController::PREF_LASTCOUNT, row.lastCount);
        rig.review.launchOk = row.launchOk;
        rig.Start();
        rig.review.Poll();  // the review info asked for at start arrives
        EXPECT_EQ(rig.rate->AllowShowRate(), row.allowed);
        for (int i = 0; i < row.wins; ++i)
            rig.Win();
        EXPECT_EQ(rig.review.launches, row.launches);
        EXPECT_EQ(rig.prompts, row.prompts);
        EXPECT_EQ(rig.prefs.GetInt(NxRateAppController::PREF_LASTCOUNT, 0), row.countAfter);
    }
}

TEST(NxRateAppController, FreshInstallCanAskThreeDaysLater) {
    RateRig rig;
    rig.Start();
    EXPECT_EQ(rig.prefs.GetString(NxRateAppController::PREF_LASTDATE), rig.Date(NOW - 7 * DAY));
    EXPECT_FALSE(rig.rate->AllowShowRate());

    rig.now = NOW + 2 * DAY;  // next launch, two days on: still waiting
    rig.Start();
    EXPECT_FALSE(rig.rate->AllowShowRate());
    rig.now = NOW + 3 * DAY;  // the stored date kept counting: now it may ask
    rig.rate.reset();
    rig.Start();
    EXPECT_TRUE(rig.rate->AllowShowRate());
}

TEST(NxRateAppController, TheReviewInfoIsAskedForOnlyWhenARequestCouldBeDue) {
    RateRig rig;
    rig.prefs.SetString(NxRateAppController::PREF_LASTDATE, rig.Date(NOW - 20 * DAY));
    rig.prefs.SetInt(NxRateAppController::PREF_LASTCOUNT, 8);
    rig.Start();
    EXPECT_EQ(rig.review.infoRequests, 0);  // two wins to go
    rig.Win();
    EXPECT_EQ(rig.review.infoRequests, 0);
    rig.Win();  // the count reaches its minimum: the ticket is asked for now
    EXPECT_EQ(rig.review.infoRequests, 1);
    EXPECT_TRUE(rig.rate->HasReviewInfo());
    EXPECT_EQ(rig.review.launches, 0);
    rig.Win();  // and used at the next win
    EXPECT_EQ(rig.review.launches, 1);
    EXPECT_EQ(rig.prompts, 1);  // the fake cannot launch: the own prompt
    EXPECT_FALSE(rig.rate->HasReviewInfo());

    // On resume the preferences are read again and the ticket asked for again.
    rig.review.infoReady = false;
    rig.app.Loop().onResume.Emit();
    EXPECT_EQ(rig.review.infoRequests, 2);
    rig.review.Poll();
    EXPECT_FALSE(rig.rate->HasReviewInfo());  // an error only logs
}

TEST(NxRateAppController, AnsweredPromptsStoreTheirChoice) {
    RateRig rig;
    rig.prefs.SetString(NxRateAppController::PREF_LASTDATE, rig.Date(NOW - 30 * DAY));
    rig.Start();
    ASSERT_TRUE(rig.rate->AllowShowRate());

    rig.rate->ShowRateSuccess(-3);  // "later": asked again seven days on
    EXPECT_EQ(rig.prefs.GetString(NxRateAppController::PREF_LASTDATE), rig.Date(NOW - 3 * DAY));
    EXPECT_EQ(rig.prefs.GetInt(NxRateAppController::PREF_LASTCOUNT, -1), 0);
    EXPECT_FALSE(rig.rate->AllowShowRate());
    rig.now = NOW + 6 * DAY;
    rig.Start();
    EXPECT_FALSE(rig.rate->AllowShowRate());
    rig.now = NOW + 7 * DAY;
    rig.Start();
    EXPECT_TRUE(rig.rate->AllowShowRate());

    rig.rate->IgnoreRate();  // "no thanks" or "OK": never again, even after a restart
    rig.now = NOW + 400 * DAY;
    rig.Start();
    EXPECT_FALSE(rig.rate->AllowShowRate());
    EXPECT_EQ(rig.prefs.GetInt(NxRateAppController::PREF_IGNORE, 0), 1);
}

TEST(NxRateAppController, DatesReadBackAndGarbageIsNoDate) {
    EXPECT_EQ(NxRateAppController::ParseDate(NxRateAppController::FormatDate(NOW)), NOW);
    for (const char* bad : {"", "yesterday", "2026-13-01 00:00:00", "2026-01-01", "2026-01-01 00:00:00x"})
        EXPECT_FALSE(NxRateAppController::ParseDate(bad)) << bad;
    RateRig rig;
    rig.prefs.SetString(NxRateAppController::PREF_LASTDATE, "not a date");
    rig.Start();  // treated as a fresh install, and the readable date stored
    EXPECT_EQ(rig.prefs.GetString(NxRateAppController::PREF_LASTDATE), rig.Date(NOW - 7 * DAY));
}

}  // namespace
