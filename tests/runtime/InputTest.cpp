/*
 * Feeds made-up pointer and key events to InputRouter and checks which node receives them.
 * Recorder and Typist nodes append what they get to a shared log, so one comparison covers the
 * receivers, their order and the absence of extra events. The pointer tests use a bare stage and
 * router, while the focus test goes through a MainLoop because the back action is a signal of the
 * loop.
 */
#include "runtime/InputRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Button.h"
#include "runtime/KeyEvent.h"
#include "runtime/MainLoop.h"
#include "runtime/Stage.h"
#include "runtime/VirtualClock.h"

namespace {

using vx::Node;
using vx::Vec2;

// Logs each event as name:event, apart from drag movement, which is summed in dragged. The drags
// flag decides whether the node offers itself as a drag handler.
struct Recorder : Node {
    explicit Recorder(std::string name, std::vector<std::string>* log, bool drags = false)
        : Node(std::move(name)), log_(log), drags_(drags) {
        SetInputEnabled(true);
        SetSize({100, 100});
    }
    void OnPointerDown(vx::PointerEvent&) override { log_->push_back(Name() + ":down"); }
    void OnPointerUp(vx::PointerEvent&) override { log_->push_back(Name() + ":up"); }
    void OnClick(vx::PointerEvent&) override { log_->push_back(Name() + ":click"); }
    bool HandlesDrag() const override { return drags_; }
    void OnDragBegin(vx::PointerEvent&) override { log_->push_back(Name() + ":dragbegin"); }
    void OnDrag(vx::PointerEvent& e) override { dragged += e.delta; }
    void OnDragEnd(vx::PointerEvent&) override { log_->push_back(Name() + ":dragend"); }
    std::vector<std::string>* log_;
    bool drags_;
    Vec2 dragged;
};

struct InputTest : ::testing::Test {
    vx::Stage stage{{750, 1334}};  // one unit per pixel; scene centre at (375, 667)
    vx::InputRouter input{stage};
    std::vector<std::string> log;
    Vec2 centre{375, 667};
    void Tap(Vec2 p) {
        input.PointerDown(0, p);
        input.PointerUp(0, p);
    }
};

TEST_F(InputTest, TopMostActiveEnabledReceiverTakesThePointer) {
    // All three nodes cover the scene centre. Each step below takes the current winner out and so
    // reveals the next: over, then under, then sorted.
    auto& under = stage.Scene().Add<Recorder>("under", &log);
    auto& over = stage.Scene().Add<Recorder>("over", &log);
    auto& sorted = stage.Scene().Add<Recorder>("sorted", &log);
    sorted.SetSortingOrder(-5);  // drawn below everything: loses despite tree order
    EXPECT_EQ(input.HitTest(centre), &over);
    over.SetInputEnabled(false);  // an input-disabled node lets the pointer through
    EXPECT_EQ(input.HitTest(centre), &under);
    under.SetActive(false);
    EXPECT_EQ(input.HitTest(centre), &sorted);
    // The nodes span 325 to 425 across and 617 to 717 down the other axis, so the corner hits none
    // of them.
    EXPECT_EQ(input.HitTest({0, 0}), nullptr);
    Tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"sorted:down", "sorted:up", "sorted:click"}));
}

TEST_F(InputTest, HitTestFollowsRotationScaleAndClipping) {
    auto& bar = stage.Scene().Add<Recorder>("bar", &log);
    // The bar reaches 100 to each side of the centre but only 10 up and down. A quarter turn swaps
    // these, so the point 90 to the right is lost and the one 90 along the other axis is gained.
    bar.SetSize({200, 20});
    EXPECT_EQ(input.HitTest(centre + Vec2{90, 0}), &bar);
    bar.SetRotation(90);
    EXPECT_EQ(input.HitTest(centre + Vec2{90, 0}), nullptr);
    EXPECT_EQ(input.HitTest(centre + Vec2{0, 90}), &bar);
    auto& viewport = stage.Scene().Add<Node>("viewport");
    viewport.SetSize({50, 50});
    viewport.SetClipChildren(true);
    auto& row = viewport.Add<Recorder>("row", &log);
    // The row reaches 150 sideways but its viewport only 25, so the point at 20 hits and the one
    // at 100 does not. The turned bar reaches just 10 sideways and cannot answer for either point.
    row.SetSize({300, 10});
    EXPECT_EQ(input.HitTest(centre + Vec2{20, 0}), &row);
    EXPECT_EQ(input.HitTest(centre + Vec2{100, 0}), nullptr);  // outside the viewport: clipped
}

TEST_F(InputTest, ClickNeedsReleaseOverThePressedReceiver) {
    auto& a = stage.Scene().Add<Recorder>("a", &log);
    a.SetPosition({-200, 0});
    stage.Scene().Add<Recorder>("b", &log).SetPosition({200, 0});
    input.PointerDown(0, centre + Vec2{-200, 0});
    // The release lands on b, yet the up event goes to a, which took the press. Neither node gets
    // a click.
    input.PointerUp(0, centre + Vec2{200, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up"}));
    (void)a;
}

TEST_F(InputTest, DragGoesToTheNearestHandlerAndCancelsTheClick) {
    auto& list = stage.Scene().Add<Recorder>("list", &log, true);
    list.SetSize({400, 400});
    auto& row = list.Add<Recorder>("row", &log);
    // The row lies above its parent and takes the press. It does not handle drags, so the drag
    // goes up to list, while the row still gets its up event but no click.
    input.PointerDown(1, centre);
    input.PointerMove(1, centre + Vec2{0, 5});  // under the threshold
    input.PointerMove(1, centre + Vec2{0, 40});
    input.PointerMove(1, centre + Vec2{0, 60});
    input.PointerUp(1, centre + Vec2{0, 60});
    EXPECT_EQ(log, (std::vector<std::string>{"row:down", "list:dragbegin", "list:dragend", "row:up"}));
    // The movement made before the drag began is counted too: 5 + 35 + 20 = 60.
    EXPECT_NEAR(list.dragged.y, 60, 1e-3);
    (void)row;
}

TEST_F(InputTest, ButtonClickListenersInteractableAndDestroyedMidClick) {
    auto& below = stage.Scene().Add<Recorder>("below", &log);
    auto& button = stage.Scene().Add<vx::Button>("ok");
    button.SetSize({100, 40});
    int clicks = 0;
    auto c = button.AddClickListener([&] { ++clicks; });
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty()) << "a disabled button still blocks what is below it";
    button.SetInteractable(true);
    // A listener that destroys the button (and its owner) mid-dispatch.
    auto kill = button.AddClickListener([&] { button.Detach().reset(); });
    // The count reaches two, and the other listener frees the button while its click is still
    // being dispatched. The next tap must then fall through to below.
    Tap(centre);
    EXPECT_EQ(clicks, 2);
    Tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"below:down", "below:up", "below:click"}));
    (void)below;
}

}  // namespace

// Keys go to the focused node first; what it leaves reaches the game, and an Esc nobody took is
// the back action. The focus goes with a press elsewhere and with its node.
struct Typist : Node {
    explicit Typist(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {
        SetInputEnabled(true);
        SetSize({100, 100});
    }
    void OnPointerDown(vx::PointerEvent&) override { wantFocus = true; }
    void OnKeyDown(vx::KeyEvent& e) override {
        log_->push_back(Name() + ":key " + std::string(vx::KeyName(e.key)));
        // Only Enter is claimed. Any other key stays unhandled after the node has seen it, so it
        // goes on to the game.
        e.handled = e.key == vx::Key::Enter;
    }
    void OnTextInput(std::string_view t) override { log_->push_back(Name() + ":text " + std::string(t)); }
    void OnFocusChanged(bool f) override { log_->push_back(Name() + (f ? ":focus" : ":blur")); }
    std::vector<std::string>* log_;
    bool wantFocus = false;
};

TEST(InputFocusTest, KeysAndTextReachTheFocusedNodeThenTheGame) {
    vx::VirtualClock clock;
    vx::MainLoop loop(clock, {750, 1334});
    std::vector<std::string> log;
    auto& field = loop.GetStage().Scene().Add<Typist>("field", &log);
    auto& other = loop.GetStage().Scene().Add<Typist>("other", &log);
    // The scene centre is (375, 667), so this puts other at (375, 967), where the later press
    // lands, clear of field.
    other.SetPosition({0, 300});
    int backs = 0;
    vx::Connection back = loop.onBack.Connect([&] { ++backs; });
    vx::Connection unhandled = loop.Input().onUnhandledKey.Connect(
        [&](vx::KeyEvent& e) { log.push_back("game:key " + std::string(vx::KeyName(e.key))); });
    auto key = [&](vx::Key k) {
        vx::KeyEvent e;
        e.key = k;
        loop.KeyDown(e);
    };

    key(vx::Key::Escape);  // nothing focused: the game's, and back
    EXPECT_EQ(backs, 1);
    loop.Input().SetFocus(&field);
    loop.Input().TextInput("Việt");
    key(vx::Key::Enter);   // taken by the field
    key(vx::Key::Escape);  // left by it: the game's, and back
    EXPECT_EQ(backs, 2);
    loop.Input().PointerDown(0, {375, 967});  // a press on the other node
    loop.Input().PointerUp(0, {375, 967});
    // The press on other took the focus from field without giving it to other, so this text
    // reaches nobody and is absent from the log.
    loop.Input().TextInput("lost");
    loop.Input().SetFocus(&other);
    // Deactivating the focused node clears the focus without a blur call, which is why the
    // expected log ends with other:focus.
    other.SetActive(false);
    EXPECT_EQ(loop.Input().Focused(), nullptr);
    EXPECT_FALSE(loop.Input().WantsText());
    EXPECT_EQ(
        log, (std::vector<std::string>{"game:key escape", "field:focus", "field:text Việt", "field:key enter",
                                       "field:key escape", "game:key escape", "field:blur", "other:focus"}));
}
