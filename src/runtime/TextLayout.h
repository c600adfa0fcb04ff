#pragma once

#include <string>
#include <vector>

#include "runtime/RichText.h"
#include "runtime/TextEngine.h"

namespace vx {

// One placed run of text, in pixels relative to the layout's top-left corner.
struct TextRun {
    std::string text;
    FontStyle style;
    Color color;
    float x = 0;
    float top = 0;       // top of the run's line box
    float baseline = 0;  // baseline of its line
    float width = 0;
};

struct TextLayoutParams {
    std::string font = "default";
    float pixelSize = 16;     // base size; spans scale it
    float unitsToPixels = 1;  // converts absolute <size=N> values (units) to pixels
    float maxWidth = 0;       // pixels; 0 = no wrapping
    TextAlign align = TextAlign::Left;
    float lineSpacing = 1;  // multiplies the line height
    Color color = Color::White();
};

// Lines of runs with their extent. Invariant: runs are in reading order, lines top to bottom.
struct TextLayout {
    std::vector<TextRun> runs;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lines = 0;
};

// Breaks spans into lines (at spaces, between CJK characters, and inside a word too long for
// a line), aligns each line and places the runs on a common baseline.
TextLayout LayoutText(TextEngine& engine, const std::vector<RichSpan>& spans, const TextLayoutParams& params);

}  // namespace vx
