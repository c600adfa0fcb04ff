/*
 * Checks how NxCommon copies, orders, measures and styles display nodes. The first tests build
 * small node trees and compare properties, draw order and bounds. The text style tests go through
 * a fixture that renders two labels without a window; they count pixels near a given colour and
 * compare the counts and columns between frames. Those limits are loose on purpose, because glyph
 * edges blend into the background. A style stays in its material, so the order of the style calls
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "common/NxCommon.h"
#include "platform/HeadlessApp.h"
#include "runtime/Button.h"
#include "runtime/ImageNode.h"
#include "runtime/TextMaterial.h"
#include "runtime/TextNode.h"

using NxSdk::NxCommon;
using vx::Color;

namespace {

// A node class that does not say how it is copied.
class Opaque : public vx::Node {
public:
    Opaque() : vx::Node("opaque") {}
};

// A row template: a framed button with an icon and a label.
std::unique_ptr<vx::Button> MakeRow(const std::shared_ptr<vx::TextMaterial>& material) {
    // Position and scale are set so that the test can see them reset in a copy; the other settings
    // here are ones a copy has to keep.
    auto row = std::make_unique<vx::Button>("row");
    row->SetSize({300, 80});
    row->SetTint(Color{10, 20, 30, 200});
    row->SetInteractable(false);
    row->SetPosition({12, 34});
    row->SetScale(2.0F);
    row->SetSortingOrder(7);
    auto& icon = row->Add<vx::ImageNode>("icon");
    icon.SetSize({40, 40});
    icon.SetAnchor({0, 0.5F});
    icon.SetSource({1, 2, 3, 4});
    icon.SetActive(false);
    auto& label = row->Add<vx::TextNode>("label");
    label.SetText("Cờ tướng");
    label.SetFontSize(28);
    label.SetColor(Color{1, 2, 3, 255});
    label.SetAlign(vx::TextAlign::Right);
    label.SetMaterial(material);
    // The margins come off the row's 300 x 80: 300 - 4 - 6 = 290 wide and 80 - 5 - 7 = 68 high,
    // the size expected of the copied label.
    label.SetStretch(true, {4, 5, 6, 7});
    return row;
}

TEST(NxCommonDisplay, CopiesOfATemplateKeepItsLookButNotItsPlaceOrListeners) {
    auto material = std::make_shared<vx::TextMaterial>();
    vx::Node list("list");
    std::unique_ptr<vx::Button> templ = MakeRow(material);
    int clicks = 0;
    vx::Connection c = templ->AddClickListener([&clicks] { ++clicks; });
    // The template is hidden, yet its copy comes out active unless the caller passes false. The
    // inactive icon inside keeps its own state.
    templ->SetActive(false);

    vx::Button* row = NxCommon::CreateDisplayObject(*templ, list);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Parent(), &list);
    EXPECT_NE(row, templ.get());
    EXPECT_TRUE(row->ActiveSelf());
    EXPECT_EQ(row->Position(), (vx::Vec2{0, 0}));
    EXPECT_EQ(row->Scale(), (vx::Vec2{1, 1}));
    EXPECT_EQ(row->Size(), (vx::Vec2{300, 80}));
    EXPECT_EQ(row->Tint(), (Color{10, 20, 30, 200}));
    EXPECT_FALSE(row->Interactable());
    EXPECT_TRUE(row->InputEnabled());
    EXPECT_EQ(row->SortingOrder(), 7);

    // The casts fail on plain nodes, so they also prove that the children were copied as their own
    // classes.
    auto* icon = dynamic_cast<vx::ImageNode*>(row->Find("icon"));
    auto* label = dynamic_cast<vx::TextNode*>(row->Find("label"));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_EQ(icon->Anchor(), (vx::Vec2{0, 0.5F}));
    EXPECT_EQ(icon->Source(), (vx::Rect{1, 2, 3, 4}));
    EXPECT_EQ(label->Text(), "Cờ tướng");
    EXPECT_EQ(label->FontSize(), 28);
    EXPECT_EQ(label->GetColor(), (Color{1, 2, 3, 255}));
    EXPECT_TRUE(label->Stretched());
    EXPECT_EQ(label->Size(), (vx::Vec2{290, 68}));
    EXPECT_EQ(label->Material(), material);  // styled copies share the material

    // Independent from the template: changing one leaves the other; listeners stay behind.
    label->SetText("other");
    EXPECT_EQ(dynamic_cast<vx::TextNode*>(templ->Find("label"))->Text(), "Cờ tướng");
    // Enabled first, so that a count of zero cannot be put down to the copied disabled state.
    row->SetInteractable(true);
    row->Click();
    EXPECT_EQ(clicks, 0);

    // Kept inactive when asked, like the template.
    vx::Button* hidden = NxCommon::CreateDisplayObject(*templ, list, false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_EQ(list.ChildCount(), 2U);
}

TEST(NxCommonDisplay, ClassesThatCannotBeCopiedAreRefusedNotSliced) {
    vx::Node parent;
    vx::Node templ("panel");
    templ.Add<vx::ImageNode>("bg");
    // One child that cannot be copied is enough to refuse the whole tree, and the parent must not
    // be left with half a copy.
    templ.Add<Opaque>().Add<vx::TextNode>("deep");
    EXPECT_EQ(templ.Clone(), nullptr);
    EXPECT_EQ(NxCommon::CreateDisplayObject(templ, parent), nullptr);
    EXPECT_EQ(parent.ChildCount(), 0U);

    // A child already on its way out is not copied.
    vx::HeadlessApp app(100, 100);
    auto& onStage = app.Scene().Add<vx::Node>("tray");
    onStage.Add<vx::ImageNode>("keep");
    onStage.Add<Opaque>().Destroy();
    std::unique_ptr<vx::Node> copy = onStage.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ChildCount(), 1U);
    EXPECT_EQ(copy->GetStage(), nullptr);
}

TEST(NxCommonDisplay, RenderLayerBoundsTogglesAndDropDowns) {
    vx::HeadlessApp app(750, 1334);  // one unit per pixel
    auto& low = app.Scene().Add<vx::ImageNode>("low");
    low.SetSize({10, 10});
    auto& popup = app.Scene().Add<vx::Node>("popup");
    popup.SetSize({200, 100});
    auto& frame = popup.Add<vx::ImageNode>("frame");
    frame.SetSize({100, 50});
    frame.SetPosition({-40, 0});
    auto& badge = frame.Add<vx::ImageNode>("badge");
    badge.SetSize({20, 20});
    // The offset is from the frame's centre, which is at x 375 - 40 = 335, so the badge is centred
    // at 405 and spans 395 to 415.
    badge.SetPosition({70, 0});
    // SetRenderLayer must overwrite this value; left at -3, the badge would be drawn before its
    // frame.
    badge.SetSortingOrder(-3);
    popup.Add<vx::ImageNode>("hidden").SetActive(false);
    auto& under = app.Scene().Add<vx::ImageNode>("under");
    under.SetSize({10, 10});

    // The popup's tree goes below the scene's surface 0, badge included, in tree order.
    NxCommon::SetRenderLayer(popup, -1);
    // LastDrawOrder reports on a drawn frame, so a step has to run after the layer change.
    app.Step();
    std::vector<std::string> order;
    for (const vx::Node* n : app.GetStage().LastDrawOrder())
        if (dynamic_cast<const vx::ImageNode*>(n)) order.push_back(n->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"frame", "badge", "low", "under"}));
    EXPECT_EQ(badge.SortingOrder(), -1);

    // Frame spans x 285..385 and y 642..692 on the 750 x 1334 screen; the badge reaches x 415.
    const auto box = NxCommon::CalculateDisplayBounds(popup);
    // The popup's own 200 x 100 area, x 275 to 475, does not widen the box: the bounds come from
    // the active images inside it.
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->x, 285, 0.01);
    EXPECT_NEAR(box->y, 642, 0.01);
    EXPECT_NEAR(box->x + box->w, 415, 0.01);
    EXPECT_NEAR(box->y + box->h, 692, 0.01);
    popup.SetActive(false);
    EXPECT_FALSE(NxCommon::CalculateDisplayBounds(popup).has_value());
    EXPECT_FALSE(NxCommon::CalculateDisplayBounds(vx::Node()).has_value());

    std::vector<vx::Node*> toggles{&under, &frame, &low, &badge};
    std::sort(toggles.begin(), toggles.end(),
              [](const vx::Node* a, const vx::Node* b) { return NxCommon::CompareToggle(*a, *b) < 0; });
    EXPECT_EQ(toggles.front(), &badge);
    EXPECT_EQ(toggles.back(), &under);
    // std::sort needs a strict order, so a node compared with itself has to give 0.
    EXPECT_EQ(NxCommon::CompareToggle(low, low), 0);

    // FillDropdown needs no base class, just these two methods. The start value -2 shows whether
    // an index was set at all, since -1 means no selection.
    struct Dropdown {
        std::vector<std::string> options;
        int selected = -2;
        void SetOptions(std::vector<std::string> o) { options = std::move(o); }
        void SetSelectedIndex(int i) { selected = i; }
    } dropdown;
    NxCommon::FillDropdown(dropdown, {"vi", "en", "zh"}, 1);
    EXPECT_EQ(dropdown.options, (std::vector<std::string>{"vi", "en", "zh"}));
    EXPECT_EQ(dropdown.selected, 1);
    // The flag reverses the options, and index 9 is brought down to the last one, 3 - 1 = 2.
    NxCommon::FillDropdown(dropdown, {"2022", "2023", "2024"}, 9, true);
    EXPECT_EQ(dropdown.options, (std::vector<std::string>{"2024", "2023", "2022"}));
    EXPECT_EQ(dropdown.selected, 2);
    NxCommon::FillDropdown(dropdown, {}, 0);
    EXPECT_EQ(dropdown.selected, -1);
}

// --- Text styles, drawn ---

constexpr Color BACKGROUND{20, 20, 20, 255};

// Tally of matching pixels. Without a match minX stays above maxX, and MeanX returns -1 instead of
// dividing by zero.
struct Ink {
    int count = 0;
    int minX = std::numeric_limits<int>::max();
    int maxX = -1;
    double sumX = 0;
    double MeanX() const { return count ? sumX / count : -1; }
};

// Pixels close to a colour (RGB; read-back text alpha is not exact).
Ink InkOf(const vx::Image& frame, Color c, int tolerance = 40) {
    Ink ink;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            const Color p = frame.At(x, y);
            // The three channel differences are added: (250, 10, 10) is 5 + 10 + 10 = 25 away from
            // pure red and counts at the default tolerance of 40.
            if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > tolerance) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.sumX += x;
        }
    return ink;
}

class TextStyleTest : public ::testing::Test {
protected:
    // The labels exist by the time this body runs, because the default member initialisers below
    // run first.
    TextStyleTest() {
        app.GetStage().clearColor = BACKGROUND;
        for (auto* label : {&first, &second}) {
            label->SetSize({300, 140});
            label->SetFontSize(100);
            label->SetText("HI");
            label->SetAlign(vx::TextAlign::Center);
            label->SetVAlign(vx::TextVAlign::Middle);
        }
        first.SetPosition({-200, 0});
        second.SetPosition({200, 0});
    }
    vx::Image Frame(const char* screenshot = nullptr) {
        app.Step();
        if (screenshot) app.SavePng(vx::HeadlessApp::OutputPath(screenshot));
        return app.Capture();
    }

    // Must stay declared before the labels: members are initialised in order, and both references
    // are taken from app's scene.
    vx::HeadlessApp app{750, 300};
    vx::TextNode& first = app.Scene().Add<vx::TextNode>("first");
    vx::TextNode& second = app.Scene().Add<vx::TextNode>("second");
};

TEST_F(TextStyleTest, FaceOutlineAndUnderlayChangeTheSharedMaterial) {
    const Ink plain = InkOf(Frame(), Color::White());
    // The limits below are fractions of this count, so a blank frame would make them meaningless.
    ASSERT_GT(plain.count, 1000);

    // Both labels share one material: styling one styles both.
    NxCommon::TextSetOutline(first, {true, {0, 1, 0, 1}, 0.5F});
    // From here a style call has to change the material in place. A fresh copy for second would
    // leave first white and fail the check on white pixels.
    second.SetMaterial(first.Material());
    NxCommon::TextSetFace(second, {{1, 0, 0, 1}, 0.7F, 0});
    vx::Image styled = Frame("nx_text_outline.png");
    const Ink red = InkOf(styled, {255, 0, 0, 255});
    const Ink green = InkOf(styled, {0, 255, 0, 255});
    EXPECT_LT(InkOf(styled, Color::White()).count, plain.count / 20);  // the face is tinted red
    EXPECT_NEAR(red.count, plain.count, plain.count * 0.15);
    // A 10-pixel outline (0.5 units of a 100-pixel font) around both labels.
    EXPECT_GT(green.count, plain.count / 2);
    EXPECT_LT(green.minX, red.minX - 6);
    EXPECT_GT(green.maxX, red.maxX + 6);
    // Column 375 is the middle of the 750-pixel frame, between the labels, so green on both sides
    // means both are outlined.
    EXPECT_LT(green.minX, 375);
    EXPECT_GT(green.maxX, 375);

    // Switched off, only the outline goes; the face keeps its tint.
    NxCommon::TextSetOutline(second, {false, {}, 0});
    vx::Image noOutline = Frame();
    EXPECT_EQ(InkOf(noOutline, {0, 255, 0, 255}).count, 0);
    EXPECT_NEAR(InkOf(noOutline, {255, 0, 0, 255}).count, red.count, red.count * 0.1);

    // A blue shadow 0.3 em to the right, beneath the face.
    NxCommon::TextSetUnderlay(first, {true, {0, 0, 1, 1}, 1.5F, 0, 0, 0});
    vx::Image shadowed = Frame("nx_text_underlay.png");
    const Ink blue = InkOf(shadowed, {0, 0, 255, 255});
    const Ink face = InkOf(shadowed, {255, 0, 0, 255});
    EXPECT_GT(blue.count, plain.count / 4);
    // 0.3 em of a 100-pixel font is 30 pixels. The face hides part of the shadow and edge pixels
    // are blended, so the checks ask for less than the full shift.
    EXPECT_GT(blue.MeanX(), face.MeanX() + 10);
    EXPECT_GT(blue.maxX, face.maxX + 20);
    EXPECT_GE(blue.minX, face.minX);

    // Softness blurs it: shades between blue and the background appear.
    NxCommon::TextSetUnderlay(first, {true, {0, 0, 1, 1}, 1.5F, 0, 0, 0.5F});
    vx::Image soft = Frame();
    // Halfway between blue (0, 0, 255) and the background (20, 20, 20) lies about (10, 10, 138).
    const Ink halfBlue = InkOf(soft, {10, 10, 138, 255}, 30);
    const Ink hardHalfBlue = InkOf(shadowed, {10, 10, 138, 255}, 30);
    EXPECT_GT(halfBlue.count, hardHalfBlue.count * 2 + 50);

    NxCommon::TextSetUnderlay(first, {false, {}, 0, 0, 0, 0});
    EXPECT_EQ(InkOf(Frame(), {0, 0, 255, 255}, 60).count, 0);
}

TEST_F(TextStyleTest, DilateThickensAndGarbageStyleDataStaysBounded) {
    const int thin = InkOf(Frame(), Color::White()).count;
    NxCommon::TextSetFace(first, {{1, 1, 1, 1}, 0, 0.4F});
    NxCommon::TextSetFace(second, {{1, 1, 1, 1}, 0, 0.4F});  // each its own material
    EXPECT_NE(first.Material(), second.Material());
    const int thick = InkOf(Frame(), Color::White()).count;
    EXPECT_GT(thick, thin * 13 / 10);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30F;
    NxCommon::TextSetFace(first, {{nan, 2, -1, 1}, nan, huge});
    NxCommon::TextSetOutline(first, {true, {0, 1, 0, 1}, huge});
    NxCommon::TextSetUnderlay(first, {true, {0, 0, 1, 1}, -huge, nan, huge, huge});
    // Colour parts are held to 0..1 before scaling to 0..255: NaN and -1 become 0, and 2 becomes
    // 1, so 255.
    EXPECT_EQ(first.Material()->faceColor, (Color{0, 255, 0, 255}));
    vx::Image frame = Frame();
    EXPECT_GT(InkOf(frame, {0, 255, 0, 255}).count, 0);
    // Nothing is drawn with a negative or NaN dilation beyond the plain glyphs.
    NxCommon::TextSetFace(second, {{1, 1, 1, 1}, 0, -3});
    // Style settings stay in the material until replaced, so outline and underlay have to be
    // switched off before the white pixels can be compared with the first count.
    NxCommon::TextSetOutline(first, {false, {}, 0});
    NxCommon::TextSetUnderlay(first, {false, {}, 0, 0, 0, 0});
    NxCommon::TextSetFace(first, {{1, 1, 1, 1}, 0, nan});
    EXPECT_NEAR(InkOf(Frame(), Color::White()).count, thin, thin * 0.02);
}

}  // namespace
