/*
 * Builds the splash picture once in the constructor: background, board lines, logo, tagline and
 * the download block. Later calls change only texts, visibility and the header's offset. The
 * ornaments beside the tagline depend on its measured width, so LayoutTagline runs again when the
 * node joins a stage and when the header moves.
 */
#include "shell/StartSplash.h"

#include <cmath>

#include "assets/NxLanguage.h"
#include "runtime/ImageNode.h"
#include "shell/VexaQuzLogo.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxProgressBar.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {
namespace {

namespace T = NxSdk::NxTheme;

// Layout in reference units (750 x 1334): the logo above the middle, the download block at the
// bottom edge.
constexpr float LOGO_Y = -150;
// Measured from the middle of the screen with y growing downwards, so 150 puts the tagline below
// the centre and the logo's -150 above it.
constexpr float TAGLINE_Y = 150;
constexpr float STATUS_FROM_BOTTOM = 262;
constexpr float BAR_FROM_BOTTOM = 200;
constexpr float VERSION_FROM_BOTTOM = 64;
constexpr float BAR_WIDTH = 540;
constexpr float BAR_HEIGHT = 46;
constexpr float ORNAMENT_GAP = 26;
constexpr float ORNAMENT_LENGTH = 84;

// The faint board behind everything.
constexpr float CELL = 80;
constexpr vx::Color LINE{232, 184, 74, 30};
constexpr float LINE_WIDTH = 3;

// Takes board coordinates, columns 0 to 8 and rows 0 to 9, centred on (4, 4.5) with row 0 at the
// bottom. Point (0, 0) becomes (-320, 360) and (8, 0) becomes (320, 360).
void Line(vx::Node& grid, vx::Vec2 from, vx::Vec2 to) {
    auto& line = grid.Add<vx::ImageNode>();
    vx::Vec2 a{(from.x - 4) * CELL, (4.5f - from.y) * CELL}, b{(to.x - 4) * CELL, (4.5f - to.y) * CELL};
    vx::Vec2 d = b - a;
    // The extra width extends each end by half a line, which closes the corners: a full row is 643
    // long instead of 640.
    line.SetSize({d.Length() + LINE_WIDTH, LINE_WIDTH});
    line.SetPosition((a + b) * 0.5f);
    // The image is a flat bar turned about its middle. The diagonal from (3, 0) to (5, 2) gives d
    // = (160, -160), hence -45 degrees.
    line.SetRotation(std::atan2(d.y, d.x) * 180 / 3.14159265f);
    line.SetTint(LINE);
}

NxSdk::NxText& AddBottomText(vx::Node& parent, const char* name, float fromBottom, float size,
                             vx::Color color) {
    auto& text = parent.Add<NxSdk::NxText>(name);
    // Anchored to the middle of the bottom edge, so a negative y moves the text up and the block
    // keeps its distance from the edge on screens of any height.
    text.SetAnchor({0.5f, 1});
    text.SetSize({700, size * 1.6f});
    text.SetPosition({0, -fromBottom});
    text.SetAlign(vx::TextAlign::Center);
    text.SetVAlign(vx::TextVAlign::Middle);
    text.SetFontSize(size);
    text.SetColor(color);
    return text;
}

}  // namespace

StartSplash::StartSplash(NxSdk::NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetStretch(true);

    NxSdk::NxPanelStyle back = NxSdk::NxPanelStyle::Flat(T::WOOD, 0);
    back.fillTop = vx::Color::Hex(0x5A311B);
    back.fillBottom = vx::Color::Hex(0x1C0D06);
    auto& background = Add<NxSdk::NxPanel>("background", back);
    background.SetStretch(true);

    AddBoardPattern();

    logo_ = &Add<VexaQuzLogo>(ui);
    logo_->SetPosition({0, LOGO_Y});
    logo_->StartIdleAnimation();

    auto& tagline = Add<NxSdk::NxText>("tagline");
    tagline.SetSize({700, 60});
    tagline.SetPosition({0, TAGLINE_Y});
    tagline.SetAlign(vx::TextAlign::Center);
    tagline.SetVAlign(vx::TextVAlign::Middle);
    tagline.SetFontSize(T::TEXT_TITLE);
    tagline.SetColor(T::GOLD_LIGHT);
    tagline.SetShadow(vx::Color{0, 0, 0, 140}, {0, 3});
    tagline.SetText(NxSdk::NxLanguage::GetLanguageTranslation("PZ_PLAY"));
    tagline_ = &tagline;
    AddTaglineOrnaments();

    status_ = &AddBottomText(*this, "txtStatus", STATUS_FROM_BOTTOM, T::TEXT_BODY, T::CREAM);
    status_->SetShadow(vx::Color{0, 0, 0, 150}, {0, 2});
    // Hidden until SetStatusText receives a text that is not empty.
    status_->SetActive(false);

    progress_ = &Add<NxSdk::NxProgressBar>(ui, "progressBar");
    progress_->SetAnchor({0.5f, 1});
    progress_->SetSize({BAR_WIDTH, BAR_HEIGHT});
    progress_->SetPosition({0, -BAR_FROM_BOTTOM});
    progress_->SetProgress(0);

    version_ = &AddBottomText(*this, "txtVersion", VERSION_FROM_BOTTOM, T::TEXT_SMALL,
                              vx::Color{255, 246, 227, 170});
}

void StartSplash::AddTaglineOrnaments() {
    // A gold rule with a small diamond on each side of the tagline; placed once the text can be
    // measured (on the stage).
    for (int i = 0; i < 2; ++i) {
        auto& rule = Add<vx::ImageNode>(i == 0 ? "ruleLeft" : "ruleRight");
        rule.SetSize({ORNAMENT_LENGTH, 3});
        rule.SetTint(vx::Color{232, 184, 74, 200});
        auto& diamond = Add<vx::ImageNode>(i == 0 ? "diamondLeft" : "diamondRight");
        diamond.SetSize({11, 11});
        diamond.SetRotation(45);
        diamond.SetTint(T::GOLD);
        ornaments_[i] = {&rule, &diamond};
    }
    // Gives the ornaments a first placement; OnStageChanged repeats it once the tagline can be
    // measured on the stage.
    LayoutTagline();
}

void StartSplash::LayoutTagline() {
    float textWidth = tagline_->PreferredSize().x;
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        // For a text 200 wide, inner is 100 + 26 = 126, where the diamond sits. The rule's centre
        // is at 126 + 42 + 14 = 182, so the rule runs from 140 to 224. The left side mirrors this.
        float inner = textWidth / 2 + ORNAMENT_GAP;
        ornaments_[i].first->SetPosition(
            {side * (inner + ORNAMENT_LENGTH / 2 + 14), TAGLINE_Y + headerOffset_});
        ornaments_[i].second->SetPosition({side * inner, TAGLINE_Y + headerOffset_});
        // Without a measured width the ornaments would stand close together around an empty
        // middle, so they stay hidden.
        ornaments_[i].first->SetActive(textWidth > 0);
        ornaments_[i].second->SetActive(textWidth > 0);
    }
}

void StartSplash::OnStageChanged(vx::Stage* stage) {
    // A null stage means the node has left it, and there is nothing to lay out.
    if (stage) LayoutTagline();
}

void StartSplash::AddBoardPattern() {
    auto& grid = Add<vx::Node>("board");
    grid.SetSize({CELL * 8, CELL * 9});
    grid.SetPosition({0, -20});
    for (int y = 0; y <= 9; ++y)
        Line(grid, {0, float(y)}, {8, float(y)});
    for (int x = 0; x <= 8; ++x) {
        // The two outer columns run the full height; the inner ones leave the band between rows 4
        // and 5 open.
        if (x == 0 || x == 8) {
            Line(grid, {float(x), 0}, {float(x), 9});
        } else {
            Line(grid, {float(x), 0}, {float(x), 4});  // the river cuts the inner files
            Line(grid, {float(x), 5}, {float(x), 9});
        }
    }
    // Each start row draws two crossing diagonals over columns 3 to 5: rows 0 to 2 for the first,
    // rows 7 to 9 for the second.
    for (float y : {0.0f, 7.0f}) {  // the two palaces
        Line(grid, {3, y}, {5, y + 2});
        Line(grid, {5, y}, {3, y + 2});
    }
}

void StartSplash::SetHeaderOffset(float dy) {
    // Kept because LayoutTagline reads it on later stage changes too. Positions are computed from
    // the constants, so offsets do not add up: calling this twice with -100 leaves the tagline at
    // 50.
    headerOffset_ = dy;
    logo_->SetPosition({0, LOGO_Y + dy});
    tagline_->SetPosition({0, TAGLINE_Y + dy});
    LayoutTagline();
}

void StartSplash::SetVersionText(const std::string& text) {
    version_->SetText(text);
}

void StartSplash::SetStatusText(const std::string& text) {
    // An empty text hides the line and leaves the old words in the hidden node.
    status_->SetActive(!text.empty());
    if (!text.empty()) status_->SetText(text);
}

}  // namespace vexaquz
