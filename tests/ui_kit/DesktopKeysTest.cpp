// Desktop keys through the main loop as the platform sends them: Esc is the back signal for
// the top layer (or, with only the base screen open, the game's back-at-root action), Enter
// presses a popup's primary button, the wheel scrolls lists.

#include <gtest/gtest.h>

#include "platform/HeadlessApp.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxScrollView.h"

namespace {

using namespace NxSdk;

struct Screen : NxLayer {
    explicit Screen(NxUiContext& ui) : NxLayer(ui) {
        auto& content = Add<vx::Node>("content");
        content.SetStretch(true);
        gContentAll = &content;
    }
};

struct DesktopKeysTest : ::testing::Test {
    vx::HeadlessApp app;
    NxUiContext ui{app.Loop()};
    NxLayerController* layers = nullptr;
    int atRoot = 0;

    DesktopKeysTest() {
        layers = &app.Scene().Add<NxLayerController>(ui);
        for (const char* key : {"LBase", "LOther"})
            layers->templateLayers.push_back(
                {key, [](NxUiContext& c) { return std::make_unique<Screen>(c); }});
        layers->templateLayers.push_back(
            {LPopup::KEY, [](NxUiContext& c) { return std::make_unique<LPopup>(c); }});
        layers->firstLayer = "LBase";
        layers->Start();
        ui.SetBackAtRoot([this] { ++atRoot; });
        app.StepSeconds(1);
    }
    void Key(vx::Key key) {
        vx::KeyEvent e;
        e.key = key;
        app.Loop().KeyDown(e);
        app.StepSeconds(1);
    }
    std::string Top() { return layers->TopLayer() ? layers->TopLayer()->layerKey : ""; }
};

TEST_F(DesktopKeysTest, EscClosesTheTopLayerAndAtTheBaseAsksTheGame) {
    layers->ShowLayer("LOther");
    app.StepSeconds(1);
    std::optional<bool> answer;
    LPopup::OpenPopup(
        "CONFIRM", "sure?", "OK", "NO", [&](bool ok) { answer = ok; }, true);
    app.StepSeconds(1);
    ASSERT_EQ(Top(), LPopup::KEY);
    Key(vx::Key::Escape);  // the popup's close control: answers no (a cancel button is shown)
    EXPECT_EQ(Top(), "LOther");
    EXPECT_FALSE(answer.has_value());
    Key(vx::Key::Escape);
    EXPECT_EQ(Top(), "LBase");
    EXPECT_EQ(atRoot, 0);
    Key(vx::Key::Escape);
    EXPECT_EQ(Top(), "LBase");
    EXPECT_EQ(atRoot, 1);
}

TEST_F(DesktopKeysTest, EnterPressesOkAndAPopupWithoutCloseControlsStaysOnEsc) {
    std::optional<bool> answer;
    LPopup::OpenPopup(
        "NOTIFICATION", "must answer", [&](bool ok) { answer = ok; }, false);
    app.StepSeconds(1);
    Key(vx::Key::Escape);
    EXPECT_EQ(Top(), LPopup::KEY) << "no close control and no cancel: Esc does nothing";
    EXPECT_EQ(atRoot, 0);
    Key(vx::Key::Enter);
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(Top(), "LBase");
    Key(vx::Key::Enter);  // nothing to press on a plain screen
    EXPECT_EQ(Top(), "LBase");
}

TEST(DesktopWheelTest, WheelScrollsAListWithinItsEnds) {
    vx::HeadlessApp app;
    NxUiContext ui{app.Loop()};
    auto& list = app.Scene().Add<NxScrollView>(ui);
    list.SetSize({600, 800});
    list.SetInputEnabled(true);
    list.SetContentSize({600, 2000});
    app.Step();
    vx::Vec2 centre = vx::HeadlessApp::CentreOf(list);
    app.Loop().Input().Wheel(centre, {0, -2});  // towards the player: further down the list
    EXPECT_FLOAT_EQ(list.Content().Position().y, -2 * NxScrollView::WHEEL_STEP);
    app.Loop().Input().Wheel(centre, {0, -100});
    EXPECT_FLOAT_EQ(list.Content().Position().y, -1200);  // stops at the end
    app.Loop().Input().Wheel(centre, {0, 100});
    EXPECT_FLOAT_EQ(list.Content().Position().y, 0);
}

}  // namespace
