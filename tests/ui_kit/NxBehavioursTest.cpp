/*
 * Puts small UI behaviours on the fixture's stage, drives them with stepped time and pointer
 * input, and compares their state with worked-out values. Most tests follow one path: create the
 * node, set its public fields, let frames pass, then read position, size, opacity or text. The
 * order matters, because several behaviours read their settings when they start or become active.
 * Such nodes are either configured before the next frame or switched off while being wired.
 * Stepped time makes the delays repeatable, and the checks sit a little to either side of a
 * deadline to allow for whole frames.
 */
#include <gmock/gmock.h>

#include "runtime/Button.h"
#include "ui_kit/NxAutoAction.h"
#include "ui_kit/NxAutoHide.h"
#include "ui_kit/NxAutoRotate.h"
#include "ui_kit/NxAutoTween.h"
#include "ui_kit/NxCarousel.h"
#include "ui_kit/NxDigitClock.h"
#include "ui_kit/NxDragLayerEvent.h"
#include "ui_kit/NxFollowers.h"
#include "ui_kit/NxGradient.h"
#include "ui_kit/NxHandAction.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxTextRun.h"
#include "ui_kit/UiKitFixture.h"

namespace {

using namespace NxSdk;

struct BehaviourTest : vxtest::UiKitFixture {
    // Forwards whatever the node's constructor needs, so the same helper makes behaviours that
    // take the UI context and plain nodes that take a name.
    template <typename T, typename... A>
    T& Make(A&&... a) {
        return Stage().Scene().Add<T>(std::forward<A>(a)...);
    }
    // Moves in equal parts with one frame after each, as a real drag would arrive. With 5 steps
    // the moves land at 0.2, 0.4, 0.6, 0.8 and 1.0 of the way, so the release at the end point
    // adds no further distance.
    void Drag(vx::Vec2 from, vx::Vec2 to, int steps = 5) {
        loop.Input().PointerDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            loop.Input().PointerMove(0, vx::Lerp(from, to, float(i) / float(steps)));
            Step();
        }
        loop.Input().PointerUp(0, to);
    }
};

TEST_F(BehaviourTest, AutoHideFadesInStaysAndFadesOut) {
    // Set up right after it is added: it starts on the next frame with these settings.
    auto& hint = Make<NxAutoHide>(ui);
    hint.time = 1;
    hint.timeShow = 0.2f;
    hint.timeHide = 0.3f;
    Step(2);
    // Two frames are less than the 0.2 s fade-in, so the opacity must still be below 1.
    EXPECT_LT(hint.Opacity(), 1);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(hint.Opacity(), 1);
    StepSeconds(0.6);  // about 0.95 s shown
    EXPECT_TRUE(hint.ActiveSelf());
    // By now 0.3 + 0.6 + 0.5 = 1.4 s and two frames have passed, and the node has switched itself
    // off.
    StepSeconds(0.5);
    EXPECT_FALSE(hint.ActiveSelf());

    // Waiting for StartHide; hiding early drops the run.
    hint.isNeedActive = true;
    hint.SetActive(true);
    // Three seconds is longer than the whole run above, so a node that is still active shows that
    // no run began by itself.
    StepSeconds(3);
    EXPECT_TRUE(hint.ActiveSelf());
    hint.StartHide();
    hint.SetActive(false);
    hint.SetActive(true);  // shown again: waits for StartHide once more
    StepSeconds(3);
    EXPECT_TRUE(hint.ActiveSelf());
}

TEST_F(BehaviourTest, AutoActionPressesItsButtonAfterTheCountdown) {
    auto& action = Make<NxAutoAction>(ui);
    // Switched off while the label, button and callback are wired, so that the count begins at
    // SetActive(true) with every field in place.
    action.SetActive(false);
    auto& count = action.Add<NxCountDownLite>(ui);
    auto& button = action.Add<vx::Button>("btAction");
    int clicks = 0, callbacks = 0;
    auto c = button.AddClickListener([&] { ++clicks; });
    action.countDown = &count;
    action.btAction = &button;
    action.actionCallback = [&] { ++callbacks; };
    action.countdown = 3;
    action.SetActive(true);
    StepSeconds(2.9);
    EXPECT_EQ(clicks, 0);
    // 2.9 + 0.2 = 3.1 s, just past the countdown of 3. The button's own listener and the callback
    // both fire once, and the node then hides.
    StepSeconds(0.2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(action.ActiveSelf());
}

TEST_F(BehaviourTest, AutoMoveStartsOverFromItsRestEachTimeItShows) {
    auto& arrow = Stage().Scene().Add<vx::Node>("holder").Add<NxAutoMove>(ui);
    arrow.SetPosition({10, 20});
    arrow.vTarget = {10, 60};
    arrow.time = 1;
    StepSeconds(0.5);
    EXPECT_GT(arrow.Position().y, 20);
    arrow.SetActive(false);
    float at = arrow.Position().y;
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(arrow.Position().y, at);  // hiding cancelled it
    arrow.SetActive(true);
    Step();
    // The move begins again from the rest position of 20, not from the height where hiding stopped
    // it. Otherwise each showing would shift the arrow a little further.
    EXPECT_FLOAT_EQ(arrow.Position().y, 20);
}

TEST_F(BehaviourTest, AutoRotateTurnsWhileRotating) {
    auto& spin = Make<NxAutoRotate>(ui);
    // At 90 degrees a second, one second gives about 90. The tolerance of 2 covers the whole
    // frames that StepSeconds runs.
    spin.velocity = 90;
    StepSeconds(1);
    EXPECT_NEAR(spin.Rotation(), 90, 2);
    spin.StopRotate();
    StepSeconds(1);
    EXPECT_NEAR(spin.Rotation(), 90, 2);
    // StopRotate leaves the angle where it was, while Reload puts it back to 0.
    spin.Reload();
    EXPECT_FLOAT_EQ(spin.Rotation(), 0);
}

struct GestureCase {
    const char* name;
    // Offset from the centre of the area, where the press starts, to the point of release.
    vx::Vec2 to;
    // Time the pointer rests before it moves, which separates a tap from a slow press.
    double holdSeconds;
    bool upDown;
    std::vector<HandAction> expected;
};
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}

class HandGestureTest : public BehaviourTest, public ::testing::WithParamInterface<GestureCase> {};

// The gesture list is compared as a whole, so a second gesture from the same press fails the case
// just as a wrong one does.
TEST_P(HandGestureTest, OnePressGivesAtMostOneGesture) {
    const GestureCase& c = GetParam();
    auto& hand = Make<NxHandAction>(ui);
    hand.SetSize({600, 600});
    hand.allowUpDown = c.upDown;
    std::vector<HandAction> got;
    auto conn = hand.OnHandActionCallback.Connect([&](HandAction a) { got.push_back(a); });
    vx::Vec2 centre = hand.LocalToWorld({0, 0});
    loop.Input().PointerDown(0, centre);
    StepSeconds(c.holdSeconds);
    for (int i = 1; i <= 4; ++i) {
        loop.Input().PointerMove(0, centre + c.to * (float(i) / 4));
        Step();
    }
    loop.Input().PointerUp(0, centre + c.to);
    EXPECT_EQ(got, c.expected);
}

// A wiggle of 20 still counts as a click, while 200 is a swipe. {200, 10} gives Next because the
// sideways part outweighs the slant. Negative y is up, and a vertical swipe gives nothing at all,
// not even a click, unless allowUpDown is set.
INSTANTIATE_TEST_SUITE_P(Gestures, HandGestureTest,
                         ::testing::Values(GestureCase{"Tap", {0, 0}, 0, false, {HandAction::Click}},
                                           GestureCase{"SlowPress", {0, 0}, 1, false, {}},
                                           GestureCase{"SmallWiggle", {20, 0}, 0, false, {HandAction::Click}},
                                           GestureCase{"Right", {200, 10}, 0, false, {HandAction::Next}},
                                           GestureCase{"Left", {-200, 0}, 0, false, {HandAction::Back}},
                                           GestureCase{"UpNotAllowed", {0, -200}, 0, false, {}},
                                           GestureCase{"Up", {0, -200}, 0, true, {HandAction::Up}},
                                           GestureCase{"Down", {0, 200}, 0, true, {HandAction::Down}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BehaviourTest, FollowersKeepSizeOrderAndSiblingPlace) {
    auto& target = Make<vx::Node>("target");
    target.SetSize({300, 80});
    auto& follow = Stage().Scene().Add<vx::Node>("holder").Add<NxSizeFollow>(ui);
    follow.target = &target;
    follow.offsetWidth = 20;
    follow.followHeight = false;
    follow.SetSize({10, 40});
    Step();
    // Width follows as 300 + 20 = 320, while the height stays at its own 40 because followHeight
    // is false.
    EXPECT_EQ(follow.Size(), (vx::Vec2{320, 40}));
    target.SetSize({400, 80});
    Step(3);
    EXPECT_FLOAT_EQ(follow.Size().x, 320);  // applied when it started and at the end of that frame only
    // Later changes of the target need an explicit Apply: 400 + 20 = 420.
    follow.Apply();
    EXPECT_FLOAT_EQ(follow.Size().x, 420);

    auto& canvas = Make<vx::Node>("canvas");
    canvas.SetSortingOrder(40);
    auto& order = Make<NxFollowOrder>();
    order.SetActive(false);
    order.followCanvas = &canvas;
    order.orderAdd = 3;
    order.SetActive(true);
    // The target's order plus orderAdd, 40 + 3, is already there on activation, without a frame in
    // between.
    EXPECT_EQ(order.SortingOrder(), 43);

    auto& parent = Make<vx::Node>("parent");
    auto& pinned = parent.Add<NxAlwayChildOrder>(ui);
    parent.Add<vx::Node>("a");
    parent.Add<vx::Node>("b");
    pinned.order = 1;
    // Moves the node to index 2, behind both siblings, so that the next frame has to bring it back
    // to 1.
    pinned.SetAsLastSibling();
    Step();
    EXPECT_EQ(pinned.SiblingIndex(), 1u);
}

TEST_F(BehaviourTest, AnOffsetFollowerKeepsItsMarginOverTheTargetsInsets) {
    // A bubble 40 wider and 30 taller than its text's insets, whatever the insets become.
    auto& bubble = Make<vx::Node>("bubble");
    auto& text = bubble.Add<vx::Node>("text");
    text.SetStretch(true, {10, 5, 10, 5});
    bubble.SetSize({60, 40});
    auto& follow = bubble.Add<NxFollowOffset>(ui);
    follow.rectFollow = &bubble;
    follow.rectTarget = &text;
    follow.secondDetect = 0.5f;
    Step(2);
    // The starting margin is the size less the insets: 60 - (10 + 10) = 40 wide and 40 - (5 + 5) =
    // 30 tall.
    EXPECT_EQ(bubble.Size(), (vx::Vec2{60, 40}));
    text.SetStretch(true, {30, 5, 20, 15});
    StepSeconds(0.3);
    EXPECT_EQ(bubble.Size(), (vx::Vec2{60, 40}));  // not looked yet
    StepSeconds(0.3);
    // The second look comes after 0.5 s, between the two checks. The new insets add up to 50 and
    // 20, so the size becomes 50 + 40 = 90 by 20 + 30 = 50.
    EXPECT_EQ(bubble.Size(), (vx::Vec2{90, 50}));
    follow.SetActive(false);  // hidden: no more looks
    text.SetStretch(true, {0, 0, 0, 0});
    StepSeconds(1);
    EXPECT_EQ(bubble.Size(), (vx::Vec2{90, 50}));
}

TEST_F(BehaviourTest, OnlyOneKeptNodeOfANameSurvives) {
    auto& first = Stage().Root().Add<NxDonotDestroy>("NxAudio");
    auto& second = Stage().Root().Add<NxDonotDestroy>("NxAudio");
    // The second node is destroyed during the next frame, so its reference must not be used after
    // that. The weak watch can still be asked whether it lives.
    vx::Lifetime::Weak secondAlive = second.Life().Watch();
    Step();
    EXPECT_TRUE(first.IsSurvivor());
    EXPECT_FALSE(secondAlive.Alive());
    NxDonotDestroy::DestroyAll();
    Step();
    EXPECT_EQ(Stage().Root().Find("NxAudio"), nullptr);
}

// A floating window: a Middle layer whose drag handle moves it and brings it forward.
class FloatingWindow : public NxLayer {
public:
    // The drag node gets the controller so that it can bring its layer forward, and dragMini lets
    // the controller and the tests reach the window through its layer.
    FloatingWindow(NxUiContext& ui, NxLayerController* c) : NxLayer(ui) {
        position = Position::Middle;
        auto& drag = Add<NxDragLayerEvent>(c, "window");
        drag.SetSize({200, 150});
        drag.paddingLR[0] = drag.paddingLR[1] = 10;
        drag.paddingTB[0] = drag.paddingTB[1] = 10;
        dragMini = &drag;
    }
};

TEST_F(BehaviourTest, DraggingAFloatingWindowMovesItInBoundsAndBringsItForward) {
    controller->templateLayers.push_back(
        {"LMini", [this](NxUiContext& c) { return std::make_unique<FloatingWindow>(c, controller); }});
    NxLayer* a = controller->ShowLayer("LMini");
    // Showing the same key again gives a second window, not the first one back, and the newer one
    // lies on top.
    NxLayer* b = controller->ShowLayer("LMini");
    a->dragMini->SetPosition({-200, 0});
    b->dragMini->SetPosition({200, 0});
    Step();
    ASSERT_GT(b->SortOrder(), a->SortOrder());
    // The move of -2000 goes far beyond the left bound, while 100 upwards or downwards stays
    // inside, so one drag tests both a clamped and a free axis.
    Drag(a->dragMini->WorldPosition(), a->dragMini->WorldPosition() + vx::Vec2{-2000, 100});
    EXPECT_GT(a->SortOrder(), b->SortOrder());  // the dragged one came forward
    EXPECT_EQ(controller->GetCurrentLayer(NxLayer::Position::Middle), a);
    vx::Vec2 p = a->dragMini->Position();
    // The limit applies to the node's position, not to its edge, so its width of 200 does not
    // enter. In a layer 750 wide it would be 10 - 375 = -365.
    EXPECT_FLOAT_EQ(p.x, 10 - a->Size().x / 2);  // clamped at the left padding
    EXPECT_FLOAT_EQ(p.y, 100);
    EXPECT_EQ(controller->CheckInvariants(), "");

    controller->FocusMiniGame(nullptr);  // all windows to the background
    EXPECT_FLOAT_EQ(a->dragMini->Opacity(), 0.4f);
    EXPECT_FALSE(controller->LayerMiniMask().ActiveSelf());
}

TEST_F(BehaviourTest, GradientAndLatencyColours) {
    NxGradient g;
    g.StartColor = vx::Color::White();
    g.EndColor = vx::Color::Black();
    // The ends run from 1 to 0: StartColor belongs to 1 and EndColor to 0.
    EXPECT_EQ(g.ColorAt(1), vx::Color::White());
    EXPECT_EQ(g.ColorAt(0), vx::Color::Black());
    // The offset shifts the blend, so that the position 0.5 already has the end colour.
    g.Offset = 0.5f;
    EXPECT_EQ(g.ColorAt(0.5f), vx::Color::Black());

    NxWifi wifi;
    EXPECT_EQ(wifi.txtValue->Text(), "60ms");
    EXPECT_EQ(wifi.txtValue->GetColor(), wifi.cGood);
    wifi.SetValue(400);
    EXPECT_EQ(wifi.txtValue->GetColor(), wifi.cBad);
    // A negative latency is shown as 0 and not with its sign.
    wifi.SetValue(-5);
    EXPECT_EQ(wifi.txtValue->Text(), "0ms");
}

TEST_F(BehaviourTest, StartOnlyComponentsDoNothingUntilStarted) {
    auto& run = Make<NxTextRun>(ui);
    run.SetSize({300, 40});
    StepSeconds(1);
    EXPECT_FALSE(run.Running());
    run.StartRun("Welcome");
    float x0 = run.Text().Position().x;
    StepSeconds(0.5);
    EXPECT_LT(run.Text().Position().x, x0);

    auto& banner = Make<NxBannerSlide>(ui);
    banner.SetSize({400, 200});
    for (int i = 0; i < 3; ++i)
        banner.Pages().Add<vx::Node>("p");
    StepSeconds(10);
    EXPECT_EQ(banner.CurrentPage(), 0);
    banner.StartSlide();
    // The extra 0.1 s carries the check just past the page change and stays in hand for the next
    // one. Two more intervals then go from page 1 to 2 and back to 0.
    StepSeconds(banner.interval + 0.1);
    EXPECT_EQ(banner.CurrentPage(), 1);
    StepSeconds(2 * banner.interval);
    EXPECT_EQ(banner.CurrentPage(), 0);  // wrapped round

    auto& clock = Make<NxCountDown>(ui);
    bool done = false;
    clock.onDone = [&] { done = true; };
    StepSeconds(2);
    EXPECT_EQ(clock.Shown(), "00:00:00");
    // 3661 s is 1 h, 1 min and 1 s. After 2.05 s the clock shows 3659 s, which borrows from the
    // minutes: 01:00:59.
    clock.StartCountDown(3661);
    EXPECT_EQ(clock.Shown(), "01:01:01");
    StepSeconds(2.05);
    EXPECT_EQ(clock.Shown(), "01:00:59");
    // Starting again replaces the count that is still running, so onDone comes after about one
    // second and not after an hour.
    clock.StartCountDown(1);
    StepSeconds(1.05);
    EXPECT_TRUE(done);
}

}  // namespace
