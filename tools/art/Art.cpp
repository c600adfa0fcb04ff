/*
 * Paints the game's pictures in code: board, pieces, backgrounds, avatars, frames, icons and
 * banners. Shapes are distance functions, negative inside, and shaders map a pixel position to a
 * colour; each picture is a run of paint calls on a new Canvas. Later calls cover earlier ones, so
 * shadows and glows come first and outlines, text and gloss last. Board points and pieces share
 * the column and row mapping of PointX and PointY. Text goes through Fonts, which opens each face
 * and size once and owns it. Tables and backgrounds are kept in memo_ under prefixed keys, while
 * the other pictures are painted on each call.
 */
#include "Art.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vexaquz::art {

using namespace palette;
namespace {

constexpr float PI = 3.14159265F;
using G = BoardGeometry;

// The standard position: kinds by column on the back rank.
constexpr int BACK_RANK[9] = {4, 3, 2, 1, 0, 1, 2, 3, 4};
// Indexed by the same kind numbers that BACK_RANK holds: 0 is the general, 4 the chariot, 5 the
// cannon and 6 the soldier. Both glyph tables must keep this order, since Glyph picks from either
// one with the same index.
const char* const RED_GLYPHS[7] = {"帥", "仕", "相", "傌", "俥", "炮", "兵"};
const char* const BLACK_GLYPHS[7] = {"將", "士", "象", "馬", "車", "砲", "卒"};

// A shape that counts every point as deep inside, so a shader painted through it covers the whole
// canvas with no soft edge anywhere.
Sdf Everywhere() {
    return [](float, float) { return -1000.0F; };
}

// Multiplies the shader's own alpha instead of replacing it, so a colour that is already
// translucent becomes fainter still. The shader is captured by value, so the result can outlive
// the argument.
Shader WithAlpha(Shader s, float a) {
    return [=](float x, float y) {
        Rgba c = s(x, y);
        c.a *= a;
        return c;
    };
}

// Picks the board material by theme name. A name that matches nothing gets the plain wood, so a
// new theme still renders before it has a branch here. The seed feeds the noise, so the same name
// and seed give the same surface.
Shader Surface(const std::string& theme, unsigned seed) {
    if (theme == "jade")
        return [seed](float x, float y) {
            float v = Fbm(x / 160, y / 90, seed);
            // Veins lie where the sine crosses zero, since one minus its absolute value peaks
            // there. The tenth power thins them: 0.9 becomes about 0.35, but 0.5 drops to about
            // 0.001. Adding the noise v inside the sine bends the otherwise straight diagonal
            // lines.
            float vein = std::pow(1 - std::fabs(std::sin((x * 0.008F + y * 0.013F + v * 4) * 1.3F)), 10.0F);
            Rgba base = Lerp(Hex(0xA9D6BE), Hex(0x5E9E84), v);
            return Lerp(base, Hex(0xDDEFE3), vein * 0.18F);
        };
    if (theme == "lacquer")
        return [seed](float x, float y) {
            float v = Fbm(x / 300, y / 300, seed);
            float sheen = 0.5F + 0.5F * std::sin((x + y) * 0.004F + v * 3);
            return Lerp(Hex(0x6A100E), Hex(0x9A2019), sheen * 0.8F);
        };
    // The shop's wooden board: a redder, darker hardwood than the built-in boards.
    if (theme == "rosewood") return Wood(Hex(0xD99A6C), Hex(0x8E4A2A), seed, 2.2F);
    return Wood(Hex(0xE2B472), Hex(0xB9783A), seed, 1.6F);
}

// Shades for the grid, chosen to stand out from Surface: dark green on jade, gold on the dark
// lacquer, and brown for the remaining themes, which are all wood there.
Rgba LineColour(const std::string& theme) {
    if (theme == "jade") return Hex(0x173F33, 0.88F);
    if (theme == "lacquer") return Hex(0xE3B760, 0.92F);
    return Hex(0x3A2212, 0.86F);
}

float PointX(int col) {
    return static_cast<float>(G::MARGIN_X + G::SPACING * col);
}
// Row 0 is Red's back rank, drawn at the bottom.
float PointY(int row) {
    // Canvas y grows downwards, so the row is flipped: row 9 lands on MARGIN_Y and row 0 lies nine
    // spacings below it.
    return static_cast<float>(G::MARGIN_Y + G::SPACING * (9 - row));
}

// Must run before the shape itself is painted, otherwise the shadow darkens it. The offset is
// applied by sampling the shape at the pixel minus (dx, dy): with dx = 2 the pixel at x = 12 asks
// about 10.5, which moves the shadow two pixels to the right. The mask spans the whole canvas, so
// the cost does not depend on the size of the shape.
void DropShadow(Canvas& c, const Sdf& shape, float dx, float dy, int blur, float alpha) {
    std::vector<float> mask(static_cast<size_t>(c.W()) * c.H());
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x)
            mask[static_cast<size_t>(y) * c.W() + x] =
                std::clamp(0.5F - shape(x + 0.5F - dx, y + 0.5F - dy), 0.0F, 1.0F);
    // The mask turns distance into coverage at each pixel centre: 0.5 inside gives 1, the exact
    // edge gives 0.5 and 0.5 outside gives 0. It is blurred before painting so that only the
    // shadow softens, not what is already on the canvas.
    c.PaintMask(c.Blur(mask, blur), Solid(Hex(0x000000, alpha)));
}

// A glyph: carved look with a light edge below-right and the fill on top.
void GlyphOn(Canvas& c, TTF_Font* font, const std::string& text, float cx, float cy, const Shader& fill,
             Rgba edge, int outline = 0, Rgba outlineColour = {}) {
    // The outline goes down first as a wider mask in its own colour, so the edge and the fill
    // leave only its border showing.
    if (outline > 0) c.PaintMask(c.TextMask(font, text, cx, cy, outline), Solid(outlineColour));
    auto mask = c.TextMask(font, text, cx, cy);
    // The edge is the same mask moved one pixel right and down. The fill then hides all of it but
    // a thin rim, so reversing these two paints would put the edge colour over the character.
    c.PaintMask(c.Shift(mask, 1, 1), Solid(edge));
    c.PaintMask(mask, fill);
}

// A highlight set towards the upper left. For r = 40 its centre is 11.2 left and 12.8 up, with a
// radius of 24.8. The gradient reaches zero alpha at that same radius, so the highlight has no
// visible border.
void Gloss(Canvas& c, float cx, float cy, float r, float alpha) {
    c.Paint(Circle(cx - r * 0.28F, cy - r * 0.32F, r * 0.62F),
            Radial(cx - r * 0.28F, cy - r * 0.32F, r * 0.62F, Hex(0xFFFFFF, alpha), Hex(0xFFFFFF, 0)), 1.5F);
}

// y0 and y1 are canvas coordinates, not offsets within a shape, so each caller passes the top and
// bottom of what it paints to get the full light-to-dark range.
Shader GoldShader(float y0, float y1) {
    return [=](float x, float y) {
        // The lower bound of 1 on the height keeps the division defined when y0 and y1 are equal
        // or lie in the wrong order.
        float t = (y - y0) / std::max(1.0F, y1 - y0);
        // A sine band of light laid over the vertical gradient. The small x term tilts it, so that
        // broad gold areas do not show flat horizontal stripes.
        float band = 0.5F + 0.5F * std::sin(t * 7.5F + x * 0.01F);
        return Lerp(Lerp(Hex(0xFBE6A2), Hex(0xB8862B), t), Hex(0xFFF4CC), band * 0.25F);
    };
}

// Everything inside the coin scales with r except the outline widths and the shadow offset, so
// small and large coins keep equally crisp lines.
void Coin(Canvas& c, float cx, float cy, float r) {
    DropShadow(c, Circle(cx, cy, r), 2, 3, 2, 0.35F);
    c.Paint(Circle(cx, cy, r), GoldShader(cy - r, cy + r));
    c.Paint(Ring(Circle(cx, cy, r - 1.5F), 1.2F), Hex(0x8A5A14, 0.9F));
    c.Paint(Ring(Circle(cx, cy, r * 0.78F), 1.0F), Hex(0x9A6A1C, 0.7F));
    // Half the side of the square hole: r = 40 gives 8.8, a hole 17.6 wide. The hole is painted in
    // dark brown over a rim two pixels larger, not cut out, so whatever lies behind the coin does
    // not show through.
    const float h = r * 0.22F;
    c.Paint(RoundRect(cx - h - 2, cy - h - 2, 2 * h + 4, 2 * h + 4, 2), Hex(0x8A5A14, 0.9F));
    c.Paint(RoundRect(cx - h, cy - h, 2 * h, 2 * h, 1), Hex(0x5A3608));
    Gloss(c, cx, cy, r, 0.35F);
}

// w is the full width and the other measures follow from it: w = 96 gives h = 52.8 and a dome
// radius of 19.2. The body's top edge dips between the raised ends, and the dome is centred just
// above that dip.
void Ingot(Canvas& c, float cx, float cy, float w) {
    const float h = w * 0.55F;
    // A boat-shaped body with raised ends and a dome.
    Sdf body = Polygon({{cx - w / 2, cy - h * 0.25F},
                        {cx - w * 0.3F, cy + h * 0.35F},
                        {cx + w * 0.3F, cy + h * 0.35F},
                        {cx + w / 2, cy - h * 0.25F},
                        {cx + w * 0.25F, cy - h * 0.05F},
                        {cx - w * 0.25F, cy - h * 0.05F}});
    Sdf dome = Circle(cx, cy - h * 0.08F, w * 0.2F);
    Sdf all = Union(body, dome);
    // One shadow for the union. Separate shadows for the body and the dome would darken twice
    // where the two overlap.
    DropShadow(c, all, 2, 4, 3, 0.35F);
    c.Paint(body, GoldShader(cy - h * 0.3F, cy + h * 0.4F));
    c.Paint(dome, Radial(cx - w * 0.06F, cy - h * 0.2F, w * 0.25F, Hex(0xFFF1C0), Hex(0xC89432)));
    c.Paint(Ring(body, 0.8F), Hex(0x8A5A14, 0.8F));
}

Shader TileShader(Rgba top, Rgba bottom) {
    // The range runs two pixels past the 10 to 150 extent of the tile, and like the tile it
    // assumes a canvas of 160 by 160.
    return Vertical(8, 152, top, bottom);
}

// The common base of the item icons: shadow, coloured plate, gold rim and a sheen over the upper
// part. It has to be drawn first, because the plate would cover any symbol painted earlier.
void Tile(Canvas& c, Rgba top, Rgba bottom) {
    Sdf tile = RoundRect(10, 10, 140, 140, 30);
    DropShadow(c, tile, 0, 4, 4, 0.35F);
    c.Paint(tile, TileShader(top, bottom));
    c.Paint(Ring(RoundRect(14, 14, 132, 132, 26), 2.2F), GoldShader(10, 150));
    c.Paint(RoundRect(20, 18, 120, 50, 22), Vertical(18, 68, Hex(0xFFFFFF, 0.22F), Hex(0xFFFFFF, 0)), 1.5F);
}

}  // namespace

Fonts::Fonts() {
    // SDL_ttf is initialised only when nobody has done so yet. A failure does not throw; it leaves
    // the constructor before ok_ is set.
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    ok_ = true;
}

Fonts::~Fonts() {
    // The fonts are owned here, so pointers handed out by Open end with this object. SDL_ttf needs
    // fonts closed while it is still initialised, so this destructor has to run before any
    // TTF_Quit.
    for (auto& [k, f] : open_)
        if (f) TTF_CloseFont(f);
}

// Returns a cached font that the caller must not close. Failure is reported by exception, never by
// a null pointer, so the drawing code uses the result directly.
TTF_Font* Fonts::Open(const std::string& path, int index, int px) {
    // The pixel size is part of the key, because one opened font serves one size. For example,
    // index 0 at 40 pixels gives a key ending in "#0@40".
    const std::string key = path + "#" + std::to_string(index) + "@" + std::to_string(px);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), px, index);
    // Thrown before anything is stored, so a failed open leaves no null entry behind and a later
    // call tries the file again.
    if (!f) throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
    open_[key] = f;
    return f;
}

TTF_Font* Fonts::Serif(int px) {
    // The index selects one face within the collection file. The path is absolute, so a machine
    // without this font gets the exception from Open.
    return Open("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", 3, px);
}

TTF_Font* Fonts::Sans(int px) {
    return Open("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 3, px);
}

TTF_Font* Fonts::Latin(int px) {
    return Open("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 0, px);
}

Canvas Art::Table(const BoardTheme& theme) const {
    // The key holds just the name and the seed, the two theme fields this picture depends on. If
    // the painting starts to use another field, that field must join the key, or two different
    // themes would share one cached picture.
    const std::string key = "table/" + theme.name + "/" + std::to_string(theme.seed);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    const float W = G::TABLE_W, H = G::TABLE_H;
    Canvas c(G::TABLE_W, G::TABLE_H);
    Sdf plate = RoundRect(0, 0, W, H, 22);
    c.Paint(plate, Surface(theme.name, theme.seed));
    // Vignette and a raised frame.
    c.Paint(plate, [=](float x, float y) {
        // Offsets are scaled so that the middle of each edge lies at distance 1 and a corner at
        // about 1.41. Darkening starts at 0.55, which gives an alpha of about 0.16 at the middle
        // of an edge and 0.30 in the corners.
        float dx = (x - W / 2) / (W / 2), dy = (y - H / 2) / (H / 2);
        float d = std::clamp(std::sqrt(dx * dx + dy * dy) - 0.55F, 0.0F, 1.0F);
        return Hex(0x2A1405, d * 0.35F);
    });
    const Rgba lines = LineColour(theme.name);
    const Rgba frameDark = theme.name == "lacquer" ? Hex(0x3A0806, 0.85F) : Hex(0x2A1405, 0.45F);
    c.Paint(Ring(RoundRect(5, 5, W - 10, H - 10, 18), 4.5F), frameDark);
    c.Paint(Ring(RoundRect(15, 15, W - 30, H - 30, 12), 1.3F), GoldShader(0, H));
    c.Paint(Ring(RoundRect(1.5F, 1.5F, W - 3, H - 3, 21), 1.2F), Hex(0xFFFFFF, 0.25F));

    const float x0 = PointX(0), x1 = PointX(8), yTop = PointY(9), yBottom = PointY(0);
    const float hw = 1.35F;
    // Outer border, then the grid.
    c.Paint(Ring(RoundRect(x0 - 9, yTop - 9, x1 - x0 + 18, yBottom - yTop + 18, 2), 2.2F), lines);
    for (int row = 0; row < 10; ++row)
        c.Paint(Segment(x0, PointY(row), x1, PointY(row), hw), lines);
    for (int col = 0; col < 9; ++col) {
        // The two outer files run unbroken from top to bottom, while the seven inner ones stop at
        // rows 5 and 4, which leaves the river open between them.
        if (col == 0 || col == 8) {
            c.Paint(Segment(PointX(col), yTop, PointX(col), yBottom, hw), lines);
        } else {
            c.Paint(Segment(PointX(col), yTop, PointX(col), PointY(5), hw), lines);
            c.Paint(Segment(PointX(col), PointY(4), PointX(col), yBottom, hw), lines);
        }
    }
    // Palaces.
    for (int base : {0, 7}) {
        // The two diagonals join columns 3 and 5 across three rows: base 0 covers rows 0 to 2 and
        // base 7 covers rows 7 to 9.
        c.Paint(Segment(PointX(3), PointY(base), PointX(5), PointY(base + 2), hw), lines);
        c.Paint(Segment(PointX(5), PointY(base), PointX(3), PointY(base + 2), hw), lines);
    }
    // Position marks of the cannons and soldiers.
    auto mark = [&](int col, int row) {
        const float px = PointX(col), py = PointY(row);
        // Each mark has four corner brackets, one for each sign pair. A bracket starts 6 pixels
        // from the point in both directions and its arms run 13 pixels outwards.
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                // On the edge files the outward brackets would lie beyond the board, so column 0
                // keeps only its right half and column 8 only its left.
                if ((col == 0 && sx < 0) || (col == 8 && sx > 0)) continue;
                const float ax = px + sx * 6.0F, ay = py + sy * 6.0F;
                c.Paint(Segment(ax, ay, ax + sx * 13.0F, ay, 1.1F), lines);
                c.Paint(Segment(ax, ay, ax, ay + sy * 13.0F, 1.1F), lines);
            }
    };
    for (int row : {2, 7})
        for (int col : {1, 7})
            mark(col, row);
    for (int row : {3, 6})
        for (int col : {0, 2, 4, 6, 8})
            mark(col, row);
    // The river: a faint band. Its words are the board view's labels, coloured by the style, so
    // the picture leaves them out (drawn here too they doubled).
    c.Paint(RoundRect(x0 + 2, PointY(5) + 3, x1 - x0 - 4, PointY(4) - PointY(5) - 6, 4),
            Hex(0xFFFFFF, 0.06F));
    memo_.emplace(key, c);
    return c;
}

// The disc without its character. PieceBack paints over it, and BoardWithPieces lays a Glyph on
// it.
Canvas Art::PieceBody(const BoardTheme& theme, bool red) const {
    Canvas c(G::PIECE_IMAGE, G::PIECE_IMAGE);
    // PieceBack repeats this centre for its motif, so the two must change together.
    const float cx = 39, cy = 38, r = 35;
    // The offset sits in the circle itself and the shift arguments are zero; the disc painted
    // later covers all but the lower rim of this shadow.
    DropShadow(c, Circle(cx + 0.5F, cy + 2.5F, r), 0, 0, 2, 0.5F);
    Shader body;
    Rgba ring;
    if (theme.name == "jade") {
        body = [=](float x, float y) {
            // The side shifts the noise position, so red and black stones show different patterns
            // from the same seed. The wood branch gets the same effect by adding 11 or 29 to the
            // seed.
            float v = Fbm(x / 14 + (red ? 3 : 9), y / 11, theme.seed + 3);
            return Lerp(Radial(cx - 10, cy - 12, r * 1.6F, Hex(0xE6F4E8), Hex(0x86C0A3))(x, y), Hex(0xF6FBF6),
                        v * 0.3F);
        };
        ring = red ? Hex(0xB22A1E) : Hex(0x123F33);
    } else if (theme.name == "lacquer") {
        body = Radial(cx - 10, cy - 12, r * 1.7F, Hex(0x4A3630), Hex(0x0E0908));
        ring = red ? Hex(0xE0563A) : Hex(0xE3B760);
    } else {
        Shader grain = Wood(Hex(0xF6E2B6), Hex(0xDDB77C), theme.seed + (red ? 11 : 29), 0.25F);
        body = [=](float x, float y) {
            Rgba g = grain(x, y);
            // Distance from a light point up and to the left of the centre. The blend towards
            // brown grows with it and stops at 0.7, which makes the flat grain look domed without
            // hiding it.
            float d = std::hypot(x - (cx - 9), y - (cy - 11)) / (r * 1.7F);
            return Lerp(g, Hex(0xB98A4E), std::clamp(d, 0.0F, 1.0F) * 0.7F);
        };
        ring = red ? Hex(0xB0281C) : Hex(0x2A2420);
    }
    c.Paint(Circle(cx, cy, r), body);
    // The rim: a darker edge, a light bevel above, and the engraved rings.
    c.Paint(Ring(Circle(cx, cy, r - 1.2F), 1.4F), Hex(0x000000, 0.28F));
    // The second shape is negative only above the centre line, so the intersection keeps just the
    // upper half of the ring as the lit bevel.
    c.Paint(Intersect(Ring(Circle(cx, cy, r - 3.5F), 1.2F), [=](float, float y) { return y - cy; }),
            Hex(0xFFFFFF, 0.22F), 2.0F);
    c.Paint(Ring(Circle(cx, cy, r - 7), 1.35F), ring);
    c.Paint(Ring(Circle(cx, cy, r - 4.2F), 0.55F), WithAlpha(Solid(ring), 0.55F));
    Gloss(c, cx, cy, r, theme.name == "lacquer" ? 0.16F : 0.22F);
    return c;
}

Canvas Art::PieceBack(const BoardTheme& theme, bool red) const {
    Canvas c = PieceBody(theme, red);
    const float cx = 39, cy = 38;
    Rgba motif =
        theme.name == "lacquer" ? Hex(0xE3B760, 0.85F) : (red ? Hex(0xB0281C, 0.8F) : Hex(0x2A2420, 0.8F));
    // A four-petal knot: the back of a face-down piece.
    for (int k = 0; k < 4; ++k) {
        // The extra eighth of a turn puts the petals on the diagonals. Their centres are 9 from
        // the middle and their radius is 7.5, so neighbours, about 12.7 apart, overlap and look
        // interlaced.
        float a = k * PI / 2 + PI / 4;
        c.Paint(Ring(Circle(cx + std::cos(a) * 9, cy + std::sin(a) * 9, 7.5F), 1.3F), motif);
    }
    c.Paint(Circle(cx, cy, 3.2F), motif);
    return c;
}

// Paints the character alone, for laying over a body. kind must be 0 to 6, as it indexes the glyph
// tables directly. An unknown set name gets the plain ink style.
Canvas Art::Glyph(const std::string& set, bool red, int kind) const {
    Canvas c(G::GLYPH_IMAGE, G::GLYPH_IMAGE);
    const std::string text = red ? RED_GLYPHS[kind] : BLACK_GLYPHS[kind];
    TTF_Font* f = fonts_.Serif(40);
    const float cx = G::GLYPH_IMAGE / 2.0F, cy = G::GLYPH_IMAGE / 2.0F;
    // The gilded set colours the sides differently: red characters get a thin gold outline to lift
    // them off the dark piece, while black ones are filled with gold and need none.
    if (set == "gilded") {
        if (red)
            GlyphOn(c, f, text, cx, cy, Vertical(10, 46, Hex(0xF0643A), Hex(0xB5281A)), Hex(0x000000, 0.5F),
                    1, Hex(0xE3B760, 0.9F));
        else
            GlyphOn(c, f, text, cx, cy, GoldShader(10, 46), Hex(0x000000, 0.5F));
    } else if (set == "jade") {
        GlyphOn(c, f, text, cx, cy,
                red ? Vertical(10, 46, Hex(0xC8402A), Hex(0x8E1E12))
                    : Vertical(10, 46, Hex(0x245F4E), Hex(0x0B2F25)),
                Hex(0xFFFFFF, 0.45F));
    } else {
        GlyphOn(c, f, text, cx, cy,
                red ? Vertical(10, 46, Hex(0xD23A26), Hex(0x92190F))
                    : Vertical(10, 46, Hex(0x3A322C), Hex(0x110D0B)),
                Hex(0xFFF6E0, 0.45F));
    }
    return c;
}

// Paints the full opening position of 32 pieces. The board is changed in place after Table returns
// it, so this relies on a Canvas copy being independent of the one kept in memo_.
Canvas Art::BoardWithPieces(const BoardTheme& theme) const {
    Canvas board = Table(theme);
    // Each body is rendered once and stamped 16 times; only the characters are rendered for every
    // piece.
    Canvas rb = PieceBody(theme, true), bb = PieceBody(theme, false);
    auto place = [&](int col, int row, bool red, int kind) {
        const int px = static_cast<int>(PointX(col)), py = static_cast<int>(PointY(row));
        board.Draw(red ? rb : bb, px - G::PIECE_IMAGE / 2, py - G::PIECE_IMAGE / 2);
        board.Draw(Glyph(theme.glyphs, red, kind), px - G::GLYPH_IMAGE / 2, py - G::GLYPH_IMAGE / 2 - 1);
    };
    for (int col = 0; col < 9; ++col) {
        // The back rank reads the same from both ends, so one table serves both sides without
        // mirroring the columns.
        place(col, 0, true, BACK_RANK[col]);
        place(col, 9, false, BACK_RANK[col]);
    }
    for (int col : {1, 7}) {
        place(col, 2, true, 5);
        place(col, 7, false, 5);
    }
    for (int col : {0, 2, 4, 6, 8}) {
        place(col, 3, true, 6);
        place(col, 6, false, 6);
    }
    return board;
}

// Averages the source pixels under each target pixel. A source pixel on a boundary counts fully
// for both neighbours: going from 160 to 130 the step is about 1.23, so target 0 reads columns 0
// and 1 and target 1 reads columns 1 and 2.
Canvas Art::Downscale(const Canvas& src, int w, int h) {
    Canvas out(w, h);
    const float sx = static_cast<float>(src.W()) / w, sy = static_cast<float>(src.H()) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba acc{0, 0, 0, 0};
            float n = 0;
            // Adding 0.999 before the cut to int rounds the end up, so a partly covered last pixel
            // is included, and the min keeps it within the source.
            for (int yy = static_cast<int>(y * sy);
                 yy < std::min(src.H(), static_cast<int>((y + 1) * sy + 0.999F)); ++yy)
                for (int xx = static_cast<int>(x * sx);
                     xx < std::min(src.W(), static_cast<int>((x + 1) * sx + 0.999F)); ++xx) {
                    Rgba p = src.At(xx, yy);
                    // Colours are weighted by alpha so that transparent pixels do not tint the
                    // edges. One opaque red and one clear black pixel give full red at alpha 0.5;
                    // a plain average would give a dark red.
                    acc.r += p.r * p.a, acc.g += p.g * p.a, acc.b += p.b * p.a, acc.a += p.a;
                    n += 1;
                }
            // With no alpha at all there is no colour to divide by, so the target pixel keeps its
            // initial value.
            if (acc.a > 0) out.Set(x, y, {acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, acc.a / n});
        }
    return out;
}

Canvas Art::Background(const std::string& name) const {
    // The lookup has to come first. The arguments of emplace are evaluated before the call, so
    // emplace alone would render the picture again even when the key is already stored.
    auto it = memo_.find("background/" + name);
    if (it != memo_.end()) return it->second;
    return memo_.emplace("background/" + name, RenderBackground(name)).first->second;
}

// Paints the scene from back to front, with positions given as fixed pixels. A name other than
// river or mountain gets the temple, and Background then stores that under the name it was given.
Canvas Art::RenderBackground(const std::string& name) const {
    const int W = G::BACKGROUND_W, H = G::BACKGROUND_H;
    Canvas c(W, H);
    auto ridge = [&](unsigned seed, float base, float amp, float scale, Rgba top, Rgba bottom, float mistTo) {
        // Paints one range of hills with mist at its foot. Ranges must be called from far to near,
        // as each covers the lower part of those before it.
        c.Paint(Everywhere(), [=](float x, float y) {
            float h =
                base - amp * Fbm(x / scale, 0.5F, seed, 5) - amp * 0.35F * std::sin(x / scale * 2.1F + seed);
            // h is the crest height for this column. It depends on x alone, because the noise is
            // read at a fixed y, so everything above it can stay clear.
            if (y < h) return Rgba{0, 0, 0, 0};
            Rgba col = Lerp(top, bottom, (y - h) / 260);
            // The first factor softens the crest over 1.5 pixels. The second is the mist: full
            // strength down to mistTo below the crest, then a fade over 120 pixels. With mistTo =
            // 220 the hill is gone 340 pixels below its crest.
            col.a *=
                std::clamp((y - h) / 1.5F, 0.0F, 1.0F) * std::clamp(1 - (y - h - mistTo) / 120, 0.0F, 1.0F);
            return col;
        });
    };
    if (name == "river") {
        c.Paint(Everywhere(), Vertical(0, 980, Hex(0xF7E7C6), Hex(0xEDB47A)));
        c.Paint(Circle(520, 410, 190), Radial(520, 410, 190, Hex(0xF6C27C, 0.55F), Hex(0xF6C27C, 0)), 2);
        c.Paint(Circle(520, 410, 82), Radial(500, 390, 100, Hex(0xE8623A), Hex(0xC83A24)));
        ridge(3, 700, 180, 260, Hex(0xC99C7A, 0.75F), Hex(0xE9C39B, 0.6F), 220);
        ridge(7, 820, 160, 200, Hex(0x9A6649, 0.9F), Hex(0xC49270, 0.8F), 180);
        ridge(11, 950, 120, 150, Hex(0x5B3426), Hex(0x7A4A35), 400);
        // Water with streaks and the sun's reflection.
        c.Paint(RoundRect(-10, 985, W + 20, H - 975, 0), [](float x, float y) {
            Rgba base = Lerp(Hex(0xE3AC7E), Hex(0x6B3D2C), (y - 985) / 350);
            // The eighth power leaves only narrow bright lines, about 11 pixels apart, and the
            // noise bends them into ripples.
            float streak = std::pow(0.5F + 0.5F * std::sin(y * 0.55F + Fbm(x / 90, y / 12, 5) * 8), 8.0F);
            float sun =
                std::exp(-std::pow((x - 520) / 60, 2.0F)) * std::clamp(1 - (y - 985) / 300, 0.0F, 1.0F);
            return Lerp(Lerp(base, Hex(0xF7D9A8), streak * 0.35F), Hex(0xF29A5C), sun * streak * 0.9F);
        });
        // A junk on the water and birds in the sky.
        c.Paint(Polygon({{140, 1060}, {290, 1060}, {265, 1085}, {165, 1085}}), Hex(0x2E1A12));
        c.Paint(Polygon({{212, 945}, {212, 1056}, {150, 1050}, {168, 990}}), Hex(0x3B2218, 0.95F));
        c.Paint(Polygon({{218, 960}, {218, 1056}, {268, 1050}, {258, 1000}}), Hex(0x3B2218, 0.9F));
        c.Paint(Segment(215, 940, 215, 1062, 1.8F), Hex(0x2E1A12));
        for (auto [bx, by, s] :
             {std::tuple{180.0F, 250.0F, 1.0F}, {230.0F, 230.0F, 0.8F}, {265.0F, 262.0F, 0.7F}}) {
            c.Paint(Segment(bx - 14 * s, by - 6 * s, bx, by, 1.6F * s), Hex(0x3B2218, 0.8F));
            c.Paint(Segment(bx, by, bx + 14 * s, by - 6 * s, 1.6F * s), Hex(0x3B2218, 0.8F));
        }
    } else if (name == "mountain") {
        c.Paint(Everywhere(), [](float x, float y) {
            float paper = Fbm(x / 6, y / 6, 41, 3);
            return Lerp(Lerp(Hex(0xF1E6CD), Hex(0xE4D3B0), y / 1334), Hex(0xD8C7A2), paper * 0.25F);
        });
        ridge(21, 520, 260, 180, Hex(0x9AAEA4, 0.45F), Hex(0xEDE3CC, 0.2F), 160);
        ridge(25, 700, 300, 160, Hex(0x6F877C, 0.7F), Hex(0xE9DEC5, 0.3F), 200);
        ridge(29, 930, 260, 140, Hex(0x3E5449, 0.85F), Hex(0xD9CDB0, 0.4F), 240);
        ridge(33, 1180, 200, 120, Hex(0x24322B), Hex(0x4A5E52, 0.9F), 800);
        // Pines on the near ridge.
        for (float px : {90.0F, 130.0F, 610.0F, 660.0F}) {
            // The sine of the x position serves as a cheap fixed variation, so the trees do not
            // stand on one level line.
            float base = 1120 + 20 * std::sin(px);
            c.Paint(Segment(px, base, px, base - 90, 3), Hex(0x1C2621));
            for (int k = 0; k < 4; ++k) {
                // The tiers climb and narrow from the bottom up: the first has a half-width of 36
                // at 30 above the foot, the fourth 15 at 90. Each is 24 tall and set 20 above the
                // last, so they overlap.
                float yy = base - 30 - k * 20, ww = 36 - k * 7;
                c.Paint(Polygon({{px - ww, yy}, {px + ww, yy}, {px, yy - 24}}), Hex(0x1F2E26, 0.95F));
            }
        }
        // The painter's seal.
        c.Paint(RoundRect(630, 1230, 72, 72, 6), Hex(0xB3261A, 0.92F));
        GlyphOn(c, fonts_.Serif(52), "山", 666, 1266, Solid(Hex(0xF6E7CF)), Hex(0x000000, 0));
    } else {
        // Temple: a red lacquer wall, gold fretwork bands and hanging lanterns.
        c.Paint(Everywhere(), [](float x, float y) {
            float v = Fbm(x / 240, y / 240, 61);
            return Lerp(Lerp(Hex(0x8A1A14), Hex(0x4A0B08), y / 1334), Hex(0xA02A1E), v * 0.25F);
        });
        auto fret = [&](float y0) {
            c.Paint(RoundRect(0, y0, W, 54, 0), Hex(0x3A0705, 0.7F));
            // Each key fits a square cell of 54: 9 + 36 + 9 for the outer ring and 19 + 16 + 19
            // for the inner one. The step equals the band height, so the pattern repeats evenly.
            for (float x = 0; x < W; x += 54) {
                Sdf key = Ring(RoundRect(x + 9, y0 + 9, 36, 36, 2), 2.2F);
                Sdf inner = Ring(RoundRect(x + 19, y0 + 19, 16, 16, 1), 2.2F);
                c.Paint(Union(key, inner), GoldShader(y0, y0 + 54));
            }
            c.Paint(Segment(0, y0 + 1, W, y0 + 1, 1.5F), GoldShader(y0, y0 + 3));
            c.Paint(Segment(0, y0 + 53, W, y0 + 53, 1.5F), GoldShader(y0, y0 + 3));
        };
        fret(150);
        // The band is 54 high, so this leaves 151 pixels below it, matching the 150 above the
        // first one.
        fret(H - 205);
        // A faint carved lattice over the wall.
        c.Paint(Everywhere(), [](float x, float y) {
            const float cell = 60;
            float fx = std::fmod(x, cell), fy = std::fmod(y + 30, cell);
            // Distance to the nearest bar within a 60-pixel cell. Two bars run the full length at
            // 6; the other two cross at the cell's middle. The added 100 switches those off
            // outside 18 to 42, which leaves a small cross in each cell.
            float d = std::min({std::fabs(fx - 6), std::fabs(fy - 6),
                                std::fabs(fx - cell / 2) + 100 * (fy < 18 || fy > 42),
                                std::fabs(fy - cell / 2) + 100 * (fx < 18 || fx > 42)});
            return Hex(0x2A0403, std::clamp(1.6F - d, 0.0F, 1.0F) * 0.35F);
        });
        // Drawn after the fretwork, so the tassels, which reach down to y = 170, hang in front of
        // the band that starts at 150.
        for (float lx : {95.0F, 375.0F, 655.0F}) {
            float ly = 78;
            c.Paint(Segment(lx, 0, lx, ly - 40, 1.6F), Hex(0x2A0604));
            c.Paint(Circle(lx, ly + 4, 95), Radial(lx, ly + 4, 95, Hex(0xFFB050, 0.35F), Hex(0xFFB050, 0)),
                    2);
            c.Paint(RoundRect(lx - 20, ly - 44, 40, 12, 3), GoldShader(ly - 44, ly - 32));
            Sdf body = [=](float x, float y) {
                // An ellipse with half-axes 52 and 40. Multiplying by 40 and subtracting 40 turns
                // the ratio into a rough pixel distance, which the edge smoothing and Ring need.
                return std::hypot((x - lx) / 52, (y - ly - 4) / 40) * 40 - 40;
            };
            c.Paint(body, Radial(lx - 12, ly - 8, 70, Hex(0xF25A3A), Hex(0x9A1510)));
            for (float k : {-0.55F, 0.0F, 0.55F})
                c.Paint(Ring(
                            [=](float x, float y) {
                                // The ribs are ellipses of the lantern's height but less width:
                                // the middle one has a half-width of 8, the outer ones 36.6, so
                                // they read as bars curving round the body.
                                return std::hypot((x - lx) / (52 * std::fabs(k) + 8), (y - ly - 4) / 40) *
                                           40 -
                                       40;
                            },
                            0.9F),
                        Hex(0x6A0C08, 0.6F));
            c.Paint(RoundRect(lx - 20, ly + 40, 40, 12, 3), GoldShader(ly + 40, ly + 52));
            for (int t = -2; t <= 2; ++t)
                c.Paint(Segment(lx + t * 4.0F, ly + 52, lx + t * 4.5F, ly + 92, 1.2F), Hex(0xE3B760, 0.9F));
        }
    }
    return c;
}

// The ids offered for avatars. Each needs an entry in the looks table of Avatar, as an id missing
// there is drawn as default1.
std::vector<std::string> Art::AvatarIds() {
    return {"default1", "default2", "default3", "default4", "general", "horse", "chariot", "cannon",
            "elephant", "advisor",  "dragon",   "tiger",    "crane",   "plum",  "lantern", "scholar"};
}

Canvas Art::Avatar(const std::string& id) const {
    struct Look {
        const char* glyph;
        unsigned inner, outer, ink;
    };
    static const std::map<std::string, Look> looks = {
        {"default1", {"帥", 0xF7E9CC, 0xD9B27A, 0xB0281C}},
        {"default2", {"將", 0xE9E2D0, 0xA9A08C, 0x221D19}},
        {"default3", {"象", 0xD6EEDF, 0x6FAE92, 0x173F33}},
        {"default4", {"士", 0xF0D2A4, 0xB47C40, 0x3A2212}},
        {"general", {"帥", 0xB8322A, 0x5E0D0D, 0xF6D88A}},
        {"horse", {"馬", 0xC08A50, 0x6A3E1C, 0xF7E9CC}},
        {"chariot", {"車", 0x3A3330, 0x110D0B, 0xE3B760}},
        {"cannon", {"砲", 0xEFD9B0, 0xC09560, 0x221D19}},
        {"elephant", {"相", 0xF7E0C8, 0xD08A6A, 0x9A1D12}},
        {"advisor", {"仕", 0xDCE6EE, 0x8FA6B8, 0x1E2A38}},
        {"dragon", {"龍", 0xD43C2A, 0x7A1210, 0xF6D88A}},
        {"tiger", {"虎", 0xF6D88A, 0xB8862B, 0x221D19}},
        {"crane", {"鶴", 0xF2F2EA, 0x9CC3C0, 0x1F3A3A}},
        {"plum", {"梅", 0xFBEDE6, 0xE0A0A0, 0x9A1D12}},
        {"lantern", {"燈", 0xF3A24A, 0xA8341A, 0xFFF1C9}},
        {"scholar", {"棋", 0x2E4A3E, 0x12241C, 0xE3B760}},
    };
    // The lookup falls back instead of failing, so an unknown id still yields a picture.
    const Look l = looks.count(id) ? looks.at(id) : looks.at("default1");
    Canvas c(160, 160);
    const float cx = 80, cy = 80, r = 78;
    c.Paint(Circle(cx, cy, r), Radial(cx - 20, cy - 26, r * 1.5F, Hex(l.inner), Hex(l.outer)));
    // A faint cloud pattern behind the character.
    c.Paint(Circle(cx, cy, r), [&](float x, float y) {
        float v = 0.5F + 0.5F * std::sin(x * 0.09F + 2 * std::sin(y * 0.05F)) * std::sin(y * 0.08F);
        // The sixth power keeps just the crests of the wave pattern, at an alpha of at most 0.12.
        return Hex(0xFFFFFF, std::pow(v, 6.0F) * 0.12F);
    });
    c.Paint(Ring(Circle(cx, cy, r - 7), 1.3F), WithAlpha(GoldShader(0, 160), 0.9F));
    TTF_Font* f = fonts_.Serif(78);
    auto mask = c.TextMask(f, l.glyph, cx, cy + 2);
    c.PaintMask(c.Blur(c.Shift(mask, 2, 3), 2), Solid(Hex(0x000000, 0.35F)));
    c.PaintMask(mask, Vertical(30, 130, Scale(Hex(l.ink), 1.15F), Scale(Hex(l.ink), 0.8F)));
    Gloss(c, cx, cy, r, 0.18F);
    // Comes last, so that whatever the character, its shadow or the gloss put beyond the disc is
    // cut off as well.
    c.Clip(Circle(cx, cy, r));
    return c;
}

std::vector<std::string> Art::FrameIds() {
    // The ids that Frame draws with their own decoration. Frame fills any other id with gold too,
    // but without the beads.
    return {"default1", "default2", "gold", "dragon", "jade", "lacquer"};
}

Canvas Art::Frame(const std::string& id) const {
    Canvas c(200, 200);
    // The opening has a radius of 79, one more than the disc of Avatar, so an avatar centred at
    // the same scale fits inside. The decorations below sit at radius 87, the middle of the band.
    const float cx = 100, cy = 100, inner = 79, outer = 95;
    Sdf band = Subtract(Circle(cx, cy, outer), Circle(cx, cy, inner));
    DropShadow(c, band, 0, 3, 3, 0.4F);
    Shader fill;
    if (id == "default1")
        fill = Wood(Hex(0xD9A866), Hex(0x8A5526), 5, 0.4F);
    else if (id == "default2")
        fill = Radial(cx, cy - 30, 140, Hex(0xC8322A), Hex(0x6A100E));
    else if (id == "jade")
        fill = [](float x, float y) { return Lerp(Hex(0x9CD2B8), Hex(0x3E8A6E), Fbm(x / 30, y / 24, 77)); };
    else if (id == "lacquer")
        fill = Radial(cx, cy - 30, 150, Hex(0x3E2C27), Hex(0x0E0908));
    else if (id == "dragon")
        fill = Radial(cx, cy - 30, 140, Hex(0xD43C2A), Hex(0x7A1210));
    else
        fill = GoldShader(5, 195);
    c.Paint(band, fill);
    c.Paint(Ring(Circle(cx, cy, outer - 0.8F), 1.6F), GoldShader(5, 195));
    c.Paint(Ring(Circle(cx, cy, inner + 0.8F), 1.6F), GoldShader(5, 195));
    if (id == "gold") {
        for (int k = 0; k < 16; ++k) {
            float a = k * PI / 8;
            float bx = cx + std::cos(a) * 87, by = cy + std::sin(a) * 87;
            c.Paint(Circle(bx, by, 4.5F), Radial(bx - 1.5F, by - 1.5F, 6, Hex(0xFFF6D0), Hex(0xA8741E)));
        }
    } else if (id == "dragon") {
        for (int k = 0; k < 24; ++k) {
            float a = k * PI / 12;
            c.Paint(Ring(Circle(cx + std::cos(a) * 87, cy + std::sin(a) * 87, 5), 0.9F),
                    Hex(0xF6D88A, 0.85F));
        }
        // The pearl at the top and two flames beside it.
        c.Paint(Polygon({{70, 22}, {100, 2}, {130, 22}, {100, 14}}), GoldShader(0, 24));
        c.Paint(Circle(100, 8, 9), Radial(96, 4, 12, Hex(0xFFFFFF), Hex(0xE3B760)));
    } else if (id == "jade") {
        for (int k = 0; k < 4; ++k) {
            // Starts a quarter turn back because y grows downwards, which puts the first plate at
            // the top, at y = 13, and the others at the right, bottom and left.
            float a = k * PI / 2 - PI / 2;
            float bx = cx + std::cos(a) * 87, by = cy + std::sin(a) * 87;
            c.Paint(RoundRect(bx - 9, by - 9, 18, 18, 4), GoldShader(by - 9, by + 9));
        }
    } else if (id == "lacquer") {
        for (int k = 0; k < 10; ++k) {
            float a = k * PI / 5 + 0.3F;
            float bx = cx + std::cos(a) * 87, by = cy + std::sin(a) * 87;
            for (int j = 0; j < 3; ++j)
                c.Paint(Ring(Circle(bx + (j - 1) * 4.0F, by - (j == 1 ? 2.0F : 0.0F), 3.4F), 0.8F),
                        Hex(0xE3B760, 0.9F));
        }
    } else if (id == "default2") {
        c.Paint(Ring(Circle(cx, cy, 87), 0.8F), Hex(0xE3B760, 0.7F));
    }
    Gloss(c, cx, cy, outer, 0.18F);
    return c;
}

// Tiers 0 to 6 show a growing treasure, and any other number gets the single coin of tier 0.
// EventBanner depends on tiers 3 and 6.
Canvas Art::GoldIcon(int tier) const {
    Canvas c(160, 160);
    c.Paint(Circle(80, 84, 70), Radial(80, 84, 70, Hex(0xFFE7A0, 0.45F), Hex(0xFFE7A0, 0)), 2);
    switch (tier) {
        case 0:
            Coin(c, 80, 82, 40);
            break;
        case 1:
            Coin(c, 60, 92, 32);
            Coin(c, 98, 72, 34);
            break;
        case 2:
            for (int k = 0; k < 4; ++k)
                Coin(c, 80, 112 - k * 14.0F, 36);
            Coin(c, 42, 112, 26);
            break;
        case 3:
            Coin(c, 42, 112, 26);
            Coin(c, 118, 114, 24);
            Ingot(c, 80, 86, 96);
            break;
        case 4:
            Ingot(c, 56, 104, 80);
            Ingot(c, 104, 104, 80);
            Ingot(c, 80, 70, 84);
            break;
        case 5:
        case 6: {
            // Tiers 5 and 6 share this block, and the flag separates the chest from the bag.
            const bool chest = tier == 6;
            if (chest) {
                Sdf box = RoundRect(24, 76, 112, 66, 10);
                DropShadow(c, box, 0, 4, 4, 0.4F);
                c.Paint(box, Wood(Hex(0xB8773C), Hex(0x6A3A18), 9, 0.3F));
                c.Paint(Ring(box, 2.2F), GoldShader(76, 142));
                c.Paint(RoundRect(72, 96, 16, 22, 3), GoldShader(96, 118));
                for (float x : {40.0F, 120.0F})
                    c.Paint(RoundRect(x - 4, 76, 8, 66, 2), GoldShader(76, 142));
                for (int k = 0; k < 5; ++k)
                    Coin(c, 40 + k * 20.0F, 72 - (k % 2) * 10.0F, 20);
                Ingot(c, 80, 54, 70);
            } else {
                Sdf bag = Union(Circle(80, 100, 46), Polygon({{60, 60}, {100, 60}, {92, 74}, {68, 74}}));
                DropShadow(c, bag, 0, 4, 4, 0.4F);
                c.Paint(bag, Radial(66, 84, 90, Hex(0xD8402E), Hex(0x7A1210)));
                c.Paint(RoundRect(62, 68, 36, 8, 4), GoldShader(68, 76));
                GlyphOn(c, fonts_.Serif(44), "福", 80, 104, GoldShader(80, 128), Hex(0x000000, 0.35F));
                Coin(c, 36, 128, 22);
                Coin(c, 126, 126, 22);
                Coin(c, 80, 46, 18);
            }
            break;
        }
        default:
            Coin(c, 80, 82, 40);
    }
    return c;
}

// Paints the symbol for an item on a coloured tile. An id with no branch of its own gets the name
// card.
Canvas Art::ItemIcon(const std::string& id) const {
    Canvas c(160, 160);
    if (id == "energie") {
        Tile(c, Hex(0xC8322A), Hex(0x6A100E));
        Sdf bolt = Polygon({{92, 26}, {48, 88}, {76, 88}, {64, 136}, {112, 68}, {84, 68}, {100, 26}});
        DropShadow(c, bolt, 2, 3, 2, 0.45F);
        c.Paint(bolt, GoldShader(26, 136));
        c.Paint(Ring(bolt, 0.8F), Hex(0x8A5A14));
    } else if (id == "hint") {
        Tile(c, Hex(0x2E5A4C), Hex(0x0F2A22));
        c.Paint(Circle(80, 84, 60), Radial(80, 84, 60, Hex(0xFFC060, 0.5F), Hex(0xFFC060, 0)), 2);
        c.Paint(Segment(80, 24, 80, 40, 1.5F), Hex(0xE3B760));
        c.Paint(RoundRect(62, 38, 36, 10, 3), GoldShader(38, 48));
        Sdf body = [](float x, float y) { return std::hypot((x - 80) / 38, (y - 80) / 32) * 32 - 32; };
        c.Paint(body, Radial(68, 70, 60, Hex(0xFF7A4A), Hex(0xB0200F)));
        for (float k : {0.0F, 0.55F})
            c.Paint(
                Ring([=](float x,
                         float y) { return std::hypot((x - 80) / (38 * k + 7), (y - 80) / 32) * 32 - 32; },
                     0.9F),
                Hex(0x6A0C08, 0.55F));
        c.Paint(RoundRect(62, 110, 36, 10, 3), GoldShader(110, 120));
        for (int t = -2; t <= 2; ++t)
            c.Paint(Segment(80 + t * 4.0F, 120, 80 + t * 5.0F, 140, 1.3F), Hex(0xE3B760));
        GlyphOn(c, fonts_.Serif(34), "提", 80, 81, GoldShader(64, 98), Hex(0x000000, 0.3F));
    } else if (id == "undo") {
        Tile(c, Hex(0xD9A866), Hex(0x8A5526));
        // Three quarters of a ring, open at the top left, with the arrow head at its top end.
        Sdf ring = Ring(Circle(86, 88, 32), 8);
        // The subtracted region is negative only where both terms are, left of 86 and above 88, so
        // exactly the top left quarter is removed.
        Sdf arc = Subtract(ring, [](float x, float y) { return std::max(x - 86.0F, y - 88.0F); });
        Sdf head = Polygon({{90, 62}, {90, 28}, {58, 45}});
        Sdf arrow = Union(arc, head);
        // Shadow, fill and outline all use the union, so no seam shows where the head meets the
        // arc.
        DropShadow(c, arrow, 2, 3, 2, 0.4F);
        c.Paint(arrow, Vertical(28, 130, Hex(0xFFF6E0), Hex(0xE9D2A6)));
        c.Paint(Ring(arrow, 0.8F), Hex(0x5A3608, 0.8F));
    } else {
        Tile(c, Hex(0xF3E2BE), Hex(0xC9A66E));
        Sdf card = RoundRect(40, 32, 80, 100, 8);
        DropShadow(c, card, 2, 3, 3, 0.35F);
        c.Paint(card, Vertical(32, 132, Hex(0xB8322A), Hex(0x7A1210)));
        c.Paint(Ring(RoundRect(46, 38, 68, 88, 5), 1.2F), GoldShader(38, 126));
        GlyphOn(c, fonts_.Serif(50), "名", 80, 80, GoldShader(55, 105), Hex(0x000000, 0.4F));
    }
    return c;
}

Canvas Art::PackageIcon(int size) const {
    Canvas c(160, 160);
    c.Paint(Circle(80, 86, 72), Radial(80, 86, 72, Hex(0xFFE0A0, 0.4F), Hex(0xFFE0A0, 0)), 2);
    auto box = [&](float x, float y, float w, float h) {
        // x and y are the lid's top left, without its 5-pixel overhang. The body starts at 0.22 of
        // the height and the lid ends at 0.28, so they overlap and leave no gap: h = 80 gives
        // about 4.8 pixels.
        Sdf body = RoundRect(x, y + h * 0.22F, w, h * 0.78F, 6);
        Sdf lid = RoundRect(x - 5, y, w + 10, h * 0.28F, 6);
        DropShadow(c, Union(body, lid), 0, 4, 3, 0.4F);
        c.Paint(body, Vertical(y, y + h, Hex(0xC8322A), Hex(0x7A1210)));
        c.Paint(lid, Vertical(y, y + h * 0.28F, Hex(0xE0483A), Hex(0x9A1D12)));
        c.Paint(RoundRect(x + w / 2 - w * 0.08F, y, w * 0.16F, h, 2), GoldShader(y, y + h));
        c.Paint(RoundRect(x, y + h * 0.5F, w, h * 0.1F, 2), GoldShader(y + h * 0.5F, y + h * 0.6F));
        // The bow is two elliptical rings on either side of the middle. Their centres lie 0.14 w
        // away and their half-width is 0.16 w, so the loops cross slightly at the knot. The
        // scaling by 10 gives the ring thickness a roughly pixel-like measure.
        const float bx = x + w / 2;
        c.Paint(Ring(
                    [=](float px, float py) {
                        return std::hypot((px - (bx - w * 0.14F)) / (w * 0.16F), (py - y + 4) / (h * 0.12F)) *
                                   10 -
                               10;
                    },
                    2.5F),
                GoldShader(y - 20, y + 10));
        c.Paint(Ring(
                    [=](float px, float py) {
                        return std::hypot((px - (bx + w * 0.14F)) / (w * 0.16F), (py - y + 4) / (h * 0.12F)) *
                                   10 -
                               10;
                    },
                    2.5F),
                GoldShader(y - 20, y + 10));
    };
    // One box for sizes up to 1, two for size 2, and the chest for 3 and above, so an out-of-range
    // size still draws something.
    if (size <= 1) {
        box(44, 48, 72, 80);
    } else if (size == 2) {
        box(24, 62, 60, 66);
        // The larger box comes second, so it covers the right side of the small one and stands in
        // front.
        box(74, 40, 66, 90);
    } else {
        Sdf chest = RoundRect(20, 70, 120, 70, 10);
        Sdf top = [](float x, float y) {
            // The max cuts the ellipse at y = 72 and keeps its upper half, a rounded lid from y =
            // 42 down to the top of the chest.
            return std::max(std::hypot((x - 80) / 60, (y - 72) / 30) * 30 - 30, y - 72);
        };
        DropShadow(c, Union(chest, top), 0, 4, 4, 0.4F);
        c.Paint(chest, Vertical(70, 140, Hex(0xC8322A), Hex(0x6A100E)));
        c.Paint(top, Vertical(42, 72, Hex(0xE0483A), Hex(0x9A1D12)));
        for (float x : {36.0F, 124.0F})
            c.Paint(RoundRect(x - 5, 44, 10, 96, 2), GoldShader(44, 140));
        c.Paint(RoundRect(20, 68, 120, 8, 2), GoldShader(68, 76));
        c.Paint(RoundRect(70, 84, 20, 26, 4), GoldShader(84, 110));
        c.Paint(Circle(80, 30, 40), Radial(80, 40, 46, Hex(0xFFF0B0, 0.6F), Hex(0xFFF0B0, 0)), 2);
    }
    return c;
}

Canvas Art::RankIcon(int place) const {
    Canvas c(120, 120);
    const unsigned light[] = {0xFFF1B0, 0xF4F4F4, 0xF3C9A0}, dark[] = {0xB8862B, 0x8C949C, 0x9A5A2A};
    // Places outside 1 to 3 are pulled to the nearest medal, and the printed number follows: place
    // 9 gives the third medal marked 3.
    const int i = std::clamp(place, 1, 3) - 1;
    // The ribbons go down before the disc, which then hides their upper ends.
    c.Paint(Polygon({{34, 60}, {52, 60}, {46, 114}, {36, 104}, {24, 110}}),
            Vertical(60, 114, Hex(0xC8322A), Hex(0x7A1210)));
    c.Paint(Polygon({{68, 60}, {86, 60}, {96, 110}, {84, 104}, {74, 114}}),
            Vertical(60, 114, Hex(0xC8322A), Hex(0x7A1210)));
    DropShadow(c, Circle(60, 50, 40), 0, 3, 3, 0.4F);
    c.Paint(Circle(60, 50, 40), Radial(48, 36, 60, Hex(light[i]), Hex(dark[i])));
    c.Paint(Ring(Circle(60, 50, 33), 1.4F), Scale(Hex(dark[i]), 0.8F));
    for (int k = 0; k < 12; ++k) {
        float a = k * PI / 6;
        // The studs sit at radius 37, between the inner ring at 33 and the rim at 40.
        c.Paint(Circle(60 + std::cos(a) * 37, 50 + std::sin(a) * 37, 1.8F), Scale(Hex(light[i]), 1.1F));
    }
    GlyphOn(c, fonts_.Latin(40), std::to_string(i + 1), 60, 51, Solid(Scale(Hex(dark[i]), 0.7F)),
            Hex(0xFFFFFF, 0.5F));
    Gloss(c, 60, 50, 40, 0.25F);
    return c;
}

Canvas Art::AppIcon() const {
    // Main proportions follow ICON_SIZE, while line widths and a few insets stay fixed in pixels.
    // A large change of the size therefore needs another look at those.
    const float n = ICON_SIZE, m = n * 0.06F;
    Canvas c(ICON_SIZE, ICON_SIZE);
    const Sdf tile = RoundRect(m, m, n - 2 * m, n - 2 * m, n * 0.18F);
    DropShadow(c, tile, 0, n * 0.015F, 4, 0.45F);
    c.Paint(tile, Radial(n * 0.38F, n * 0.3F, n * 0.85F, Hex(0xC23A2A), palette::LACQUER_DARK));
    c.Paint(Ring(RoundRect(m + 9, m + 9, n - 2 * m - 18, n - 2 * m - 18, n * 0.14F), 2.2F), palette::GOLD);
    // The general: a wood piece as on the board, drawn at icon scale.
    const float cx = n / 2, cy = n / 2 + 2, r = n * 0.33F;
    DropShadow(c, Circle(cx, cy + 3, r), 0, 0, 3, 0.5F);
    c.Paint(Circle(cx, cy, r), Wood(Hex(0xF6E2B6), Hex(0xDDB77C), 11, 0.8F));
    c.Paint(Ring(Circle(cx, cy, r - 2), 2.5F), Hex(0x000000, 0.25F));
    c.Paint(Ring(Circle(cx, cy, r - r * 0.17F), 3.2F), Hex(0xB0281C));
    GlyphOn(c, fonts_.Serif(static_cast<int>(r * 1.15F)), RED_GLYPHS[0], cx, cy - 2,
            Vertical(cy - r, cy + r, Hex(0xD0402A), Hex(0x8E1E12)), Hex(0xFFFFFF, 0.4F));
    Gloss(c, cx, cy, r, 0.22F);
    return c;
}

Canvas Art::Sticker(int index) const {
    static const char* glyphs[] = {"好", "妙", "棒", "哈", "急", "讚"};
    Canvas c(120, 120);
    Sdf seal = [](float x, float y) {
        // Adding noise to the distance moves the edge: a noise value of 1 pulls it in by 1.5
        // pixels and 0 pushes it out by the same, so the seal looks stamped by hand.
        float rough = (Noise(x / 5, y / 5, 99) - 0.5F) * 3;
        return RoundRect(12, 12, 96, 96, 10)(x, y) + rough;
    };
    c.Paint(seal, [](float x, float y) {
        Rgba base = Lerp(Hex(0xC8321F), Hex(0x9E1B1B), y / 120);
        return Lerp(base, Hex(0xE86A4A), Fbm(x / 8, y / 8, 7, 3) * 0.25F);
    });
    c.Paint(Ring(RoundRect(20, 20, 80, 80, 6), 2.0F), Hex(0xF8E9D2, 0.9F));
    // The index wraps round, so 7 shows the second character; it must not be negative. The edge
    // colour has zero alpha, which leaves the character flat like ink.
    GlyphOn(c, fonts_.Serif(58), glyphs[index % 6], 60, 60, Solid(Hex(0xF8E9D2)), Hex(0x000000, 0));
    return c;
}

// The badge for a game type. The flag changes the background, the words and their colouring
// together, so that gold lies on dark and red on wood.
Canvas Art::GameType(bool faceDown) const {
    Canvas c(220, 120);
    Sdf badge = RoundRect(6, 10, 208, 100, 24);
    DropShadow(c, badge, 0, 4, 4, 0.4F);
    c.Paint(badge, faceDown ? Vertical(10, 110, Hex(0x3A2A25), Hex(0x0E0908))
                            : Wood(Hex(0xE6BE80), Hex(0xB47C40), 3, 0.5F));
    c.Paint(Ring(RoundRect(12, 16, 196, 88, 19), 1.8F), GoldShader(16, 104));
    GlyphOn(c, fonts_.Serif(54), faceDown ? "揭棋" : "象棋", 110, 60,
            faceDown ? GoldShader(30, 90) : Vertical(30, 90, Hex(0xD23A26), Hex(0x92190F)),
            Hex(0x000000, 0.3F));
    return c;
}

Canvas Art::EventBanner(const std::string& kind, const std::string& title) const {
    const float W = BANNER_W, H = BANNER_H;
    Canvas c(BANNER_W, BANNER_H);
    // The plate ends 6 pixels above the bottom, which leaves room for the shadow that falls 4
    // pixels lower.
    const Sdf plate = RoundRect(4, 4, W - 8, H - 10, 26);
    DropShadow(c, plate, 0, 4, 4, 0.45F);
    Rgba top = Hex(0xD8493A), bottom = Hex(0x7E1A12);
    // The comma operator keeps both assignments under the if. A semicolon in its place would set
    // the bottom colour for every kind.
    if (kind == "daily") top = Hex(0x3B9A6C), bottom = Hex(0x15492F);
    if (kind == "levelup") top = Hex(0x3D82B0), bottom = Hex(0x163A55);
    c.Paint(plate, Vertical(4, H - 6, top, bottom));
    // Soft clouds of light across the plate.
    c.Paint(plate, [&](float x, float y) { return Hex(0xFFFFFF, 0.10F * Fbm(x / 90, y / 60, 11, 4)); });
    c.Paint(Ring(plate, 3), GoldShader(4, H - 6));
    c.Paint(Ring(RoundRect(14, 14, W - 28, H - 30, 18), 1.2F), Solid(Hex(0xFFE6A6, 0.55F)));
    // The gift on the left.
    c.Paint(Circle(100, H / 2 - 2, 66), Radial(100, H / 2 - 2, 66, Hex(0xFFE7A0, 0.5F), Hex(0xFFE7A0, 0)), 2);
    Canvas icon = kind == "daily" ? GoldIcon(3) : kind == "levelup" ? PackageIcon(3) : GoldIcon(6);
    // At 130 pixels wide and placed at 35, the icon is centred on x = 100 and y = H / 2 - 2, the
    // centre of the glow behind it.
    c.Draw(Downscale(icon, 130, 130), 35, static_cast<int>(H / 2 - 67));
    // The name, shrunk until it fits beside the gift.
    const float textCx = 180 + (W - 200) / 2;
    int px = 60;
    for (; px > 24; px -= 2) {
        int tw = 0, th = 0;
        // A failed measurement counts as not fitting and moves on to the next smaller size. If
        // nothing from 60 down to 26 fits, the loop ends at 24 and the title is drawn at that size
        // without being measured.
        if (TTF_SizeUTF8(fonts_.Sans(px), title.c_str(), &tw, &th) == 0 && tw <= W - 230) break;
    }
    GlyphOn(c, fonts_.Sans(px), title, textCx, H / 2 - 4, GoldShader(H / 2 - px / 2.0F, H / 2 + px / 2.0F),
            Hex(0x2E1A10, 0.8F), 4, Hex(0x3A0E08, 0.85F));
    return c;
}

}  // namespace vexaquz::art
