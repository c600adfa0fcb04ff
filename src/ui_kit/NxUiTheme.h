#pragma once

#include "runtime/Math.h"
#include "ui_kit/NxPanelStyle.h"

namespace NxSdk {

// The kit's default look: lacquered red, gold trim, warm paper and dark wood, the colours of a
// Xiangqi board and its pieces. Screens take their colours and panel styles from here so the
// game reads as one.
namespace NxTheme {

inline constexpr vx::Color WOOD_DARK = vx::Color::Hex(0x2E1A10);
inline constexpr vx::Color WOOD = vx::Color::Hex(0x5C3520);
inline constexpr vx::Color WOOD_LIGHT = vx::Color::Hex(0x8C5A34);
inline constexpr vx::Color PAPER = vx::Color::Hex(0xFBF0D9);
inline constexpr vx::Color PAPER_DARK = vx::Color::Hex(0xEFD9AF);
inline constexpr vx::Color INK = vx::Color::Hex(0x3B2314);
inline constexpr vx::Color INK_SOFT = vx::Color::Hex(0x7A5538);
inline constexpr vx::Color RED = vx::Color::Hex(0xC8372A);
inline constexpr vx::Color RED_DARK = vx::Color::Hex(0x8A1C14);
inline constexpr vx::Color GOLD = vx::Color::Hex(0xE8B84A);
inline constexpr vx::Color GOLD_DARK = vx::Color::Hex(0xA8742A);
inline constexpr vx::Color GOLD_LIGHT = vx::Color::Hex(0xFFE6A6);
inline constexpr vx::Color JADE = vx::Color::Hex(0x2E7D57);
inline constexpr vx::Color JADE_DARK = vx::Color::Hex(0x1D5A3D);
inline constexpr vx::Color SKY = vx::Color::Hex(0x2F6E95);
inline constexpr vx::Color SKY_DARK = vx::Color::Hex(0x1F4D6B);
inline constexpr vx::Color CREAM = vx::Color::Hex(0xFFF6E3);
inline constexpr vx::Color DIM{12, 6, 2, 165};

// Text sizes in UI units (reference 750 x 1334).
inline constexpr float TEXT_SMALL = 24;
inline constexpr float TEXT_BODY = 30;
inline constexpr float TEXT_BUTTON = 32;
inline constexpr float TEXT_TITLE = 38;
inline constexpr float TEXT_HEADLINE = 48;

// Touch targets: no button is smaller than this on either side.
inline constexpr float TOUCH_MIN = 88;

inline NxPanelStyle Card() {
    NxPanelStyle s;
    s.radius = 28;
    s.fillTop = PAPER;
    s.fillBottom = PAPER_DARK;
    s.border = 5;
    s.borderColor = GOLD_DARK;
    s.highlight = 10;
    s.highlightColor = vx::Color{255, 255, 255, 120};
    s.shadowBlur = 14;
    s.shadowOffset = {0, 10};
    s.shadowColor = {0, 0, 0, 120};
    return s;
}

inline NxPanelStyle Row() {
    NxPanelStyle s;
    s.radius = 20;
    s.fillTop = CREAM;
    s.fillBottom = PAPER_DARK;
    s.border = 3;
    s.borderColor = vx::Color::Hex(0xC99A55);
    s.shadowBlur = 5;
    s.shadowOffset = {0, 4};
    s.shadowColor = {0, 0, 0, 70};
    return s;
}

// A text field's box: a sunk paper well with a wood rim (gold while it has the focus).
inline NxPanelStyle InputBox() {
    NxPanelStyle s;
    s.radius = 18;
    s.fillTop = PAPER_DARK;
    s.fillBottom = CREAM;
    s.border = 3;
    s.borderColor = WOOD_LIGHT;
    return s;
}
inline constexpr vx::Color INPUT_FOCUS_RIM = GOLD;
inline constexpr vx::Color INPUT_SELECTION{120, 170, 230, 150};
inline constexpr vx::Color INPUT_PLACEHOLDER{122, 85, 56, 150};

inline NxPanelStyle TitleBand() {
    NxPanelStyle s;
    s.radius = 22;
    s.fillTop = RED;
    s.fillBottom = RED_DARK;
    s.border = 4;
    s.borderColor = GOLD;
    s.highlight = 10;
    s.highlightColor = vx::Color{255, 200, 170, 110};
    s.shadowBlur = 6;
    s.shadowOffset = {0, 5};
    s.shadowColor = {0, 0, 0, 90};
    return s;
}

inline NxPanelStyle Button(vx::Color top, vx::Color bottom, vx::Color border) {
    NxPanelStyle s;
    s.radius = 26;
    s.fillTop = top;
    s.fillBottom = bottom;
    s.border = 4;
    s.borderColor = border;
    s.highlight = 16;
    s.highlightColor = vx::Color{255, 255, 255, 90};
    s.shadowBlur = 5;
    s.shadowOffset = {0, 6};
    s.shadowColor = {0, 0, 0, 100};
    return s;
}
inline NxPanelStyle ButtonPrimary() {
    return Button(vx::Color::Hex(0xDD4A36), RED_DARK, GOLD);
}
inline NxPanelStyle ButtonSecondary() {
    return Button(WOOD_LIGHT, WOOD, GOLD_DARK);
}
inline NxPanelStyle ButtonGold() {
    return Button(GOLD_LIGHT, GOLD_DARK, vx::Color::Hex(0x7A4E18));
}
inline NxPanelStyle Round(vx::Color fill, vx::Color border, float radius) {
    NxPanelStyle s = Button(fill, fill, border);
    s.radius = radius;
    s.highlight = 0;
    return s;
}

}  // namespace NxTheme
}  // namespace NxSdk
