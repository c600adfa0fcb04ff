/*
 * Builds the logo as a small node tree and animates two of its nodes. The constructor stacks
 * concentric round panels and a glyph under one piece node, from back to front, then adds the word
 * mark beside that node. It keeps pointers to the piece and its glow, which the idle animation
 * tweens through the UI context, so that context must still exist when the animation is started.
 */
#include "shell/VexaQuzLogo.h"

#include "runtime/Tweens.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {
namespace {

namespace T = NxSdk::NxTheme;

// The other diameters derive from this one: 300 gives a face of 262, a ring of 228 and a glow of
// 390.
constexpr float RIM = VexaQuzLogo::PIECE;
constexpr float FACE = RIM - 38;
constexpr float RING = FACE - 34;
constexpr float GLOW = RIM + 90;
constexpr float WORD_MARK_SIZE = 112;

NxSdk::NxPanelStyle Circle(float diameter) {
    NxSdk::NxPanelStyle s;
    // Half the side as corner radius turns a square panel into a disc, so the diameter must equal
    // the one given to AddCircle.
    s.radius = diameter / 2;
    return s;
}

NxSdk::NxPanel& AddCircle(vx::Node& parent, const char* name, float diameter,
                          const NxSdk::NxPanelStyle& style) {
    auto& c = parent.Add<NxSdk::NxPanel>(name, style);
    c.SetSize({diameter, diameter});
    return c;
}

}  // namespace

VexaQuzLogo::VexaQuzLogo(NxSdk::NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetSize({WIDTH, HEIGHT});

    auto& piece = Add<vx::Node>("piece");
    piece.SetAnchor({0.5f, 0});
    piece.SetPivot({0.5f, 0.5f});
    piece.SetSize({RIM, RIM});
    // The pivot is the centre, so y = 160 puts the rim's top edge at 10 and its bottom at 310,
    // clear of the word mark's box, which starts at 470 - 130 = 340.
    piece.SetPosition({0, RIM / 2 + 10});
    piece_ = &piece;

    // A warm halo behind the piece: only its soft shadow shows.
    NxSdk::NxPanelStyle glow = Circle(GLOW);
    glow.fillTop = glow.fillBottom = vx::Color{255, 214, 120, 34};
    glow.shadowBlur = 46;
    glow.shadowOffset = {0, 0};
    glow.shadowColor = vx::Color{255, 196, 90, 120};
    glow_ = &AddCircle(piece, "glow", GLOW, glow);

    NxSdk::NxPanelStyle rim = Circle(RIM);
    rim.fillTop = T::GOLD_LIGHT;
    rim.fillBottom = T::GOLD_DARK;
    rim.border = 4;
    rim.borderColor = vx::Color::Hex(0x6B4513);
    rim.highlight = 26;
    rim.highlightColor = vx::Color{255, 255, 255, 110};
    rim.shadowBlur = 18;
    rim.shadowOffset = {0, 14};
    rim.shadowColor = vx::Color{0, 0, 0, 150};
    AddCircle(piece, "rim", RIM, rim);

    NxSdk::NxPanelStyle face = Circle(FACE);
    face.fillTop = T::CREAM;
    face.fillBottom = vx::Color::Hex(0xE9CC98);
    face.border = 3;
    face.borderColor = vx::Color::Hex(0xB98A45);
    AddCircle(piece, "face", FACE, face);

    NxSdk::NxPanelStyle ring = Circle(RING);
    // A transparent fill leaves the cream face visible inside the red border.
    ring.fillTop = ring.fillBottom = vx::Color{0, 0, 0, 0};
    ring.border = 7;
    ring.borderColor = T::RED;
    AddCircle(piece, "ring", RING, ring);

    auto& glyph = piece.Add<NxSdk::NxText>("glyph");
    glyph.SetSize({RING, RING});
    glyph.SetPosition({0, -6});  // CJK glyphs sit a little low in their line box
    glyph.SetAlign(vx::TextAlign::Center);
    glyph.SetVAlign(vx::TextVAlign::Middle);
    glyph.SetFontSize(150);
    glyph.SetColor(T::RED);
    glyph.SetShadow(vx::Color{120, 20, 10, 90}, {0, 3});
    glyph.SetText("<b>帥</b>");

    auto& word = Add<NxSdk::NxText>("wordMark");
    word.SetAnchor({0.5f, 1});
    word.SetPivot({0.5f, 1});
    word.SetSize({WIDTH, 130});
    word.SetPosition({0, 0});
    word.SetAlign(vx::TextAlign::Center);
    word.SetVAlign(vx::TextVAlign::Middle);
    word.SetFontSize(WORD_MARK_SIZE);
    word.SetOutline(vx::Color::Hex(0x1E0F08), 4);
    word.SetShadow(vx::Color{0, 0, 0, 150}, {0, 8});
    word.SetText("<b><color=#FFE6A6>Vexa</color><color=#F2654B>Quz</color></b>");
}

void VexaQuzLogo::StartIdleAnimation() {
    // Both tweens share duration and easing, so the swell to 310.5 units and the fade to 0.45 stay
    // in step; one full cycle takes 3.2 s.
    ui_.GetTweens().Scale(*piece_, 1.035f, 1.6).SetEase(vx::Ease::InOutQuad).SetLoops(-1, vx::LoopType::Yoyo);
    ui_.GetTweens().Fade(*glow_, 0.45f, 1.6).SetEase(vx::Ease::InOutQuad).SetLoops(-1, vx::LoopType::Yoyo);
}

}  // namespace vexaquz
