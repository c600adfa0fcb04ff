/*
 * Turns a styled UTF-8 run into a width or a white texture. ChainFor finds the faces for the style
 * and Split cuts the text into segments of one font; Measure adds up their widths, while Render
 * draws them onto a shared baseline. Render answers from a cache where it can, and otherwise goes
 * through RenderEffects, its own plain drawing or RenderBoxes. A change of the registry's
 * generation empties the chains and the rendered runs together, so ChainFor has to run before the
 * cache is searched.
 */
#include "platform/SdlTextEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/Log.h"
#include "runtime/Renderer.h"

namespace vx {
namespace {

// Needs i < s.size() and returns the bytes consumed, at least 1, so loops over text always
// advance. Bytes C3 A9 match the two-byte pattern: C3 & 1F is 3, then 3 << 6 | 29 gives E9.
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is read as a single byte, which keeps the loop
    // below inside the view.
    if (i + len > s.size()) len = 1;
    if (len == 1) {
        // A non-ASCII byte taken alone becomes U+FFFD with length 1. Split relies on that pair,
        // since a real U+FFFD in the text has length 3.
        cp = c < 0x80 ? c : 0xFFFD;
        return 1;
    }
    cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return len;
}

bool Blank(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0xA0 || cp < 0x20;
}

// Two box passes each way: close enough to a Gaussian for soft shadows, linear in the size.
void BlurCoverage(std::vector<uint8_t>& a, int w, int h, int radius) {
    if (radius <= 0 || w <= 0 || h <= 0) return;
    // A pass overwrites the samples it still has to subtract later, so it reads from this copy.
    // One buffer serves both directions because it has the longer length.
    std::vector<uint8_t> line(size_t(std::max(w, h)));
    const int window = 2 * radius + 1;
    auto pass = [&](int count, int length, auto at) {
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = at(k, i);
            int sum = 0;
            for (int i = 0; i < std::min(radius, length); ++i)
                sum += line[size_t(i)];
            for (int i = 0; i < length; ++i) {
                if (i + radius < length) sum += line[size_t(i + radius)];
                if (i - radius - 1 >= 0) sum -= line[size_t(i - radius - 1)];
                at(k, i) = uint8_t(sum / window);
            }
        }
    };
    // The two accessors swap the meaning of their arguments, so the same pass runs along rows and
    // along columns.
    auto rows = [&](int y, int x) -> uint8_t& { return a[size_t(y) * size_t(w) + size_t(x)]; };
    auto cols = [&](int x, int y) -> uint8_t& { return a[size_t(y) * size_t(w) + size_t(x)]; };
    for (int n = 0; n < 2; ++n) {
        pass(h, w, rows);
        pass(w, h, cols);
    }
}

// Steps exactly as Decode does, so a stray byte counts as one character here and gets one box in
// RenderBoxes.
int CountCodePoints(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        i += Decode(s, i, cp);
        ++n;
    }
    return n;
}

}  // namespace

// The floor of 16 entries means the run Render has just inserted is not the one evicted.
SdlTextEngine::SdlTextEngine(Renderer& renderer, size_t cacheEntries)
    : renderer_(renderer), capacity_(std::max<size_t>(16, cacheEntries)) {}

SdlTextEngine::~SdlTextEngine() = default;

// The separator keeps font, style and text apart. Font "Body" at 24 bold with text "Hi" gives
// Body, separator, 24b-, separator, Hi. With empty text the same string serves as the key of a
// chain.
std::string SdlTextEngine::Key(const FontStyle& style, std::string_view utf8) const {
    std::string key = style.font;
    key += '\x1f';
    key += std::to_string(style.pixelSize);
    key += style.bold ? 'b' : '-';
    key += style.italic ? 'i' : '-';
    if (style.outline > 0 || style.blur > 0) {
        key += 'o' + std::to_string(style.outline);
        key += 'f' + std::to_string(style.blur);
    }
    key += '\x1f';
    key.append(utf8);
    return key;
}

// Callers hold the returned reference while they work. Adding other chains does not move it, but a
// new font generation clears the map and ends its life.
const std::vector<SdlFontRegistry::Face>& SdlTextEngine::ChainFor(const FontStyle& style) {
    if (chainGeneration_ != fonts_.Generation()) {
        // The values in cache_ are iterators into lru_, so the two must be emptied together.
        chains_.clear();
        lru_.clear();
        cache_.clear();
        chainGeneration_ = fonts_.Generation();
    }
    std::string key = Key(style, {});
    auto it = chains_.find(key);
    if (it == chains_.end()) {
        it = chains_.emplace(key, fonts_.Chain(style.font, style.pixelSize, style.bold, style.italic)).first;
        // The flag is shared by all styles and stays set, so a missing font is logged once per
        // engine and not on every draw.
        if (it->second.empty() && !reportedNoFont_) {
            LogError("fonts", "no usable font for family '" + style.font + "'; text shows as boxes");
            reportedNoFont_ = true;
        }
    }
    return it->second;
}

// Needs a chain that is not empty, because the first face is the last resort; the callers deal
// with an empty chain beforehand.
std::vector<SdlTextEngine::Segment> SdlTextEngine::Split(const std::vector<SdlFontRegistry::Face>& chain,
                                                         std::string_view utf8) {
    std::vector<Segment> out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t n = Decode(utf8, i, cp);
        TTF_Font* font = nullptr;
        if (Blank(cp) && !out.empty()) {
            font = out.back().font;  // spaces stay with their neighbours
        } else {
            // The order of the chain is its priority: the first face with the glyph wins, even if
            // the previous character used another one.
            for (auto& f : chain) {
                if (TTF_GlyphIsProvided32(f.font, cp)) {
                    font = f.font;
                    break;
                }
            }
            if (!font) font = chain.front().font;  // shows the font's "missing glyph" box
        }
        // A segment ends only where the font changes, so Latin, Chinese, Latin gives three
        // segments when two faces are involved.
        if (out.empty() || out.back().font != font) out.push_back({font, {}});
        if (cp == 0xFFFD && n == 1)
            out.back().text += "\xEF\xBF\xBD";  // a stray byte: shown as the replacement character
        else
            out.back().text.append(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// Line metrics come from the first face alone, so a line keeps its height whichever fallback faces
// its text needs. SDL_ttf gives the descent as a negative number, hence the sign change. Without a
// font, size 20 yields 16, 4 and 24.
FontMetrics SdlTextEngine::Metrics(const FontStyle& style) {
    const auto& chain = ChainFor(style);
    float px = float(std::max(1, style.pixelSize));
    if (chain.empty()) return {px * 0.8f, px * 0.2f, px * 1.2f};
    TTF_Font* f = chain.front().font;
    return {float(TTF_FontAscent(f)), float(-TTF_FontDescent(f)), float(TTF_FontLineSkip(f))};
}

// Outline and blur do not enter the width, and RenderEffects likewise reports its width without
// padding, so layout is the same with or without effects. A segment that cannot be measured adds
// nothing.
float SdlTextEngine::Measure(const FontStyle& style, std::string_view utf8) {
    if (utf8.empty()) return 0;
    const auto& chain = ChainFor(style);
    // Uses the proportions of RenderBoxes: three characters at size 20 measure 36, matching three
    // boxes of 12.
    if (chain.empty()) return CountCodePoints(utf8) * std::max(1, style.pixelSize) * 0.6f;
    float w = 0;
    for (auto& seg : Split(chain, utf8)) {
        int sw = 0, sh = 0;
        if (TTF_SizeUTF8(seg.font, seg.text.c_str(), &sw, &sh) == 0) w += float(sw);
    }
    return w;
}

RenderedText SdlTextEngine::RenderBoxes(const FontStyle& style, std::string_view utf8) {
    int px = std::max(1, style.pixelSize);
    int n = CountCodePoints(utf8);
    int boxW = std::max(2, int(px * 0.6f)), h = std::max(2, px);
    Image img(std::max(1, n * boxW), h);
    // At size 20 a cell is 12 wide; the first box covers x 1 to 10 and y 2 to 16. Two empty
    // columns separate neighbours, and the lower edge lies on the reported baseline of 16.
    for (int k = 0; k < n; ++k) {
        int x0 = k * boxW + 1, x1 = (k + 1) * boxW - 2, y0 = int(px * 0.1f), y1 = int(px * 0.8f);
        for (int x = x0; x <= x1; ++x)
            img.Set(x, y0, Color::White()), img.Set(x, y1, Color::White());
        for (int y = y0; y <= y1; ++y)
            img.Set(x0, y, Color::White()), img.Set(x1, y, Color::White());
    }
    return {renderer_.CreateTexture(img), float(img.Width()), px * 0.8f};
}

// Returns no texture when not a single piece could be drawn, which Render takes as the signal to
// fall back to boxes.
RenderedText SdlTextEngine::RenderEffects(const std::vector<SdlFontRegistry::Face>& chain,
                                          const FontStyle& style, std::string_view utf8) {
    const int grow = std::clamp(style.outline, 0, MAX_EFFECT_PIXELS);
    const int blur = std::clamp(style.blur, 0, MAX_EFFECT_PIXELS);
    struct Piece {
        SDL_Surface* surface;  // ARGB8888, grown by `grow` on every side
        int pen;
        int ascent;
    };
    std::vector<Piece> pieces;
    int pen = 0, ascent = 0, descent = 0;
    for (auto& seg : Split(chain, utf8)) {
        // Width and ascent are read while the outline is off, so they describe the plain glyphs;
        // the growth is added by hand afterwards.
        int advance = 0, height = 0;
        if (TTF_SizeUTF8(seg.font, seg.text.c_str(), &advance, &height) != 0) continue;
        const int a = TTF_FontAscent(seg.font);
        // The registry's fonts are shared: the outline is set for this piece only.
        TTF_SetFontOutline(seg.font, grow);
        SDL_Surface* s = TTF_RenderUTF8_Blended(seg.font, seg.text.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_SetFontOutline(seg.font, 0);
        // The merge below reads whole 32-bit pixels and takes alpha from the top byte, so other
        // formats are converted first. If that fails the piece is skipped, but the pen still moves
        // on.
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = converted;
        }
        if (s) {
            pieces.push_back({s, pen, a});
            ascent = std::max(ascent, a);
            // The surface is taller by the outline at top and bottom: height 30 with outline 3 and
            // ascent 18 leaves a descent of 6.
            descent = std::max(descent, s->h - 2 * grow - a);
        }
        pen += advance;
    }
    RenderedText out;
    const int pad = grow + blur;
    const int w = std::max(1, pen + 2 * pad), h = std::max(1, ascent + descent + 2 * pad);
    if (!pieces.empty()) {
        std::vector<uint8_t> coverage(size_t(w) * size_t(h), 0);
        for (auto& p : pieces) {
            // The surface already contains its outline, so it starts that much earlier and the
            // glyph itself lands at pad plus pen. The ascent difference brings pieces of different
            // fonts onto one baseline.
            const int x0 = pad + p.pen - grow, y0 = pad + (ascent - p.ascent) - grow;
            for (int y = 0; y < p.surface->h; ++y) {
                const int ty = y0 + y;
                if (ty < 0 || ty >= h) continue;
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(p.surface->pixels) + size_t(y) * p.surface->pitch);
                for (int x = 0; x < p.surface->w; ++x) {
                    const int tx = x0 + x;
                    if (tx < 0 || tx >= w) continue;
                    uint8_t& c = coverage[size_t(ty) * size_t(w) + size_t(tx)];
                    // Taking the maximum keeps overlapping outlines at their own strength; a sum
                    // could wrap past 255.
                    c = std::max(c, uint8_t(row[x] >> 24));
                }
            }
        }
        BlurCoverage(coverage, w, h, blur);
        Image img(w, h, Color{255, 255, 255, 0});
        for (size_t i = 0; i < coverage.size(); ++i)
            img.Data()[i].a = coverage[i];
        out = {renderer_.CreateTexture(img), float(pen), float(pad + ascent), float(pad)};
    }
    for (auto& p : pieces)
        SDL_FreeSurface(p.surface);
    return out;
}

RenderedText SdlTextEngine::Render(const FontStyle& style, std::string_view utf8) {
    if (utf8.empty()) return {};
    std::string key = Key(style, utf8);
    const auto& chain = ChainFor(style);  // may clear the cache when fonts changed
    if (auto it = cache_.find(key); it != cache_.end()) {
        // Moving a list node leaves its iterator valid, so the entry in cache_ needs no update.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->second;
    }
    RenderedText out;
    if (chain.empty()) {
        out = RenderBoxes(style, utf8);
    } else if (style.outline > 0 || style.blur > 0) {
        out = RenderEffects(chain, style, utf8);
        if (!out.texture) {
            LogWarning("fonts", std::string("cannot render a text run with effects: ") + TTF_GetError());
            out = RenderBoxes(style, utf8);
        }
    } else {
        struct Piece {
            SDL_Surface* surface;
            int ascent;
        };
        std::vector<Piece> pieces;
        int ascent = 0, descent = 0, width = 0;
        for (auto& seg : Split(chain, utf8)) {
            SDL_Surface* s =
                TTF_RenderUTF8_Blended(seg.font, seg.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            int a = TTF_FontAscent(seg.font);
            ascent = std::max(ascent, a);
            descent = std::max(descent, s->h - a);
            width += s->w;
            pieces.push_back({s, a});
        }
        if (pieces.size() == 1 && pieces[0].surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
            // One font for the whole run (the usual case): its surface is the picture as it is,
            // without the composing surface (making that costs more than rendering the glyphs).
            const SDL_Surface* s = pieces[0].surface;
            Image img(std::max(1, s->w), std::max(1, s->h));
            // Rows are copied singly because the surface's pitch may exceed its width in bytes.
            // The glyphs are pure white, so the order of the colour channels makes no difference.
            for (int y = 0; y < s->h; ++y)
                std::memcpy(img.Data() + size_t(y) * img.Width(),
                            static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch, size_t(s->w) * 4);
            out = {renderer_.CreateTexture(img), float(width), float(ascent)};
        } else if (!pieces.empty()) {
            SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(
                0, std::max(1, width), std::max(1, ascent + descent), 32, SDL_PIXELFORMAT_ARGB8888);
            if (all) {
                SDL_FillRect(all, nullptr, 0);
                int x = 0;
                for (auto& p : pieces) {
                    // Blending is switched off so that colour and alpha are copied unchanged;
                    // blending onto the clear surface would darken the soft glyph edges.
                    SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
                    // With ascents of 20 and 16 the second piece starts 4 pixels lower, which puts
                    // both baselines on one line.
                    SDL_Rect dst{x, ascent - p.ascent, p.surface->w, p.surface->h};
                    SDL_BlitSurface(p.surface, nullptr, all, &dst);
                    x += p.surface->w;
                }
                Image img(all->w, all->h);
                for (int y = 0; y < all->h; ++y)
                    std::memcpy(img.Data() + size_t(y) * img.Width(),
                                static_cast<const uint8_t*>(all->pixels) + size_t(y) * all->pitch,
                                size_t(all->w) * 4);
                out = {renderer_.CreateTexture(img), float(width), float(ascent)};
                SDL_FreeSurface(all);
            }
        }
        for (auto& p : pieces)
            SDL_FreeSurface(p.surface);
        if (!out.texture) {
            LogWarning("fonts", std::string("cannot render a text run: ") + TTF_GetError());
            out = RenderBoxes(style, utf8);
        }
    }
    // Box fallbacks are stored too, so a failing run is not tried again, nor its warning repeated,
    // until it is evicted or the fonts change.
    lru_.emplace_front(key, out);
    cache_[key] = lru_.begin();
    while (cache_.size() > capacity_) {
        cache_.erase(lru_.back().first);
        lru_.pop_back();
    }
    return out;
}

}  // namespace vx
