/*
 * Checks how second counters turn time into text, tick, finish and make up for pauses. The format
 * table calls the static formatter directly, and the other tests run a label on the loop. Two
 * clocks are involved: StepSeconds advances the frames that make a counter tick, while wall is set
 * by hand and stands for time that passes during a pause. SetSeconds shows a value without
 * starting it, so a test must call StartCountDown or StartCountUp before stepping.
 */
#include <gmock/gmock.h>

#include "common/NxCommon.h"
#include "runtime/LoopFixture.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxCountUpLite.h"

namespace {

using NxSdk::NxCountDownLite;
using NxSdk::NxCountDownType;
using NxSdk::NxCountLite;

// Returns capitalised words on purpose, so that the test can tell whether the label lower-cases
// them. Other keys come back unchanged.
struct DayTranslator : NxSdk::NxTranslator {
    std::string GetLanguageTranslation(std::string_view key) const override {
        if (key == "DAY") return "Ngày";
        if (key == "DAYS") return "Ngày";
        return std::string(key);
    }
};

struct CountTest : ::testing::Test, vxtest::LoopFixture {
    NxSdk::NxUiContext ui{loop};
    double wall = 1000;
    CountTest() {
        // The lambda reads wall at each call, so a test can move the clock by just adding to the
        // member.
        ui.SetWallClock([this] { return wall; });
    }
    template <typename T>
    T& Make() {
        return Stage().Scene().Add<T>(ui);
    }
    static std::string Text(const NxCountLite& c) { return c.txtCountDown->Text(); }
};

struct FormatCase {
    int seconds;
    NxCountDownType type;
    bool autoChange;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.seconds << " s as " << c.text;
}

class CountFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CountFormatTest, Formats) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(NxCountLite::Format(c.seconds, c.type, c.autoChange, "day", "days"), c.text);
}

// 3725 s is 1 h, 2 min and 5 s. With autoChange the minute form grows to 01:02:05, and without it
// the hour stays in the minutes as 62:05. 90061 is 86400 + 3600 + 60 + 1, one of each unit, and
// two days select the plural word. Negative seconds count as 0.
INSTANTIATE_TEST_SUITE_P(
    Types, CountFormatTest,
    ::testing::Values(FormatCase{5, NxCountDownType::SECONDS, false, "05"},
                      FormatCase{125, NxCountDownType::SECONDS, false, "125"},
                      FormatCase{59, NxCountDownType::MINUS, true, "00:59"},
                      FormatCase{3725, NxCountDownType::MINUS, true, "01:02:05"},
                      FormatCase{3725, NxCountDownType::MINUS, false, "62:05"},
                      FormatCase{3725, NxCountDownType::HOURS, false, "01:02:05"},
                      FormatCase{59, NxCountDownType::HOURS, true,
                                 "00:00:59"},  // never smaller than the type
                      FormatCase{90061, NxCountDownType::DAYS, false, "01 day, 01:01:01"},
                      FormatCase{2 * 86400 + 5, NxCountDownType::SECONDS, true, "02 days, 00:00:05"},
                      FormatCase{-7, NxCountDownType::MINUS, false, "00:00"}));

TEST_F(CountTest, DaysUseTheLowerCasedTranslation) {
    DayTranslator translator;
    NxSdk::NxCommon::SetTranslator(&translator);
    auto& c = Make<NxCountDownLite>();
    c.typeCountDown = NxCountDownType::DAYS;
    c.SetSeconds(90061);
    // The translator is a local object behind a global setting, so it is taken out before the test
    // ends. The label keeps the text that SetSeconds has already built.
    NxSdk::NxCommon::SetTranslator(nullptr);
    EXPECT_EQ(Text(c), "01 ngày, 01:01:01");
}

TEST_F(CountTest, AFractionShowsTheNextWholeSecondAndTicksWhenItPasses) {
    auto& c = Make<NxCountDownLite>();
    std::vector<int> changes;
    auto conn = c.OnChangeNumber.Connect([&](int s) { changes.push_back(s); });
    c.SetSeconds(59.5f);
    EXPECT_EQ(Text(c), "60");
    EXPECT_TRUE(c.isCountDone);
    c.StartCountDown();
    // The label rounds up: 59.5 - 0.45 = 59.05 still shows 60, and 0.1 s later 58.95 shows 59.
    StepSeconds(0.45);
    EXPECT_EQ(Text(c), "60");
    StepSeconds(0.1);
    EXPECT_EQ(Text(c), "59");
    StepSeconds(1);
    EXPECT_EQ(Text(c), "58");
    // The first 60 is missing although the listener was already connected: SetSeconds does not
    // signal, ticks do.
    EXPECT_THAT(changes, ::testing::ElementsAre(59, 58));
    EXPECT_NEAR(c.GetSeconds(), 58.0, 0.1);
}

TEST_F(CountTest, ReachingZeroCompletesOnceAndTheSpecialColourComesOnce) {
    auto& c = Make<NxCountDownLite>();
    c.showSecondText = true;
    c.timeShowSpecial = 2;
    int complete = 0, special = 0;
    auto a = c.OnCountDownComplete.Connect([&] { ++complete; });
    auto b = c.OnShowSpecial.Connect([&] { ++special; });
    c.SetSeconds(4);
    c.StartCountDown();
    EXPECT_EQ(Text(c), "04s");
    // 4 - 2.05 = 1.95 s are left, shown as 02 and at or below timeShowSpecial, so the special
    // colour is on.
    StepSeconds(2.05);
    EXPECT_EQ(Text(c), "02s");
    EXPECT_EQ(special, 1);
    EXPECT_EQ(c.txtCountDown->GetColor(), c.colorSpecial);
    StepSeconds(3);
    EXPECT_EQ(Text(c), "00s");
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(special, 1);
    EXPECT_TRUE(c.isCountDone);
    EXPECT_FLOAT_EQ(c.GetSeconds(), 0);
    // A new count starts in the normal colour.
    c.SetSeconds(30);
    EXPECT_EQ(c.txtCountDown->GetColor(), c.colorNormal);
}

TEST_F(CountTest, NegativeAndGarbageStartAtZero) {
    auto& c = Make<NxCountDownLite>();
    int complete = 0;
    auto a = c.OnCountDownComplete.Connect([&] { ++complete; });
    c.SetSeconds(-12.5f);
    c.StartCountDown();
    EXPECT_EQ(Text(c), "00");
    StepSeconds(1.1);
    EXPECT_EQ(complete, 1);
    // NaN compares false with every number, so a plain "less than zero" test would let it through.
    // It has to end up as 0 too.
    c.SetSeconds(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Text(c), "00");
}

TEST_F(CountTest, PausingIsTakenOffTheCountdownAtResume) {
    auto& c = Make<NxCountDownLite>();
    c.SetSeconds(60);
    c.StartCountDown();
    StepSeconds(10);
    loop.Pause();
    wall += 30;
    loop.Resume();
    EXPECT_EQ(Text(c), "20");  // 60 - 10 - 30
    StepSeconds(1.01);
    EXPECT_EQ(Text(c), "19");
}

// 60 - 90 is below zero, so the count finishes inside Resume, before another frame runs. The five
// seconds after it show that completion is not signalled again.
TEST_F(CountTest, PausingPastTheEndCompletesAtResume) {
    auto& c = Make<NxCountDownLite>();
    int complete = 0;
    auto a = c.OnCountDownComplete.Connect([&] { ++complete; });
    c.SetSeconds(60);
    c.StartCountDown();
    loop.Pause();
    wall += 90;
    loop.Resume();
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(Text(c), "00");
    StepSeconds(5);
    EXPECT_EQ(complete, 1);
}

TEST_F(CountTest, HiddenLabelsStopTickingAndStartOnlyWhenAsked) {
    auto& c = Make<NxCountDownLite>();
    c.SetSeconds(10);
    c.StartCountDown();
    c.SetActive(false);
    StepSeconds(3);
    c.SetActive(true);
    StepSeconds(3);
    // Neither the three hidden seconds nor the three after showing again were counted. Being
    // visible does not restart the count.
    EXPECT_EQ(Text(c), "10");
    EXPECT_FALSE(c.Ticking());
    c.StartCountDown();
    StepSeconds(1.01);
    EXPECT_EQ(Text(c), "09");
}

TEST_F(CountTest, ShowTextOnlyStopsTheCount) {
    auto& c = Make<NxCountDownLite>();
    c.SetSeconds(10);
    c.StartCountDown();
    c.ShowTextOnly("FREE", true);
    StepSeconds(2);
    EXPECT_EQ(Text(c), "FREE");
    EXPECT_EQ(c.txtCountDown->GetColor(), c.colorSpecial);
    EXPECT_TRUE(c.isCountDone);
    EXPECT_FLOAT_EQ(c.GetSeconds(), 0);
}

TEST_F(CountTest, CountUpAddsSecondsAndThePause) {
    auto& c = Make<NxSdk::NxCountUpLite>();
    c.typeCountDown = NxCountDownType::MINUS;
    c.SetSeconds(58);
    c.StartCountUp();
    // 58 + 2.01 = 60.01 shows 01:00, so counting up rounds down where counting down rounds up. The
    // pause then adds 100 s: 160 s is 02:40.
    StepSeconds(2.01);
    EXPECT_EQ(Text(c), "01:00");
    loop.Pause();
    wall += 100;
    loop.Resume();
    EXPECT_EQ(Text(c), "02:40");
    StepSeconds(1.01);
    EXPECT_EQ(Text(c), "02:41");
}

}  // namespace
