/*
 * Drives a notification controller on a stepped loop: a test queues messages with AddNotify, lets
 * time pass with StepSeconds and reads the bubbles back through Bubble and Shown. A message waits
 * in a bubble that is still active, reuses a hidden one, or opens a new one when the existing ones
 * are leaving. The expected times rest on one rule, a delay of 2 seconds plus one second per full
 * 15 characters, so the steps are chosen to land just before or after a change.
 */
#include <gmock/gmock.h>

#include "runtime/LoopFixture.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxText.h"

namespace {

using NxSdk::NxNotifyController;
using NxSdk::NxNotifyItem;
using NxSdk::TypeNotify;

struct NotifyTest : ::testing::Test, vxtest::LoopFixture {
    NxSdk::NxUiContext ui{loop};
    NxNotifyController& notify = Stage().Root().Add<NxNotifyController>(ui);

    // Gives null past the end, but Shown does not test for it, so call Shown only for a bubble
    // known to exist.
    NxNotifyItem* Bubble(size_t i) { return i < notify.Notis().size() ? notify.Notis()[i] : nullptr; }
    std::string Shown(size_t i) { return Bubble(i)->Text().Text(); }
};

TEST_F(NotifyTest, RepeatsCollapseAndABurstShowsOneAfterAnother) {
    notify.AddNotify("50_PopupContents/SI_FAIL", TypeNotify::Error);
    notify.AddNotify("50_PopupContents/SI_FAIL", TypeNotify::Error);
    notify.AddNotify("A", TypeNotify::Normal);
    notify.AddNotify("A", TypeNotify::Normal);  // equal to the last queued
    notify.AddNotify("B", TypeNotify::Success);
    notify.AddNotify("", TypeNotify::Error);  // ignored
    ASSERT_EQ(notify.Notis().size(), 1u);
    NxNotifyItem* b = Bubble(0);
    // The shown message is no longer in the queue: of the six calls two are repeats and one is
    // empty, which leaves A and B waiting.
    EXPECT_EQ(b->contents.size(), 2u);
    EXPECT_EQ(Shown(0), "50_PopupContents/SI_FAIL");
    StepSeconds(b->timeDelay + 1 + 0.05);  // 24 characters: 2 + 1 seconds
    EXPECT_EQ(Shown(0), "A");
    StepSeconds(2.05);
    EXPECT_EQ(Shown(0), "B");
    EXPECT_TRUE(b->isActive);
    StepSeconds(2.05);
    // isActive drops as soon as the last message has had its time, while the node itself stays
    // active until the leaving animation ends.
    EXPECT_FALSE(b->isActive);  // leaving
    EXPECT_TRUE(b->ActiveSelf());
    StepSeconds(0.7);
    EXPECT_FALSE(b->ActiveSelf());
}

struct StayCase {
    size_t length;
    double seconds;
};
// GoogleTest finds this by argument lookup and uses it to print the parameter of a failing case.
void PrintTo(const StayCase& c, std::ostream* os) {
    *os << c.length << " characters";
}

class NotifyStayTest : public NotifyTest, public ::testing::WithParamInterface<StayCase> {};

TEST_P(NotifyStayTest, MessagesStayTheDelayPlusOneSecondPerFifteenCharacters) {
    std::string text(GetParam().length, 'x');
    notify.AddNotify(text, TypeNotify::Normal);
    NxNotifyItem* b = Bubble(0);
    ASSERT_FLOAT_EQ(b->timeDelay, 2);
    // Checks 0.05 seconds to either side of the change: 44 characters hold two full groups of 15,
    // so the bubble is active at 3.95 and leaving at 4.05.
    StepSeconds(GetParam().seconds - 0.05);
    EXPECT_TRUE(b->isActive);
    StepSeconds(0.1);
    EXPECT_FALSE(b->isActive);
}

INSTANTIATE_TEST_SUITE_P(Lengths, NotifyStayTest,
                         ::testing::Values(StayCase{45, 5}, StayCase{44, 4}, StayCase{1, 2},
                                           StayCase{15, 3}));

TEST_F(NotifyTest, LengthsCountUtf16UnitsOfTheUntranslatedKey) {
    // 15 Vietnamese letters are 15 units however many bytes they take.
    notify.AddNotify("\u0110\u00e3 \u0111\u0103ng nh\u1eadp xong",
                     TypeNotify::Success);  // "Đã đăng nhập xong"
    NxNotifyItem* b = Bubble(0);
    // With its spaces the key has 17 units, one full group of 15, hence 2 + 1 seconds.
    EXPECT_DOUBLE_EQ(b->StayTime(b->currentItem), 3);
}

TEST_F(NotifyTest, AMessageArrivingWhileABubbleLeavesOpensASecondOne) {
    notify.AddNotify("first", TypeNotify::Normal);
    StepSeconds(2.1);
    // Must hold before the next call, since an equal message sent to an active bubble would be
    // dropped as a repeat.
    ASSERT_FALSE(Bubble(0)->isActive);
    notify.AddNotify("first", TypeNotify::Normal);  // the leaving one does not take it, even equal
    ASSERT_EQ(notify.Notis().size(), 2u);
    EXPECT_TRUE(Bubble(1)->isActive);
    EXPECT_EQ(Shown(1), "first");
    StepSeconds(3);
    // Both hidden now: the next message reuses the first hidden bubble.
    notify.AddNotify("third", TypeNotify::Other);
    EXPECT_EQ(notify.Notis().size(), 2u);
    EXPECT_EQ(Shown(0), "third");
}

TEST_F(NotifyTest, BubblesFadeInBelowTheTopAndLeaveUpwards) {
    notify.AddNotify("hello", TypeNotify::Normal);
    NxNotifyItem* b = Bubble(0);
    EXPECT_FLOAT_EQ(b->Opacity(), 0);
    EXPECT_FLOAT_EQ(b->Position().y, NxNotifyItem::SHOW_Y);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(b->Opacity(), 1);
    StepSeconds(2.6);
    EXPECT_NEAR(b->Position().y, NxNotifyItem::LEAVE_Y, 0.01);
}

TEST_F(NotifyTest, ASecondControllerRemovesItselfAndTheFirstStays) {
    EXPECT_EQ(NxNotifyController::Instance(), &notify);
    // Held as a weak watch because the second controller is destroyed during the next step and a
    // reference would dangle.
    vx::Lifetime::Weak second = Stage().Scene().Add<NxNotifyController>(ui).Life().Watch();
    Step();
    EXPECT_FALSE(second.Alive());
    EXPECT_EQ(NxNotifyController::Instance(), &notify);
    notify.AddNotify("still here", TypeNotify::Normal);
    EXPECT_EQ(Shown(0), "still here");
}

}  // namespace
