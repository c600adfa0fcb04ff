#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Texture.h"

namespace vx {

// How one run of text is set. Sizes are in output pixels.
struct FontStyle {
    std::string font = "default";  // a family registered with the text engine
    int pixelSize = 16;
    bool bold = false;
    bool italic = false;
    // Drawing effects (text materials), in output pixels; measuring ignores them. The glyphs are
    // grown by `outline` all round (filled, not a ring), then their edge is blurred over `blur`.
    int outline = 0;
    int blur = 0;

    bool operator==(const FontStyle&) const = default;
};

struct FontMetrics {
    float ascent = 0;      // baseline to top of the line, pixels
    float descent = 0;     // baseline to bottom of the line, pixels (positive)
    float lineHeight = 0;  // baseline to baseline, pixels
};

// A run of text rendered white on transparent (tint it when drawing); its top edge is the
// line's top and `baseline` pixels below it lies the baseline. With effects the picture is
// padded: it starts `left` pixels left of the run's pen position (and the padding on top is in
// `baseline`).
struct RenderedText {
    std::shared_ptr<Texture> texture;
    float width = 0;
    float baseline = 0;
    float left = 0;
};

// Measures and renders UTF-8 text for TextNode. Implemented in src/platform with SDL2_ttf and a
// per-glyph font fallback chain; results are cached by the implementation.
class TextEngine {
public:
    virtual ~TextEngine() = default;
    virtual FontMetrics Metrics(const FontStyle& style) = 0;
    virtual float Measure(const FontStyle& style, std::string_view utf8) = 0;
    virtual RenderedText Render(const FontStyle& style, std::string_view utf8) = 0;
    // Changes whenever results may change (a font registered or replaced): layouts and rendered
    // runs kept by callers are out of date then.
    virtual uint64_t Revision() const { return 0; }
};

}  // namespace vx
