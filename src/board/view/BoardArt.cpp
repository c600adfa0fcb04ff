/*
 * Paints the board, the piece bodies, the markers, the arrows and the small panels pixel by pixel.
 * Each picture starts as a fresh BoardCanvas, gets its shapes from the bottom layer to the top
 * one, and is moved out with Take as the last step. Since shapes are blended over what is already
 * there, the order of the calls decides what stays visible. The functions share constants and
 * small helpers but no changing state.
 */
#include "board/view/BoardArt.h"

#include <cmath>
#include <vector>

#include "board/view/BoardCanvas.h"
#include "board/view/BoardLayout.h"

namespace vexaquz {

namespace {

constexpr vx::Color WHITE{255, 255, 255, 255};
constexpr vx::Color INK{72, 40, 17, 235};  // board lines
constexpr vx::Color RED_SIDE{176, 30, 28, 255};
constexpr vx::Color BLACK_SIDE{38, 34, 30, 255};

// Colour at p of a disc of the given radius whose fill is shade(p), with a soft edge.
template <typename Shade>
void ShadeDisc(BoardCanvas& canvas, vx::Vec2 centre, float radius, Shade shade) {
    // The box is a little larger than the disc, because the casts truncate and the far bounds are
    // exclusive. Centre 20 and radius 10 give 8 to 33, so pixels 8..32 are visited; ShadeRect
    // clips them to the canvas.
    const int x0 = static_cast<int>(centre.x - radius - 2);
    const int y0 = static_cast<int>(centre.y - radius - 2);
    const int x1 = static_cast<int>(centre.x + radius + 3);
    const int y1 = static_cast<int>(centre.y + radius + 3);
    canvas.ShadeRect(x0, y0, x1, y1, [&](float x, float y) {
        // d is the signed distance to the disc's edge, negative inside. Coverage falls from 1 at d
        // = -0.5 through 0.5 on the edge to 0 at d = 0.5, and is folded into the alpha because
        // ShadeRect blends at full coverage.
        const float d = (vx::Vec2{x, y} - centre).Length() - radius;
        vx::Color c = shade(x, y);
        const float coverage = std::clamp(0.5F - d, 0.0F, 1.0F);
        c.a = static_cast<uint8_t>(std::lround(static_cast<float>(c.a) * coverage));
        return c;
    });
}

vx::Color Alpha(vx::Color c, int alpha) {
    // The cast wraps, so alpha has to lie in 0..255.
    return c.WithAlpha(static_cast<uint8_t>(alpha));
}

}  // namespace

vx::Image BoardArt::Table() {
    const int w = static_cast<int>(BoardLayout::TABLE_W);
    const int h = static_cast<int>(BoardLayout::TABLE_H);
    BoardCanvas canvas(w, h);

    // Wood: broad growth bands along the board with fine streaks, lighter toward the middle.
    const vx::Color light{236, 199, 140, 255};
    const vx::Color dark{201, 151, 91, 255};
    canvas.ShadeRect(0, 0, w, h, [&](float x, float y) {
        // y dominates, so the bands run across the picture, and the noise bends them. Without
        // noise the sine repeats about every 27 pixels (2 pi / (0.045 * 5.2)); squaring g below
        // narrows the dark part.
        const float band = y * 0.045F + 1.7F * ArtFbm(x * 0.0035F, y * 0.018F, 11);
        const float g = 0.5F + 0.5F * std::sin(band * 5.2F);
        const float streak = ArtFbm(x * 0.006F, y * 0.45F, 23);
        // cx and cy run from -1 to 1. The edge term is 0 in the middle, about 0.25 halfway along a
        // side and 0.5 in a corner, which darkens a corner by 0.125 of the mix.
        const float cx = (x / static_cast<float>(w) - 0.5F) * 2;
        const float cy = (y / static_cast<float>(h) - 0.5F) * 2;
        const float edge = std::clamp((cx * cx + cy * cy) * 0.25F, 0.0F, 1.0F);
        return Mix(light, dark, 0.42F * g * g + 0.38F * streak + 0.25F * edge);
    });

    // Frame: a dark rim with a light inner edge, rounded corners.
    const vx::Rect outer{1, 1, static_cast<float>(w) - 2, static_cast<float>(h) - 2};
    // Strokes are centred on their rectangle's edge: inset 6 with thickness 11 covers 0.5 to 11.5
    // pixels from the border. The light line at inset 12.5 starts at 11.7, just inside it.
    canvas.StrokeRoundedRect({6, 6, static_cast<float>(w) - 12, static_cast<float>(h) - 12}, 14, 11,
                             {112, 62, 27, 255});
    canvas.StrokeRoundedRect({12.5F, 12.5F, static_cast<float>(w) - 25, static_cast<float>(h) - 25}, 9, 1.6F,
                             {250, 226, 176, 170});
    canvas.StrokeRoundedRect({2, 2, static_cast<float>(w) - 4, static_cast<float>(h) - 4}, 16, 1.5F,
                             {70, 36, 12, 220});
    // Masking after the wood and the frame cuts both to the same rounded corners and leaves a
    // one-pixel transparent margin.
    canvas.MaskRoundedRect(outer, 16);

    const float s = BoardLayout::SPACING;
    // Pixel of a column (0..8) and of a picture row (0..9), row 0 being at the top.
    const auto px = [&](int x) { return BoardLayout::MARGIN_X + static_cast<float>(x) * s; };
    const auto py = [&](int r) { return BoardLayout::MARGIN_Y + static_cast<float>(r) * s; };

    // The river: a faint lighter band between the two halves.
    canvas.ShadeRect(static_cast<int>(px(0)), static_cast<int>(py(4)) + 2, static_cast<int>(px(8)) + 1,
                     static_cast<int>(py(5)) - 1, [](float, float) {
                         return vx::Color{255, 244, 214, 38};
                     });

    // Outer double border, then the grid: rows across, files broken by the river.
    canvas.StrokeRoundedRect({px(0) - 8, py(0) - 8, BoardLayout::GRID_W + 16, BoardLayout::GRID_H + 16}, 2, 4,
                             INK);
    for (int r = 0; r < 10; ++r)
        canvas.Line({px(0), py(r)}, {px(8), py(r)}, 2, INK);
    for (int x = 0; x < 9; ++x) {
        // The two edge files run through the river; the seven between them stop at row 4 and
        // resume at row 5.
        if (x == 0 || x == 8) {
            canvas.Line({px(x), py(0)}, {px(x), py(9)}, 2, INK);
        } else {
            canvas.Line({px(x), py(0)}, {px(x), py(4)}, 2, INK);
            canvas.Line({px(x), py(5)}, {px(x), py(9)}, 2, INK);
        }
    }
    // Palaces.
    for (int top : {0, 7}) {
        // For top 0 the diagonals join (3,0) to (5,2) and (5,0) to (3,2); top 7 does the same over
        // rows 7 to 9.
        canvas.Line({px(3), py(top)}, {px(5), py(top + 2)}, 2, INK);
        canvas.Line({px(5), py(top)}, {px(3), py(top + 2)}, 2, INK);
    }
    // Position marks at the cannons' and soldiers' opening points.
    const auto mark = [&](int x, int r) {
        constexpr float GAP = 5;
        constexpr float ARM = 12;
        for (int sx : {-1, 1}) {
            // Points on an edge file get only the half of the mark that lies on the board.
            if ((x == 0 && sx < 0) || (x == 8 && sx > 0)) continue;
            for (int sy : {-1, 1}) {
                const float fx = static_cast<float>(sx);
                const float fy = static_cast<float>(sy);
                // The corner sits 5 pixels diagonally off the point and its arms lead away from
                // it. For sx = sy = -1 they run 12 pixels further left and up.
                const vx::Vec2 corner{px(x) + fx * GAP, py(r) + fy * GAP};
                canvas.Polyline({{corner.x + fx * ARM, corner.y}, corner, {corner.x, corner.y + fy * ARM}}, 2,
                                INK);
            }
        }
    };
    for (int r : {2, 7}) {
        mark(1, r);
        mark(7, r);
    }
    for (int r : {3, 6}) {
        // Step 2 gives the five soldier columns 0, 2, 4, 6 and 8.
        for (int x = 0; x < 9; x += 2)
            mark(x, r);
    }
    return canvas.Take();
}

vx::Image BoardArt::Background(int width, int height) {
    BoardCanvas canvas(width, height);
    const vx::Color centre{118, 42, 30, 255};
    const vx::Color rim{42, 15, 12, 255};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    canvas.ShadeRect(0, 0, width, height, [&](float x, float y) {
        // The brightest spot lies at 45 % of the height. The side edges are 0.8 away from it and
        // the bottom 0.66, so the bottom corners reach about 1.04 and need the clamp.
        const float cx = (x / w - 0.5F) * 1.6F;
        const float cy = (y / h - 0.45F) * 1.2F;
        const float v = std::clamp(std::sqrt(cx * cx + cy * cy), 0.0F, 1.0F);
        vx::Color c = Mix(centre, rim, v * v * 0.9F + 0.08F * ArtFbm(x * 0.02F, y * 0.02F, 5));
        // A faint lattice of thin diagonal lines, as on lacquered panels.
        const float u = std::fmod(x + y, 56.0F);
        // fmod keeps the sign of its first operand. Without the offset, x - y would be negative
        // below the diagonal, t would pass the test at every such pixel, and that whole area would
        // be tinted instead of thin lines.
        const float t = std::fmod(x - y + 100000.0F, 56.0F);
        if (u < 1.2F || t < 1.2F) c = Mix(c, {212, 160, 86, 255}, 0.09F);
        return c;
    });
    return canvas.Take();
}

vx::Image BoardArt::PieceBody(ChessPlayer side, bool faceDown) {
    const int size = static_cast<int>(BoardLayout::PIECE_IMAGE);
    BoardCanvas canvas(size, size);
    // The body sits one pixel above the middle, which leaves more room for the shadow below.
    const vx::Vec2 c{static_cast<float>(size) / 2, static_cast<float>(size) / 2 - 1};
    const float radius = BoardLayout::PIECE / 2;
    // Any side other than RED gets the dark colour.
    const vx::Color sideColor = side == ChessPlayer::RED ? RED_SIDE : BLACK_SIDE;

    // The shadow goes first, so the body covers all but its lower right fringe.
    canvas.FillCircle({c.x + 1.2F, c.y + 2.6F}, radius - 0.5F, {0, 0, 0, 120}, 4.5F);
    // Rim: darker wood, lit from above.
    ShadeDisc(canvas, c, radius, [&](float, float y) {
        // t is 0 at the top of the disc and 1 at the bottom. ShadeDisc also asks for pixels just
        // beyond, where Mix clamps t.
        const float t = (y - (c.y - radius)) / (2 * radius);
        return Mix({176, 116, 60, 255}, {98, 55, 24, 255}, t);
    });
    // Face: ivory (face up) or dark wood (face down), brightest toward the top left.
    const float faceRadius = radius - 3.8F;
    const vx::Vec2 light{c.x - 7, c.y - 9};
    const vx::Color inner = faceDown ? vx::Color{190, 136, 80, 255} : vx::Color{255, 245, 220, 255};
    const vx::Color outerColor = faceDown ? vx::Color{128, 80, 40, 255} : vx::Color{224, 186, 124, 255};
    ShadeDisc(canvas, c, faceRadius, [&](float x, float y) {
        // Squaring the distance keeps the area around the light spot nearly even and moves most of
        // the darkening to the far side.
        const float d = (vx::Vec2{x, y} - light).Length() / (faceRadius * 1.7F);
        return Mix(inner, outerColor, d * d * 1.3F);
    });
    canvas.Ring(c, faceRadius, 1.2F, {74, 40, 14, 170});
    canvas.Ring(c, radius - 0.8F, 1.0F, {60, 30, 10, 160});
    // A soft highlight on the rim's upper edge.
    canvas.ShadeRect(0, 0, size, size / 2, [&](float x, float y) {
        // The highlight follows a circle 2 pixels inside the rim. It fades out 1.2 pixels to
        // either side and with height: alpha is at most 90 at the top and 0 level with the centre.
        const float d = std::fabs((vx::Vec2{x, y} - c).Length() - (radius - 2));
        const float up = std::clamp((c.y - y) / radius, 0.0F, 1.0F);
        return vx::Color{255, 236, 196, static_cast<uint8_t>(std::clamp(1.2F - d, 0.0F, 1.0F) * 90 * up)};
    });

    // A face-down body shows its side through the ring colours only, and nothing here depends on
    // the kind of piece.
    if (faceDown) {
        canvas.Ring(c, radius - 8.5F, 2.0F, Alpha(sideColor, 210));
        canvas.Ring(c, 13, 1.6F, Alpha(sideColor, 150));
        canvas.FillCircle(c, 6.5F, Alpha(sideColor, 170), 1.2F);
    } else {
        canvas.Ring(c, radius - 8.5F, 2.2F, sideColor);
    }
    return canvas.Take();
}

namespace {

BoardCanvas MarkerCanvas() {
    const int size = static_cast<int>(BoardLayout::MARKER_IMAGE);
    // The canvas starts fully transparent, so only the drawn shape shows over the board.
    return BoardCanvas(size, size);
}

vx::Vec2 MarkerCentre() {
    return {BoardLayout::MARKER_IMAGE / 2, BoardLayout::MARKER_IMAGE / 2};
}

}  // namespace

vx::Image BoardArt::SelectedMarker() {
    BoardCanvas canvas = MarkerCanvas();
    const vx::Vec2 c = MarkerCentre();
    // The faint ring covers radii 37 to 44 and the bright one 38.7 to 42.3, so the wider one
    // remains as a glow on both sides.
    canvas.Ring(c, 40.5F, 7, Alpha(WHITE, 70));
    canvas.Ring(c, 40.5F, 3.6F, WHITE);
    return canvas.Take();
}

vx::Image BoardArt::CanMoveMarker() {
    BoardCanvas canvas = MarkerCanvas();
    const vx::Vec2 c = MarkerCentre();
    // The wide, faint disc must come first; the solid dot then leaves it visible as a halo.
    canvas.FillCircle(c, 13, Alpha(WHITE, 70), 2);
    canvas.FillCircle(c, 8.5F, WHITE, 1.2F);
    return canvas.Take();
}

vx::Image BoardArt::AttackMarker() {
    BoardCanvas canvas = MarkerCanvas();
    const vx::Vec2 c = MarkerCentre();
    canvas.Ring(c, 40, 6, Alpha(WHITE, 80));
    canvas.Ring(c, 40, 3.2F, WHITE);
    for (int i = 0; i < 4; ++i) {
        // Quarter turns from an eighth turn put the ticks at 45, 135, 225 and 315 degrees. They
        // run from radius 36 to 44, across the ring at 40.
        const float a = static_cast<float>(i) * 1.5707963F + 0.7853982F;
        const vx::Vec2 dir{std::cos(a), std::sin(a)};
        canvas.Line(c + dir * 36, c + dir * 44, 4, WHITE);
    }
    return canvas.Take();
}

vx::Image BoardArt::LastMoveMarker() {
    BoardCanvas canvas = MarkerCanvas();
    const vx::Vec2 c = MarkerCentre();
    constexpr float HALF = 39;
    constexpr float ARM = 15;
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            const float fx = static_cast<float>(sx);
            const float fy = static_cast<float>(sy);
            // The corners lie 39 pixels out and the arms lead back toward the middle, the reverse
            // of the position marks on the table.
            const vx::Vec2 corner{c.x + fx * HALF, c.y + fy * HALF};
            canvas.Polyline({{corner.x - fx * ARM, corner.y}, corner, {corner.x, corner.y - fy * ARM}}, 4,
                            WHITE);
        }
    }
    return canvas.Take();
}

vx::Image BoardArt::LastMoveDot() {
    BoardCanvas canvas = MarkerCanvas();
    const vx::Vec2 c = MarkerCentre();
    canvas.Ring(c, 11, 2, Alpha(WHITE, 170));
    canvas.FillCircle(c, 6.5F, WHITE, 1.2F);
    return canvas.Take();
}

vx::Image BoardArt::ArrowShaft() {
    BoardCanvas canvas(ARROW_WIDTH, 8);
    canvas.ShadeRect(0, 0, ARROW_WIDTH, 8, [](float x, float) {
        // Coverage depends on x alone, so stretching the picture lengthwise does not distort it.
        // It is full up to 6.25 pixels from the centre line, half at 7 and zero at 7.75, about as
        // wide as the 14-pixel line of KnightArrow.
        const float d = std::fabs(x - ARROW_WIDTH / 2.0F) - 7;
        return WHITE.WithAlpha(static_cast<uint8_t>(std::clamp(0.5F - d / 1.5F, 0.0F, 1.0F) * 235));
    });
    return canvas.Take();
}

vx::Image BoardArt::ArrowHead() {
    constexpr int W = 46;
    BoardCanvas canvas(W, ARROW_HEAD);
    // The third point lies 7 pixels above the two base corners and notches the back of the head.
    canvas.FillPolygon(
        {{W / 2.0F, 1}, {W - 1.0F, ARROW_HEAD - 1.0F}, {W / 2.0F, ARROW_HEAD - 8.0F}, {1, ARROW_HEAD - 1.0F}},
        WHITE.WithAlpha(235));
    return canvas.Take();
}

vx::Image BoardArt::KnightArrow(int across, vx::Vec2& origin) {
    const float s = BoardLayout::SPACING;
    constexpr float PAD = 30;
    const float a = static_cast<float>(across);
    // across is expected to be 1 or 2, which makes the other step 2 or 1.
    const float up = static_cast<float>(3 - across);
    const int w = static_cast<int>(a * s + 2 * PAD);
    const int h = static_cast<int>(up * s + 2 * PAD);
    // The source is near the bottom right corner and the target lands at (PAD, PAD). The padding
    // leaves room for the line's width and the head.
    origin = {a * s + PAD, up * s + PAD};
    // Source, the horse's leg (one step along the long side), target.
    const vx::Vec2 source = origin;
    // For across = 1 the source is (s + 30, 2s + 30), the leg (s + 30, s + 30) and the target (30,
    // 30); for across = 2 the first step goes left instead.
    const vx::Vec2 leg = across == 1 ? vx::Vec2{origin.x, origin.y - s} : vx::Vec2{origin.x - s, origin.y};
    const vx::Vec2 target{origin.x - a * s, origin.y - up * s};
    const vx::Vec2 along = target - leg;
    const vx::Vec2 dir = along * (1.0F / along.Length());
    const vx::Vec2 perp{-dir.y, dir.x};
    // The shaft ends 30 pixels short of the target, so its round end stays under the head and does
    // not blunt the tip. The head's back corners lie 4 pixels further back, 34 from the tip in
    // all.
    const vx::Vec2 base = target - dir * static_cast<float>(ARROW_HEAD - 4);
    BoardCanvas canvas(w, h);
    canvas.Polyline({source, leg, base}, 14, WHITE.WithAlpha(235));
    canvas.FillPolygon({target, base + perp * 22 - dir * 4, base - perp * 22 - dir * 4},
                       WHITE.WithAlpha(235));
    return canvas.Take();
}

vx::Image BoardArt::OverflowMarker() {
    BoardCanvas canvas(44, 26);
    // A radius of half the height turns the short sides into half circles.
    canvas.FillRoundedRect({1, 1, 42, 24}, 12, {250, 236, 205, 235});
    canvas.StrokeRoundedRect({1.5F, 1.5F, 41, 23}, 11.5F, 1.5F, {112, 62, 27, 255});
    for (int i = -1; i <= 1; ++i)
        canvas.FillCircle({22 + 9.0F * static_cast<float>(i), 13}, 3, {112, 62, 27, 255}, 1);
    return canvas.Take();
}

vx::Image BoardArt::CueBanner(int width, int height) {
    BoardCanvas canvas(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    canvas.ShadeRect(0, 0, width, height, [&](float, float y) {
        return Mix({170, 36, 28, 245}, {104, 16, 14, 245}, y / h);
    });
    // The mask comes before the strokes and its edge, 2 pixels in, is where the 4-pixel gold
    // stroke centred at 4 begins. Masking later would also trim that stroke's soft edge.
    canvas.MaskRoundedRect({2, 2, w - 4, h - 4}, 22);
    canvas.StrokeRoundedRect({4, 4, w - 8, h - 8}, 20, 4, {238, 192, 98, 255});
    canvas.StrokeRoundedRect({11, 11, w - 22, h - 22}, 14, 1.5F, {238, 192, 98, 160});
    return canvas.Take();
}

vx::Image BoardArt::CountBadge() {
    BoardCanvas canvas(26, 26);
    canvas.FillCircle({13, 13}, 11.5F, {196, 38, 30, 255}, 1.2F);
    // The ring is centred on the disc's edge and hides its soft border; it reaches radius 12.4,
    // inside the 13 available.
    canvas.Ring({13, 13}, 11.5F, 1.8F, {255, 240, 214, 255});
    return canvas.Take();
}

}  // namespace vexaquz
