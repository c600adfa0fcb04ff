/*
 * Draws textures and rectangles on the CPU into one frame of premultiplied colours. CreateTexture
 * and LoadTexture premultiply pixels on the way in, the drawing methods blend them source-over,
 * and ReadPixels converts the frame back to straight alpha. BeginFrame clears the frame and lifts
 * the clip, so a clip has to be set after it. DrawTexture tries the cheap routes first: a
 * one-to-one copy, then a remembered resampled copy, then filtering per pixel for upright and
 * finally for rotated quads.
 */
#include "platform/SoftRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ImageFile.h"
#include "runtime/Log.h"

namespace vx {
namespace {

// Divides by 255 without a division, rounding down, for products of two bytes: 255 * 255 = 65025
// gives 65280 >> 8 = 255, so full times full stays full.
inline uint32_t Div255(uint32_t v) {
    return (v + 1 + (v >> 8)) >> 8;
}

// Afterwards no channel exceeds alpha, which Blend needs to stay within a byte. Red 200 at alpha
// 128 becomes 100.
inline Color Premultiply(Color c) {
    return {uint8_t(Div255(c.r * c.a)), uint8_t(Div255(c.g * c.a)), uint8_t(Div255(c.b * c.a)), c.a};
}

// Source-over for premultiplied colours.
inline void Blend(Color& d, Color s) {
    if (s.a == 255) {
        d = s;
        return;
    }
    if (s.a == 0) return;
    // The colour of s already contains its alpha, so only d is scaled. Red 100 at alpha 128 over
    // red 200 gives 100 + 99 = 199. The sum cannot pass 255, since s.r is at most s.a and the rest
    // at most 255 - s.a.
    uint32_t k = 255 - s.a;
    d.r = uint8_t(s.r + Div255(d.r * k));
    d.g = uint8_t(s.g + Div255(d.g * k));
    d.b = uint8_t(s.b + Div255(d.b * k));
    d.a = uint8_t(s.a + Div255(d.a * k));
}

// Tint and opacity in premultiplied form: channel factors 0..255.
struct Modulation {
    // The colour factors include the opacity because premultiplied texels must shrink with it:
    // white at alpha 128 gives 128 for all four. Only opaque white counts as identity, which opens
    // the faster paths.
    uint32_t r, g, b, a;
    bool identity;
    explicit Modulation(Color m)
        : r(Div255(m.r * m.a)),
          g(Div255(m.g * m.a)),
          b(Div255(m.b * m.a)),
          a(m.a),
          identity(m == Color::White()) {}
    Color Apply(Color p) const {
        if (identity) return p;
        return {uint8_t(Div255(p.r * r)), uint8_t(Div255(p.g * g)), uint8_t(Div255(p.b * b)),
                uint8_t(Div255(p.a * a))};
    }
};

// Premultiplied texels, plus a few copies resampled to the sizes the texture keeps being drawn
// at (a sprite shown at a steady size is filtered once, then copied).
// d[i] = m(s[i]) over d[i] for a row of n pixels. SSE2 (every x86-64) does four at a time.
void BlendRow(Color* d, const Color* s, int n, const Modulation& m) {
    // The counter is shared: the vector loop takes whole groups of four and the plain loop at the
    // end finishes the remainder, or does the entire row without SSE2.
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i k128 = _mm_set1_epi16(128);
    const __m128i factor = _mm_setr_epi16(int16_t(m.r), int16_t(m.g), int16_t(m.b), int16_t(m.a),
                                          int16_t(m.r), int16_t(m.g), int16_t(m.b), int16_t(m.a));
    // Adding 128 first rounds to the nearest value, whereas Div255 rounds down: 25400 gives 100
    // here and 99 there. The largest product, 65025, still fits an unsigned 16-bit lane with these
    // additions.
    auto div255 = [&](__m128i x) {
        x = _mm_add_epi16(x, k128);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    // Works on two pixels widened to 16 bits per channel. The shuffles spread each pixel's alpha
    // over its four lanes, so one multiplication scales the whole pixel underneath.
    auto half = [&](__m128i src, __m128i dst) {
        if (!m.identity) src = div255(_mm_mullo_epi16(src, factor));
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
        __m128i keep = _mm_sub_epi16(k255, alpha);
        return _mm_add_epi16(src, div255(_mm_mullo_epi16(dst, keep)));
    };
    const __m128i ones = _mm_set1_epi8(-1);
    for (; i + 4 <= n; i += 4) {
        __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Four clear texels leave the frame as it is, four opaque unmodulated ones replace it:
        // most of a panel or a glyph run is one or the other.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(sp, zero)) == 0xFFFF) continue;
        // The mask has one bit per byte, and 0x8888 picks the four alpha bytes. With a tint or
        // opacity even opaque texels change, so the shortcut needs the identity.
        if (m.identity && (_mm_movemask_epi8(_mm_cmpeq_epi8(sp, ones)) & 0x8888) == 0x8888) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
            continue;
        }
        __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
        __m128i hi = half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        Blend(d[i], m.Apply(s[i]));
}

// n copies of one colour by doubling copies (memcpy outruns a loop of byte stores).
void FillPixels(Color* d, size_t n, Color c) {
    // The first pixel is written before the loop, so an empty range must leave here.
    if (n == 0) return;
    d[0] = c;
    // The filled part is the source of the next copy: ten pixels take copies of 1, 2, 4 and 2.
    // Source and target do not overlap, because a copy is never longer than what is done.
    for (size_t done = 1; done < n;) {
        size_t k = std::min(done, n - done);
        std::memcpy(d + done, d, k * sizeof(Color));
        done += k;
    }
}

// Holds premultiplied texels together with what speeds up drawing them: the opaque run of each row
// and a few resampled copies. The copies are mutable because drawing receives the texture as
// const, so a draw may change this object.
class SoftTexture final : public Texture {
public:
    // Both the source rectangle and the output size count, so two sprites cut from one picture get
    // separate copies even at equal size.
    struct Key {
        int x, y, w, h, outW, outH;
        bool operator==(const Key&) const = default;
    };
    static constexpr size_t MAX_SIZES = 4;

    // Per row, the longest run [x0, x1) of opaque texels (empty when shorter than MIN_RUN):
    // drawn unmodulated one to one, those texels are plain copies.
    struct Run {
        int x0 = 0, x1 = 0;
    };
    static constexpr int MIN_RUN = 32;

    // Scans each row once, at creation, since the texels do not change later. A row with 10 opaque
    // texels, one clear and 50 opaque keeps the run 11 to 61; of equally long runs the first
    // stays.
    explicit SoftTexture(Image premultiplied) : pixels_(std::move(premultiplied)) {
        runs_.resize(size_t(pixels_.Height()));
        for (int y = 0; y < pixels_.Height(); ++y) {
            const Color* row = pixels_.Data() + size_t(y) * pixels_.Width();
            Run best;
            for (int x = 0; x < pixels_.Width();) {
                if (row[x].a != 255) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < pixels_.Width() && row[end].a == 255)
                    ++end;
                if (end - x > best.x1 - best.x0) best = {x, end};
                x = end;
            }
            if (best.x1 - best.x0 >= MIN_RUN) runs_[size_t(y)] = best;
        }
    }
    const std::vector<Run>& OpaqueRuns() const { return runs_; }
    int Width() const override { return pixels_.Width(); }
    int Height() const override { return pixels_.Height(); }
    const Image& Pixels() const { return pixels_; }
    void SetFallback(std::string what) { MarkFallback(std::move(what)); }

    // The copy for `key` when the texture was asked for that size twice in a row (or before).
    template <typename Make>
    const Image* Resampled(const Key& key, Make&& make) const {
        for (auto it = sized_.begin(); it != sized_.end(); ++it) {
            if (it->first == key) {
                // Brings the hit to the front and shifts those before it back by one: A B C with a
                // hit on C becomes C A B. The last entry is thus the one unused for longest.
                if (it != sized_.begin()) std::rotate(sized_.begin(), it, it + 1);
                return &sized_.front().second;
            }
        }
        // The initial all-zero key cannot match a request, because DrawTexture asks only for
        // output sizes above zero.
        if (!(asked_ == key)) {
            asked_ = key;  // a size seen once may be a tween passing through
            return nullptr;
        }
        // Makes room before inserting, so the list holds at most MAX_SIZES copies. The returned
        // pointer is good until the next call, which may shift or drop entries.
        if (sized_.size() == MAX_SIZES) sized_.pop_back();
        sized_.insert(sized_.begin(), {key, make()});
        return &sized_.front().second;
    }

private:
    Image pixels_;
    std::vector<Run> runs_;
    mutable std::vector<std::pair<Key, Image>> sized_;  // most recently used first
    mutable Key asked_{};
};

// Texel coordinates in 16.16 fixed point; floor without libm (the baseline x86-64 has no
// rounding instruction, and a call per pixel costs more than the rest of the pixel).
inline int32_t ToFixed(float v) {
    // The clamp keeps the product inside 32 bits: 30000 * 65536 is about 1.97 billion, below the
    // limit of about 2.15 billion.
    return int32_t(std::clamp(v, -30000.0f, 30000.0f) * 65536.0f);
}
inline int FloorFixed(int32_t f) {
    return f >> 16;
}  // arithmetic shift: floor for negatives too

// Bilinear filter of four premultiplied texels with 8-bit weights.
inline Color Mix4(Color c00, Color c10, Color c01, Color c11, uint32_t wu, uint32_t wv) {
    // The weights of each axis add up to 256, so the total is 65536 and the shift by 16 restores
    // the range. Between 100 and 200 with wu 64 and equal rows the result is 125. Premultiplied
    // input keeps the colour of clear texels from bleeding into edges.
    auto mix = [wu, wv](uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
        uint32_t top = a * (256 - wu) + b * wu, bottom = c * (256 - wu) + e * wu;
        return uint8_t((top * (256 - wv) + bottom * wv) >> 16);
    };
    return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
            mix(c00.a, c10.a, c01.a, c11.a)};
}

Image PremultipliedCopy(const Image& straight) {
    Image out(straight.Width(), straight.Height());
    const Color* s = straight.Data();
    Color* d = out.Data();
    size_t i = 0;
    const size_t n = size_t(straight.Width()) * straight.Height();
#if defined(__SSE2__)
    // Four at a time, the same arithmetic as Premultiply (every label is a fresh texture).
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), ones = _mm_set1_epi8(-1);
    // The multiplication below also scales alpha by itself, so this mask is used to put the
    // original alpha back.
    const __m128i alphaBytes = _mm_set1_epi32(int32_t(0xFF000000u));
    auto times = [&](__m128i x) {
        __m128i v = _mm_mullo_epi16(x, _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Four opaque pixels are the same in both forms and are stored as read.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(p, ones)) & 0x8888) != 0x8888) {
            __m128i m =
                _mm_packus_epi16(times(_mm_unpacklo_epi8(p, zero)), times(_mm_unpackhi_epi8(p, zero)));
            p = _mm_or_si128(_mm_andnot_si128(alphaBytes, m), _mm_and_si128(alphaBytes, p));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), p);
    }
#endif
    for (; i < n; ++i)
        d[i] = Premultiply(s[i]);
    return out;
}

}  // namespace

// The frame is at least 1 x 1, so row and pixel access has something to work on even for a zero or
// negative size.
SoftRenderer::SoftRenderer(int width, int height) : frame_(std::max(1, width), std::max(1, height)) {
    SetClip(std::nullopt);
}

SoftRenderer::~SoftRenderer() = default;

void SoftRenderer::BeginFrame(Color clear) {
    Color c = Premultiply(clear);
    Color* row = frame_.Data();
    // One row is filled and then copied down, which makes the clear a series of large memory
    // copies.
    FillPixels(row, size_t(frame_.Width()), c);
    for (int y = 1; y < frame_.Height(); ++y)
        std::memcpy(row + size_t(y) * frame_.Width(), row, size_t(frame_.Width()) * sizeof(Color));
    SetClip(std::nullopt);
}

// Replaces the former clip instead of narrowing it; no value means the whole frame. Edges round
// outwards, so x 10.2 with width 5 covers pixels 10 up to, but not including, 16.
void SoftRenderer::SetClip(const std::optional<Rect>& pixels) {
    clip_ = {0, 0, frame_.Width(), frame_.Height()};
    clipEmpty_ = false;
    if (!pixels) return;
    clip_.x0 = std::max(clip_.x0, int(std::floor(pixels->x)));
    clip_.y0 = std::max(clip_.y0, int(std::floor(pixels->y)));
    clip_.x1 = std::min(clip_.x1, int(std::ceil(pixels->x + pixels->w)));
    clip_.y1 = std::min(clip_.y1, int(std::ceil(pixels->y + pixels->h)));
    clipEmpty_ = clip_.x1 <= clip_.x0 || clip_.y1 <= clip_.y0;
}

// Finds the pixel box around the transformed rectangle, cut to the clip, and returns false when
// there is nothing to draw. All four corners are needed because under rotation any of them can be
// the outermost.
bool SoftRenderer::Bounds(const Affine& m, const Rect& r, Box& box) const {
    if (clipEmpty_ || r.w <= 0 || r.h <= 0) return false;
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    // Rounding an infinite or NaN coordinate to an integer has no defined result, so such a shape
    // is dropped.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
    // Pixels whose centres lie inside.
    box.x0 = std::max(clip_.x0, int(std::lround(std::max(-1e6f, x0))));
    // Rounding an edge decides by pixel centres: a left edge at 10.4 includes pixel 10, whose
    // centre is 10.5, while 10.6 starts at 11. The limits of a million keep huge coordinates
    // within an int.
    box.y0 = std::max(clip_.y0, int(std::lround(std::max(-1e6f, y0))));
    box.x1 = std::min(clip_.x1, int(std::lround(std::min(1e6f, x1))));
    box.y1 = std::min(clip_.y1, int(std::lround(std::min(1e6f, y1))));
    return box.x1 > box.x0 && box.y1 > box.y0;
}

// Prepares, for a line of output pixels, the two texels to mix and their weight. Texel centres lie
// at half units, hence the shift. Four texels onto two pixels start at 1.0 with step 2 and give
// texels 0 and 1, then 2 and 3, each with weight 128.
void SoftRenderer::BuildTaps(std::vector<Tap>& taps, int count, float first, float step, int lo, int hi) {
    taps.resize(size_t(count));
    int32_t f = ToFixed(first - 0.5f), df = ToFixed(step);
    for (int k = 0; k < count; ++k, f += df) {
        int i = FloorFixed(f);
        // Clamping to [lo, hi) repeats the border texel, so a sprite does not pick up colour from
        // its neighbours in the same picture.
        taps[k] = {std::clamp(i, lo, hi - 1), std::clamp(i + 1, lo, hi - 1), uint32_t((f >> 8) & 0xFF)};
    }
}

void SoftRenderer::DrawTexture(const Texture& texture, const Rect& source, const Affine& world,
                               const Rect& local, Color modulate) {
    // A texture of another renderer's type has no texels to read here and draws nothing.
    auto* t = dynamic_cast<const SoftTexture*>(&texture);
    if (!t || modulate.a == 0 || clipEmpty_) return;
    const Image& img = t->Pixels();
    Rect src = source;
    // An empty source rectangle stands for the whole picture.
    if (src.w <= 0 || src.h <= 0) src = {0, 0, float(img.Width()), float(img.Height())};
    // Fractional source edges widen to whole texels and are then cut to the picture, so later
    // texel access stays inside it.
    int sx0 = std::clamp(int(src.x), 0, img.Width()), sy0 = std::clamp(int(src.y), 0, img.Height());
    int sx1 = std::clamp(int(std::ceil(src.x + src.w)), 0, img.Width());
    int sy1 = std::clamp(int(std::ceil(src.y + src.h)), 0, img.Height());
    if (sx1 <= sx0 || sy1 <= sy0 || local.w <= 0 || local.h <= 0) return;
    const Modulation mod(modulate);
    Color* frame = frame_.Data();
    const int fw = frame_.Width();

    // Texels [cx, cx + w) x [cy, cy + h) of `from` onto the pixel grid at (ox, oy); rows with an
    // opaque run (runs given, no modulation) copy it with memcpy and blend only the rest.
    auto copy = [&](const Image& from, const std::vector<SoftTexture::Run>* runs, int cx, int cy, int w,
                    int h, int ox, int oy, const Modulation& m) {
        int x0 = std::max(ox, clip_.x0), x1 = std::min(ox + w, clip_.x1);
        int y0 = std::max(oy, clip_.y0), y1 = std::min(oy + h, clip_.y1);
        // A tint or opacity changes opaque texels as well, so they can no longer be copied as they
        // are.
        if (!m.identity) runs = nullptr;
        for (int y = y0; y < y1 && x1 > x0; ++y) {
            const Color* s = from.Data() + size_t(cy + y - oy) * from.Width() + (cx + x0 - ox);
            Color* d = frame + size_t(y) * fw + x0;
            if (runs) {
                const SoftTexture::Run& r = (*runs)[size_t(cy + y - oy)];
                // Moves the run from texel columns to screen columns and cuts it to the visible
                // part: the run 5 to 69 of a picture drawn whole at x 100 becomes 105 to 169.
                int a = std::max(x0, ox + r.x0 - cx), b = std::min(x1, ox + r.x1 - cx);
                // Clipping may leave the run short or even negative in length; the row is then
                // blended as a whole.
                if (b - a >= SoftTexture::MIN_RUN) {
                    BlendRow(d, s, a - x0, m);
                    std::memcpy(d + (a - x0), s + (a - x0), size_t(b - a) * sizeof(Color));
                    BlendRow(d + (b - x0), s + (b - x0), x1 - b, m);
                    continue;
                }
            }
            BlendRow(d, s, x1 - x0, m);
        }
    };
    if (world.IsAxisAligned()) {
        float px = world.a * local.x + world.tx, py = world.d * local.y + world.ty;
        float pw = world.a * local.w, ph = world.d * local.h;
        // Edges are rounded, not sizes, so pieces that share an edge meet without gap or overlap.
        // From 10.4 with width 5.3 the piece covers 10 to 16, and a neighbour starting at 15.7
        // begins at 16.
        int ox = int(std::lround(px)), oy = int(std::lround(py));
        int outW = int(std::lround(px + pw)) - ox, outH = int(std::lround(py + ph)) - oy;
        // One texel per pixel: a straight copy onto the pixel grid (sharp text and art).
        if (std::fabs(pw - src.w) < 0.5f && std::fabs(ph - src.h) < 0.5f) {
            copy(img, &t->OpaqueRuns(), sx0, sy0, sx1 - sx0, sy1 - sy0, ox, oy, mod);
            return;
        }
        // Mirrored draws have a negative size and go on to the general path. The limit of 2048
        // keeps very large copies out of the texture's memory.
        if (outW > 0 && outH > 0 && outW <= 2048 && outH <= 2048) {
            SoftTexture::Key key{sx0, sy0, sx1 - sx0, sy1 - sy0, outW, outH};
            // The copy is made without tint or clip, so it stays usable when either changes; both
            // are applied when it is copied to the frame.
            const Image* sized = t->Resampled(key, [&] {
                Image out(outW, outH);
                Color* d = out.Data();
                std::vector<Tap> cols, rows;
                BuildTaps(cols, outW, sx0 + 0.5f * (sx1 - sx0) / outW, float(sx1 - sx0) / outW, sx0, sx1);
                BuildTaps(rows, outH, sy0 + 0.5f * (sy1 - sy0) / outH, float(sy1 - sy0) / outH, sy0, sy1);
                const int w = img.Width();
                for (int y = 0; y < outH; ++y) {
                    const Color* r0 = img.Data() + size_t(rows[y].i0) * w;
                    const Color* r1 = img.Data() + size_t(rows[y].i1) * w;
                    for (const Tap& c : cols)
                        *d++ = Mix4(r0[c.i0], r0[c.i1], r1[c.i0], r1[c.i1], c.w, rows[y].w);
                }
                return out;
            });
            // Null means the size was asked for the first time; this draw is then filtered
            // directly below.
            if (sized) {
                copy(*sized, nullptr, 0, 0, outW, outH, ox, oy, mod);
                return;
            }
        }
    }

    Box box;
    if (!Bounds(world, local, box)) return;
    // Pixel centre -> local units -> texels, as one affine map.
    float kx = src.w / local.w, ky = src.h / local.h;
    // The right-hand map applies first: the inverse takes a pixel to local units, then the scale
    // and offset take local.x to src.x and the far edge to src.x + src.w.
    Affine toTexel = Affine{kx, 0, 0, ky, src.x - local.x * kx, src.y - local.y * ky} * world.Inverse();
    const int w = img.Width();
    const Color* texels = img.Data();

    if (toTexel.b == 0 && toTexel.c == 0) {
        // Upright and scaled: the filter taps of every column and row are computed once.
        BuildTaps(colTaps_, box.x1 - box.x0, toTexel.a * (box.x0 + 0.5f) + toTexel.tx, toTexel.a, sx0, sx1);
        // The tap lists are members, so their memory is reused from one draw to the next.
        BuildTaps(rowTaps_, box.y1 - box.y0, toTexel.d * (box.y0 + 0.5f) + toTexel.ty, toTexel.d, sy0, sy1);
        for (int y = box.y0; y < box.y1; ++y) {
            const Tap& rt = rowTaps_[y - box.y0];
            const Color* r0 = texels + size_t(rt.i0) * w;
            const Color* r1 = texels + size_t(rt.i1) * w;
            Color* d = frame + size_t(y) * fw + box.x0;
            for (const Tap& ct : colTaps_) {
                Blend(*d++, mod.Apply(Mix4(r0[ct.i0], r0[ct.i1], r1[ct.i0], r1[ct.i1], ct.w, rt.w)));
            }
        }
        return;
    }

    // Rotated: step the texel position along each row in fixed point; skip pixels off the quad.
    const int32_t du = ToFixed(toTexel.a), dv = ToFixed(toTexel.b);
    // The limits are half open, so a pixel centre exactly on the right or lower edge is left out.
    const int32_t u0 = ToFixed(src.x), v0 = ToFixed(src.y), u1 = ToFixed(src.x + src.w),
                  v1 = ToFixed(src.y + src.h);
    for (int y = box.y0; y < box.y1; ++y) {
        // Each row starts from the exact map again, so the rounding of the fixed-point steps adds
        // up over one row at most.
        Vec2 start = toTexel.Apply({box.x0 + 0.5f, y + 0.5f});
        int32_t u = ToFixed(start.x), v = ToFixed(start.y);
        Color* d = frame + size_t(y) * fw + box.x0;
        for (int x = box.x0; x < box.x1; ++x, ++d, u += du, v += dv) {
            if (u < u0 || v < v0 || u >= u1 || v >= v1) continue;
            int32_t fu = u - 32768, fv = v - 32768;  // centre of texel (0, 0) is at 0.5
            int iu = FloorFixed(fu), iv = FloorFixed(fv);
            // The test above lets through positions up to half a texel outside the outer centres;
            // clamping makes those reuse the border texel.
            int ua = std::clamp(iu, sx0, sx1 - 1), ub = std::clamp(iu + 1, sx0, sx1 - 1);
            int va = std::clamp(iv, sy0, sy1 - 1), vb = std::clamp(iv + 1, sy0, sy1 - 1);
            const Color* ra = texels + size_t(va) * w;
            const Color* rb = texels + size_t(vb) * w;
            // Bits 8 to 15 are the upper half of the fraction: a position a quarter past a texel
            // centre gives weight 64.
            Blend(*d, mod.Apply(Mix4(ra[ua], ra[ub], rb[ua], rb[ub], uint32_t((fu >> 8) & 0xFF),
                                     uint32_t((fv >> 8) & 0xFF))));
        }
    }
}

void SoftRenderer::FillRect(const Affine& world, const Rect& local, Color color) {
    if (color.a == 0) return;
    Box box;
    if (!Bounds(world, local, box)) return;
    Color c = Premultiply(color);
    Color* frame = frame_.Data();
    const int fw = frame_.Width();
    if (world.IsAxisAligned()) {
        size_t n = size_t(box.x1 - box.x0);
        Color* first = frame + size_t(box.y0) * fw + box.x0;
        // Nothing shows through an opaque colour, so the first row is filled and copied to the
        // others without reading the frame.
        if (c.a == 255) {
            FillPixels(first, n, c);
            for (int y = box.y0 + 1; y < box.y1; ++y)
                std::memcpy(first + size_t(y - box.y0) * fw, first, n * sizeof(Color));
            return;
        }
        for (int y = box.y0; y < box.y1; ++y) {
            Color* d = frame + size_t(y) * fw;
            for (int x = box.x0; x < box.x1; ++x)
                Blend(d[x], c);
        }
        return;
    }
    // Under rotation the box also covers pixels off the rectangle, so each centre is mapped back
    // and tested. Along a row only x changes, hence the steps by a and b alone.
    Affine toLocal = world.Inverse();
    for (int y = box.y0; y < box.y1; ++y) {
        Vec2 p = toLocal.Apply({box.x0 + 0.5f, y + 0.5f});
        Color* d = frame + size_t(y) * fw + box.x0;
        for (int x = box.x0; x < box.x1; ++x, ++d, p.x += toLocal.a, p.y += toLocal.b)
            if (local.Contains(p)) Blend(*d, c);
    }
}

// An empty image still yields a real 1 x 1 texture, so the caller gets a pointer it can use.
std::shared_ptr<Texture> SoftRenderer::CreateTexture(const Image& pixels) {
    if (pixels.Empty()) return std::make_shared<SoftTexture>(Image(1, 1));
    return std::make_shared<SoftTexture>(PremultipliedCopy(pixels));
}

// The map holds weak pointers: a picture is shared while somebody uses it and loaded again once
// the last user has let go.
std::shared_ptr<Texture> SoftRenderer::LoadTexture(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end())
        if (auto live = it->second.lock()) return live;
    std::string error;
    std::optional<Image> img = LoadImageFile(path, &error);
    if (!img) {
        LogError("renderer", "cannot load image '" + path + "': " + error);
        // A failed load gives a magenta and black board of 4-pixel squares marked as a fallback.
        // It is not entered in files_, so the next request tries the file again.
        Image board(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                board.Set(x, y, ((x / 4 + y / 4) % 2) ? Color{255, 0, 255, 255} : Color::Black());
        auto t = std::make_shared<SoftTexture>(PremultipliedCopy(board));
        t->SetFallback(path);
        return t;
    }
    auto t = CreateTexture(*img);
    // Entries of released textures are swept out once the map reaches 256. Those still in use
    // stay, so the map can grow beyond that.
    if (files_.size() >= 256) std::erase_if(files_, [](const auto& f) { return f.second.expired(); });
    files_[path] = t;
    return t;
}

// Returns a copy with straight alpha and leaves the frame untouched, so drawing can go on
// afterwards.
Image SoftRenderer::ReadPixels() {
    Image out(frame_.Width(), frame_.Height());
    const Color* s = frame_.Data();
    Color* d = out.Data();
    for (size_t i = 0, n = size_t(out.Width()) * out.Height(); i < n; ++i) {
        Color p = s[i];
        // Opaque pixels are the same in both forms, and alpha 0 would mean a division by zero.
        if (p.a == 255 || p.a == 0) {
            d[i] = p;
        } else {
            // Undoes the premultiplication as far as bytes allow: 200 at alpha 128 was stored as
            // 100 and comes back as 199.
            d[i] = {uint8_t(std::min(255, p.r * 255 / p.a)), uint8_t(std::min(255, p.g * 255 / p.a)),
                    uint8_t(std::min(255, p.b * 255 / p.a)), p.a};
        }
    }
    return out;
}

}  // namespace vx
