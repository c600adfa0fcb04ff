/*
 * Tests the smaller widgets one by one: the running number, the tab bar, the button looks, the
 * safe area and the progress bar. Make puts a widget into the fixture's scene, the test calls it
 * directly, and StepSeconds moves the loop on where a change takes time. Expected values in the
 * middle of an animation carry a tolerance, since they depend on where the steps fall.
 */
#include <gmock/gmock.h>

#include "runtime/LoopFixture.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxProgressBar.h"
#include "ui_kit/NxSafeArea.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxTextValueChange.h"

namespace {

using namespace NxSdk;

struct WidgetTest : ::testing::Test, vxtest::LoopFixture {
    NxUiContext ui{loop};
    template <typename T>
    T& Make() {
        // The scene owns the widget; the reference is good until the widget is destroyed.
        return Stage().Scene().Add<T>(ui);
    }
};

TEST_F(WidgetTest, ValueChangeRunsLinearlyAndARestartGoesOnFromTheShownValue) {
    auto& v = Make<NxTextValueChange>();
    v.SetNumber(1000);
    EXPECT_EQ(v.txtNumber->Text(), "1,000");
    v.UpdateNumber(2000);
    StepSeconds(0.5);
    // Half of the one-second run from 1000 to 2000 gives 1500.
    EXPECT_NEAR(v.number, 1500, 20);
    float shown = v.number;
    v.UpdateNumber(0);  // from what is on screen, not from the old start or target
    Step();
    // One step after the restart the number may have moved only a little. Starting again from 1000
    // or 2000 would miss this range by hundreds.
    EXPECT_NEAR(v.number, shown, 40);
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(v.number, 0);
    EXPECT_EQ(v.txtNumber->Text(), "0");
    EXPECT_FALSE(v.Running());
}

TEST_F(WidgetTest, ValueChangeFormatsAndStops) {
    auto& v = Make<NxTextValueChange>();
    v.isSubMoney = true;
    // From this amount on, the short form is used: 1,234,567 becomes 1.23M, while 99,999 lies just
    // below and keeps all its digits.
    v.minSubMoney = 100000;
    v.SetNumber(1234567);
    EXPECT_EQ(v.txtNumber->Text(), "1.23M");
    v.SetNumber(99999);
    EXPECT_EQ(v.txtNumber->Text(), "99,999");
    v.isMoney = false;
    v.SetNumber(2.5f);
    EXPECT_EQ(v.txtNumber->Text(), "2.5");
    v.UpdateNumber(10);
    v.SetTimeRun(5);  // ignored while running
    EXPECT_FLOAT_EQ(v.timeRun, 1);
    // Stopping jumps to the target of 10 instead of staying at the number reached, and afterwards
    // a new run time is accepted.
    v.StopValueChange();
    EXPECT_EQ(v.txtNumber->Text(), "10");
    v.SetTimeRun(5);
    EXPECT_FLOAT_EQ(v.timeRun, 5);
}

TEST_F(WidgetTest, TabBarSelectsByTapWithTheMarkerAndLooks) {
    auto& bar = Make<NxButtonSlide>();
    bar.BuildTabs({"TODAY", "ALL_TIME", "MINE"}, {600, 90});
    bar.scaleSelected = true;
    std::vector<int> changes;
    auto c = bar.OnTabChange.Connect([&](int i) { changes.push_back(i); });
    bar.Init(0);
    Step();
    EXPECT_EQ(bar.currentIndex, 0);
    EXPECT_FALSE(bar.buttons[0]->LookEnabled());  // the selected tab shows its disabled look
    EXPECT_TRUE(bar.buttons[1]->LookEnabled());
    EXPECT_EQ(bar.txtButtons[0]->GetColor(), bar.cTextSelected);
    EXPECT_TRUE(changes.empty());  // Init selects silently

    bar.buttons[2]->Click();
    EXPECT_THAT(changes, ::testing::ElementsAre(2));
    // lastIndex holds the tab that was left.
    EXPECT_EQ(bar.lastIndex, 0);
    StepSeconds(bar.timeChange / 2);
    float midway = bar.goSelected->Position().x;
    EXPECT_GT(midway, bar.transButtons[0]->Position().x);
    EXPECT_LT(midway, bar.transButtons[2]->Position().x);
    // Together with the half before, this makes one and a half times timeChange, so marker,
    // colours and scale have settled.
    StepSeconds(bar.timeChange);
    EXPECT_FLOAT_EQ(bar.goSelected->Position().x, bar.transButtons[2]->Position().x);
    EXPECT_EQ(bar.txtButtons[2]->GetColor(), bar.cTextSelected);
    EXPECT_EQ(bar.txtButtons[0]->GetColor(), bar.cTextNormal);
    EXPECT_FALSE(bar.buttons[2]->LookEnabled());
    EXPECT_TRUE(bar.buttons[0]->LookEnabled());
    EXPECT_FLOAT_EQ(bar.transButtons[2]->Scale().x, bar.scaleTarget);
    EXPECT_FLOAT_EQ(bar.transButtons[0]->Scale().x, 1);

    bar.buttons[2]->Click();  // already current
    EXPECT_EQ(changes.size(), 1u);

    // Clears the selection: no index, no marker, and the former tab gets back its enabled look and
    // normal scale.
    bar.SetNone(false);
    EXPECT_EQ(bar.currentIndex, -1);
    EXPECT_FALSE(bar.goSelected->ActiveSelf());
    EXPECT_TRUE(bar.buttons[2]->LookEnabled());
    EXPECT_FLOAT_EQ(bar.transButtons[2]->Scale().x, 1);

    bar.Disable();
    bar.buttons[1]->Click();
    // A click on a disabled bar neither selects nor reports, so the same click counts once the bar
    // is enabled again.
    EXPECT_EQ(changes.size(), 1u);
    bar.Enable();
    bar.buttons[1]->Click();
    EXPECT_THAT(changes, ::testing::ElementsAre(2, 1));
}

TEST_F(WidgetTest, TabBarWithoutAnimationAppliesAtOnce) {
    auto& bar = Make<NxButtonSlide>();
    bar.BuildTabs({"A", "B"}, {400, 80});
    bar.timeChange = 0;
    // With a time of 0 the checks follow without a step, so marker and colour must be in place
    // when the call returns.
    bar.ButtonSelectedClickListener(1);
    EXPECT_FLOAT_EQ(bar.goSelected->Position().x, bar.transButtons[1]->Position().x);
    EXPECT_EQ(bar.txtButtons[1]->GetColor(), bar.cTextSelected);
}

TEST_F(WidgetTest, ButtonLooksSwitchWithInteractability) {
    auto& b = Make<NxButton>();
    auto& icon = b.Add<vx::ImageNode>("icon");
    icon.SetTint(vx::Color::Hex(0xFF0000));
    auto& label = b.Add<vx::TextNode>("label");
    label.SetText("BUY");
    auto& on = b.Add<vx::Node>("on");
    auto& off = b.Add<vx::Node>("off");
    // Only the look for the disabled state is given here. The red tint and BUY, which the nodes
    // had before, must return when the button is enabled. The text entry passes no colour, just
    // the other wording.
    b.AddImage(&icon, vx::Color::Hex(0x808080));
    b.AddText(&label, std::nullopt, std::string("SOLD"));
    b.AddImage(nullptr);  // a missing entry is harmless
    b.goActives = {&on};
    b.goInActives = {&off};
    b.SetNxInteractable(false);
    EXPECT_FALSE(b.Interactable());
    EXPECT_EQ(icon.Tint(), vx::Color::Hex(0x808080));
    EXPECT_EQ(label.Text(), "SOLD");
    EXPECT_FALSE(on.ActiveSelf());
    EXPECT_TRUE(off.ActiveSelf());
    b.SetNxInteractable(true);
    EXPECT_EQ(icon.Tint(), vx::Color::Hex(0xFF0000));
    EXPECT_EQ(label.Text(), "BUY");
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
}

TEST_F(WidgetTest, SafeAreaOffsetAppliesWhenForcedOrEnabled) {
    auto& panel = Stage().Scene().Add<NxSafeAreaPanel>();
    auto& content = panel.Add<vx::Node>("content");
    content.SetStretch(true);
    float full = panel.Size().y;
    // The last argument decides whether the offset is applied at once. With false it is only
    // stored, and the height changes when EnableOffset is called.
    NxSafeArea::SetOffset(0, 102, false);
    EXPECT_FLOAT_EQ(panel.Size().y, full);
    NxSafeArea::EnableOffset();
    EXPECT_FLOAT_EQ(panel.Size().y, full - 102);
    NxSafeArea::DisableOffset();
    EXPECT_FLOAT_EQ(panel.Size().y, full);
    NxSafeArea::SetOffset(0, 52, true);
    EXPECT_FLOAT_EQ(content.Size().y, full - 52);
    // Stores zero without applying it, so the 52 from the forced call stays in effect until
    // DisableOffset.
    NxSafeArea::SetOffset(0, 0, false);
    NxSafeArea::EnableOffset();  // nothing stored: stays as it is
    EXPECT_FLOAT_EQ(panel.Size().y, full - 52);
    NxSafeArea::DisableOffset();
    // Compared with the count before, not with a fixed number, because the areas are counted
    // through a static call. The panel leaves the count once the step has carried out Destroy.
    size_t count = NxSafeArea::AreaCount();
    panel.Destroy();
    Step();
    EXPECT_EQ(NxSafeArea::AreaCount(), count - 1);
}

TEST_F(WidgetTest, ProgressBarShowsPercentAndFakesTheRest) {
    auto& bar = Make<NxProgressBar>();
    bar.SetProgress(42.7f);
    EXPECT_EQ(bar.Text().Text(), "<b>42%</b>");
    // The text drops the fraction of 42.7, while the fill keeps it.
    EXPECT_FLOAT_EQ(bar.FillFraction(), 0.427f);
    bar.SetProgress(100);
    // The run covers 100 percent in 10 seconds, so the last percent takes 0.1: unfinished after
    // 0.05 seconds, done after 0.15.
    bar.RunFakeProgress(10);  // from 99: one tenth of 10 s
    StepSeconds(0.05);
    EXPECT_LT(bar.currentPercent, 100);
    StepSeconds(0.1);
    EXPECT_FLOAT_EQ(bar.currentPercent, 100);
    EXPECT_FALSE(bar.FakeRunning());
    bar.SetProgress(50);
    bar.RunFakeProgress(4);
    StepSeconds(1);
    bar.StopFakeProgress();
    float at = bar.currentPercent;
    StepSeconds(2);
    EXPECT_FLOAT_EQ(bar.currentPercent, at);
    // At 100 percent in 4 seconds, one second adds 25 to the 50.
    EXPECT_NEAR(at, 75, 1.5);
}

}  // namespace
