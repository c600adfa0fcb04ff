#pragma once

#include <SDL_ttf.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/SdlFontRegistry.h"
#include "runtime/TextEngine.h"

namespace vx {

class Renderer;

// TextEngine on SDL2_ttf. Every code point is set in the first font of the style's chain that
// has a glyph for it (so Vietnamese comes from DejaVu and Chinese from Noto CJK within one run);
// the pieces share one baseline. Rendered runs are cached (least recently used out) as white
// textures. With no usable font at all, text shows as hollow boxes and an error is logged.
// Holds the font registry; uses a renderer that outlives it.
class SdlTextEngine final : public TextEngine {
public:
    // Outline and blur beyond this many pixels are cut to it (style data can be garbage).
    static constexpr int MAX_EFFECT_PIXELS = 64;

    explicit SdlTextEngine(Renderer& renderer, size_t cacheEntries = 1024);
    ~SdlTextEngine() override;

    SdlFontRegistry& Fonts() { return fonts_; }

    FontMetrics Metrics(const FontStyle& style) override;
    float Measure(const FontStyle& style, std::string_view utf8) override;
    RenderedText Render(const FontStyle& style, std::string_view utf8) override;
    uint64_t Revision() const override { return fonts_.Generation(); }

    size_t CachedRuns() const { return cache_.size(); }

private:
    struct Segment {
        TTF_Font* font;
        std::string text;
    };
    const std::vector<SdlFontRegistry::Face>& ChainFor(const FontStyle& style);
    std::vector<Segment> Split(const std::vector<SdlFontRegistry::Face>& chain, std::string_view utf8);
    RenderedText RenderBoxes(const FontStyle& style, std::string_view utf8);
    // Runs with material effects: every piece set with TTF's outline (a filled, grown glyph),
    // merged by coverage so that neighbouring grown pieces overlap cleanly, then blurred.
    RenderedText RenderEffects(const std::vector<SdlFontRegistry::Face>& chain, const FontStyle& style,
                               std::string_view utf8);
    std::string Key(const FontStyle& style, std::string_view utf8) const;

    Renderer& renderer_;
    SdlFontRegistry fonts_;
    size_t capacity_;
    uint64_t chainGeneration_ = ~uint64_t(0);
    std::unordered_map<std::string, std::vector<SdlFontRegistry::Face>> chains_;
    std::list<std::pair<std::string, RenderedText>> lru_;
    std::unordered_map<std::string, std::list<std::pair<std::string, RenderedText>>::iterator> cache_;
    bool reportedNoFont_ = false;
};

}  // namespace vx
