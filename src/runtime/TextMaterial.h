#pragma once

#include "runtime/Math.h"

namespace vx {

// How a text's glyphs are drawn beyond their own colours: a face tint and thickening, an outline
// around the face and an underlay (a shadow or glow) beneath both. A TextNode holds it through a
// shared pointer, so every text given the same material (the texts of one board style, say)
// changes with it from the next frame.
//
// Widths and offsets are in material units: 1 stands for EM_PER_UNIT of the text's font size, so
// an effect keeps its proportions at any size. They become whole pixels when drawn; a positive
// width gives at least one pixel; values are taken in [0, MAX_UNITS] (offsets in
// [-MAX_UNITS, MAX_UNITS]) whatever the style data say.
struct TextMaterial {
    static constexpr float EM_PER_UNIT = 0.2F;
    static constexpr float MAX_UNITS = 5;

    Color faceColor = Color::White();  // multiplies the text's colours (rich-text ones too)
    float faceDilate = 0;              // grows the glyphs; 0 or less draws them as they are

    bool outline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 0;  // around the (grown) face

    bool underlay = false;
    Color underlayColor{0, 0, 0, 128};
    float underlayOffsetX = 0;   // right
    float underlayOffsetY = 0;   // down
    float underlayDilate = 0;    // grows the underlay beyond the face and outline
    float underlaySoftness = 0;  // blurs its edge over that width

    bool operator==(const TextMaterial&) const = default;
};

}  // namespace vx
