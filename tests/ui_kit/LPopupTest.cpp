/*
 * Opens popups through the static LPopup::OpenPopup, looks up the layer the controller now holds
 * on top, and checks its controls, its answer, its sound and its reuse. Answers travel from a
 * pressed control through the callback made by Record() into results. An empty results list
 * therefore means that the popup closed, or stayed open, without answering. Tests that press
 * something first step the loop for a second, and the result tests step again afterwards to let
 * the closing clip end.
 */
#include <gmock/gmock.h>

#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxText.h"
#include "ui_kit/UiKitFixture.h"

namespace {

using NxSdk::LPopup;

// Copies the name into a string, since a string_view need not outlive the call.
struct RecordingSound : NxSdk::NxUiSound {
    std::vector<std::string> played;
    void PlaySound(std::string_view name) override { played.emplace_back(name); }
};

struct LPopupTest : vxtest::UiKitFixture {
    RecordingSound sound;
    std::vector<bool> results;
    LPopupTest() { ui.SetSound(&sound); }
    // The callback captures the test object and appends, so a list tells no answer {}, one answer
    // {true} and a repeated answer {true, true} apart. A plain bool could not.
    std::function<void(bool)> Record() {
        return [this](bool ok) { results.push_back(ok); };
    }
    LPopup* Top() { return controller->GetLayer<LPopup>(); }
    // A popup that is closing has already left this count, even while its clip still plays.
    size_t OpenCount() { return controller->Layers(NxSdk::NxLayer::Position::Top).size(); }
};

TEST_F(LPopupTest, TheThreeFormsShowTheirButtons) {
    LPopup::OpenPopup("ERROR", "50_PopupContents/SI_FAIL");
    LPopup* p = Top();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->ButtonGroup().ActiveSelf());
    EXPECT_TRUE(p->BtCancel().ActiveSelf());
    EXPECT_TRUE(p->IsCloseClickable());
    EXPECT_EQ(p->Message().Text(), "50_PopupContents/SI_FAIL");  // no translator: the key shows itself
    EXPECT_EQ(p->content, "50_PopupContents/SI_FAIL");

    // With isClose false both close controls are off, which leaves OK as the way out. No label was
    // passed, so the button shows its default text.
    LPopup::OpenPopup("NOTIFICATION", "second", Record(), false);
    p = Top();
    EXPECT_TRUE(p->ButtonGroup().ActiveSelf());
    EXPECT_TRUE(p->BtOk().ActiveSelf());
    EXPECT_EQ(p->BtOk().Label().Text(), "<b>OK</b>");
    EXPECT_FALSE(p->BtActionCancel().ActiveSelf());
    EXPECT_FALSE(p->BtCancel().ActiveSelf());
    EXPECT_FALSE(p->IsCloseClickable());

    // An empty label hides its button: "" removes OK while "NO" shows the action-cancel button.
    // The three texts differ, so all three popups stack.
    LPopup::OpenPopup("CONFIRM", "third", "", "NO", Record(), true);
    p = Top();
    EXPECT_TRUE(p->ButtonGroup().ActiveSelf());
    EXPECT_FALSE(p->BtOk().ActiveSelf());
    EXPECT_TRUE(p->BtActionCancel().ActiveSelf());
    EXPECT_EQ(OpenCount(), 3u);
    ExpectOk();
}

TEST_F(LPopupTest, TheSameMessageIsNeverStackedTwice) {
    LPopup::OpenPopup("ERROR", "50_PopupContents/SYS_ERROR_DISCONNECT");
    // The title, the callback and the close flag differ here, yet the popup is still dropped: the
    // message text alone decides.
    LPopup::OpenPopup("DISCONNECT", "50_PopupContents/SYS_ERROR_DISCONNECT", Record(), false);
    EXPECT_EQ(OpenCount(), 1u);
    LPopup::OpenPopup("ERROR", "50_PopupContents/SI_FAIL");
    EXPECT_EQ(OpenCount(), 2u);
    // Only the popup met last is compared: an older one with the same text does not block.
    LPopup::OpenPopup("ERROR", "50_PopupContents/SYS_ERROR_DISCONNECT");
    EXPECT_EQ(OpenCount(), 3u);
}

struct ResultCase {
    const char* name;
    std::string ok, cancel;
    bool isClose;
    int press;  // 0 OK, 1 action-cancel, 2 close button, 3 backdrop
    // Empty means the popup closes without calling the callback, which is not the same as
    // answering false.
    std::vector<bool> expected;
    const char* sound;
};

// GoogleTest finds this overload by argument type and prints the case name on failure.
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class LPopupResultTest : public LPopupTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(LPopupResultTest, ButtonsReportTheirResult) {
    const ResultCase& c = GetParam();
    LPopup::OpenPopup("CONFIRM", "question", c.ok, c.cancel, Record(), c.isClose);
    LPopup* p = Top();
    ASSERT_NE(p, nullptr);
    StepSeconds(1);
    switch (c.press) {
        case 0:
            p->BtOk().Click();
            break;
        case 1:
            p->BtActionCancel().Click();
            break;
        case 2:
            p->BtCancel().Click();
            break;
        case 3: {
            // A point far from the node's origin, sent as a real press and release, so the
            // backdrop is reached through pointer input and not by a direct Click().
            vx::Vec2 corner = p->BtCancel2().LocalToWorld({-370, -600});
            loop.Input().PointerDown(0, corner);
            loop.Input().PointerUp(0, corner);
            break;
        }
    }
    EXPECT_EQ(results, c.expected);
    EXPECT_EQ(OpenCount(), 0u);
    // ElementsAre with one name also fails on a second sound, so a press must sound exactly once.
    EXPECT_THAT(sound.played, ::testing::ElementsAre(c.sound));
    StepSeconds(1);
    EXPECT_EQ(controller->GetLayerCache("LPopup"), p);  // cached at the end of its clip
    // Ready for reuse: every control hidden until the next ShowPopup.
    EXPECT_FALSE(p->BtOk().ActiveSelf());
    EXPECT_FALSE(p->IsCloseClickable());
    ExpectOk();
}

// Closing by the button or the backdrop answers false when the cancel label is empty, as in {"OK",
// ""}. When a cancel button is shown, the same press gives no answer, because the player could
// have said no explicitly.
INSTANTIATE_TEST_SUITE_P(
    Forms, LPopupResultTest,
    ::testing::Values(ResultCase{"Ok", "OK", "NO", true, 0, {true}, "done"},
                      ResultCase{"ActionCancel", "OK", "NO", true, 1, {false}, "buttonclick_1"},
                      ResultCase{"CloseWithCancelShown", "OK", "NO", true, 2, {}, "buttonclick_1"},
                      ResultCase{"CloseWithoutCancel", "OK", "", true, 2, {false}, "buttonclick_1"},
                      ResultCase{"BackdropWithoutCancel", "OK", "", true, 3, {false}, "buttonclick_1"},
                      ResultCase{
                          "BackdropWithCancelShown", "RELOAD", "SIGNOUT", true, 3, {}, "buttonclick_1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LPopupTest, BackdropDoesNothingWithoutIsClose) {
    LPopup::OpenPopup("NEW_VERSION", "update", Record(), false);
    LPopup* p = Top();
    StepSeconds(1);
    vx::Vec2 corner = p->BtCancel2().LocalToWorld({-370, -600});
    loop.Input().PointerDown(0, corner);
    loop.Input().PointerUp(0, corner);
    EXPECT_EQ(OpenCount(), 1u);
    EXPECT_TRUE(results.empty());
}

// The callback opens the second popup while the first is still handling its OK press, so the
// controller's layers change in the middle of a close. One open popup afterwards shows that the
// new one was neither rejected as a duplicate nor closed with the old one.
TEST_F(LPopupTest, AResultMayOpenTheNextPopup) {
    LPopup::OpenPopup(
        "CONFIRM", "first", [](bool) { LPopup::OpenPopup("NOTIFICATION", "first"); }, false);
    StepSeconds(1);
    Top()->BtOk().Click();
    // The closing popup no longer counts: the same text opens again.
    EXPECT_EQ(OpenCount(), 1u);
    EXPECT_EQ(Top()->content, "first");
    StepSeconds(1);
    ExpectOk();
}

TEST_F(LPopupTest, WithoutAControllerNothingHappens) {
    controller->Destroy();
    Step();
    ASSERT_EQ(NxSdk::NxLayerController::Instance(), nullptr);
    LPopup::OpenPopup("ERROR", "x");  // must not crash
    SUCCEED();
}

}  // namespace
