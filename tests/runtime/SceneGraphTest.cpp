#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LoopFixture.h"
#include "RuntimeFakes.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"
#include "runtime/Stage.h"

namespace {

using vx::Node;
using vx::Vec2;

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST(SceneGraph, WorldAndLocalConversionsThroughPivotAnchorScaleAndRotation) {
    vx::Stage stage({750, 1334});  // scale 1: units are pixels
    Node& panel = stage.Scene().Add<Node>("panel");
    panel.SetSize({200, 100});
    panel.SetAnchor({0, 0});  // top-left of the screen
    panel.SetPivot({0, 0});
    panel.SetPosition({50, 60});
    Node& child = panel.Add<Node>("child");
    child.SetAnchor({1, 1});  // bottom-right corner of the panel
    child.SetPosition({-10, 0});
    ExpectNear(child.WorldPosition(), {240, 160});
    panel.SetScale(2);
    ExpectNear(child.WorldPosition(), {50 + 380, 60 + 200});
    panel.SetScale(1);
    panel.SetRotation(90);  // clockwise: +x goes to +y
    ExpectNear(child.WorldPosition(), {50 - 100, 60 + 190});
    Vec2 p{12, -34};
    ExpectNear(child.WorldToLocal(child.LocalToWorld(p)), p);
    // Re-parenting keeps a piece where it is on screen when asked to.
    Node& other = stage.Scene().Add<Node>("other");
    other.SetPosition({5, 5});
    Vec2 before = child.WorldPosition();
    auto moved = child.Detach();
    Node& again = other.AddChild(std::move(moved));
    again.SetWorldPosition(before);
    ExpectNear(again.WorldPosition(), before);
}

TEST(SceneGraph, StretchedNodeFollowsItsParentWithInsets) {
    vx::Stage stage({750, 1334});
    Node& frame = stage.Scene().Add<Node>();
    frame.SetSize({400, 300});
    Node& fill = frame.Add<Node>();
    fill.SetStretch(true, {10, 20, 30, 40});
    EXPECT_EQ(fill.Size(), (Vec2{360, 240}));
    Vec2 topLeft = fill.LocalToWorld({fill.LocalRect().x, fill.LocalRect().y});
    ExpectNear(topLeft, frame.LocalToWorld({-200 + 10, -150 + 20}));
    EXPECT_EQ(stage.Scene().Size(), stage.Root().Size());
}

TEST(SceneGraph, UiScalerMatchesWidthOrHeight) {
    vx::UiScaler width({750, 1334}, 0), height({750, 1334}, 1), half({750, 1334}, 0.5f);
    EXPECT_FLOAT_EQ(width.ScaleFor({375, 1000}), 0.5f);
    EXPECT_FLOAT_EQ(height.ScaleFor({375, 667}), 0.5f);
    EXPECT_NEAR(half.ScaleFor({1500, 667}), 1.0f, 1e-5);  // 2x wide, half as tall
    vx::Stage stage({375, 667});
    int heard = 0;
    auto c = stage.onScreenChanged.Connect([&](const vx::ScreenInfo& s) {
        ++heard;
        EXPECT_NEAR(s.units.x, 750, 1e-3);
    });
    stage.SetScreenSize({1500, 2668});
    stage.SetScreenSize({1500, 2668});  // no change, no event
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(stage.Screen().scale, 2);
}

TEST(SceneGraph, SiblingOrderAndSortingOrdersDecideDrawOrder) {
    vx::Stage stage({750, 1334});
    auto& s = stage.Scene();
    auto& a = s.Add<vx::ImageNode>("a");
    auto& popup = s.Add<vx::ImageNode>("popup");
    auto& inPopup = popup.Add<vx::ImageNode>("inPopup");
    auto& b = s.Add<vx::ImageNode>("b");
    auto& back = s.Add<vx::ImageNode>("back");
    popup.SetSortingOrder(10);
    back.SetSortingOrder(-1);
    for (vx::ImageNode* n : {&a, &popup, &inPopup, &b, &back})
        n->SetSize({10, 10});
    vxtest::RecordingRenderer r;
    auto order = [&] {
        stage.Draw(r);
        std::vector<std::string> names;
        for (const Node* n : stage.LastDrawOrder())
            if (dynamic_cast<const vx::ImageNode*>(n)) names.push_back(n->Name());
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "a", "b", "popup", "inPopup"}));
    a.SetAsLastSibling();
    popup.ClearSortingOrder();
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "popup", "inPopup", "b", "a"}));
    b.SetActive(false);
    a.SetOpacity(0);  // a transparent group is skipped
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "popup", "inPopup"}));
}

TEST(SceneGraph, OpacityGroupsMultiplyAndTintReachesTheRenderer) {
    vx::Stage stage({750, 1334});
    auto& group = stage.Scene().Add<Node>();
    group.SetOpacity(0.5f);
    auto& img = group.Add<vx::ImageNode>();
    img.SetSize({4, 4});
    img.SetTint({255, 0, 0, 200});
    vxtest::RecordingRenderer r;
    stage.Draw(r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].color, (vx::Color{255, 0, 0, 100}));
    EXPECT_FLOAT_EQ(img.WorldOpacity(), 0.5f);
}

TEST(SceneGraph, ActiveInHierarchyAndNotifications) {
    struct Probe : Node {
        std::vector<bool> seen;
        void OnActiveChanged(bool a) override { seen.push_back(a); }
    };
    vx::Stage stage;
    Node& parent = stage.Scene().Add<Node>();
    Probe& probe = parent.Add<Probe>();
    parent.SetActive(false);
    EXPECT_FALSE(probe.ActiveInHierarchy());
    EXPECT_TRUE(probe.ActiveSelf());
    probe.SetActive(false);  // no change in the hierarchy: no event
    parent.SetActive(true);  // still off by itself
    probe.SetActive(true);
    EXPECT_EQ(probe.seen, (std::vector<bool>{false, true}));
}

TEST(SceneGraph, DestroyIsDeferredToTheFlushAndSceneSwitchKeepsPersistentNodes) {
    vxtest::LoopFixture f;
    vx::Stage& stage = f.Stage();
    Node& survivor = stage.Root().Add<Node>("toast");
    Node& doomed = stage.Scene().Add<Node>("doomed");
    bool timerRan = false;
    f.Sched().After(doomed.Life(), 0.5, [&] { timerRan = true; });
    vx::Lifetime::Weak w = doomed.Life().Watch();
    doomed.Destroy();
    EXPECT_TRUE(w.Alive());  // still here until the end of the frame
    f.Step();
    EXPECT_FALSE(w.Alive());
    auto scene = std::make_unique<Node>("main");
    Node* incoming = scene.get();
    stage.Scene().Add<Node>("old child");
    stage.SetScene(std::move(scene));
    f.Step(60);
    EXPECT_EQ(&stage.Scene(), incoming);
    EXPECT_EQ(stage.Root().Find("toast"), &survivor);
    EXPECT_EQ(stage.Scene().Find("old child"), nullptr);
    EXPECT_FALSE(timerRan);
}

TEST(SceneGraph, FindBySlashPathAndSiblingIndex) {
    Node root("r");
    Node& a = root.Add<Node>("a");
    Node& b = a.Add<Node>("b");
    root.Add<Node>("c");
    EXPECT_EQ(root.Find("a/b"), &b);
    EXPECT_EQ(root.Find("a/x"), nullptr);
    a.SetSiblingIndex(5);  // clamped to the end
    EXPECT_EQ(a.SiblingIndex(), 1u);
    EXPECT_TRUE(root.IsAncestorOf(b));
}

}  // namespace
