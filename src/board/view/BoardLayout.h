#pragma once

#include "runtime/Math.h"

namespace vexaquz {

// The board's screen layout on the 750 x 1334 reference screen, in units (one unit is one
// pixel there). Board-local space: the centre of the grid is the origin, x right, y down;
// Red's back rank (row 0) is at the bottom.
struct BoardLayout {
    static constexpr float SPACING = 76;  // between neighbouring points
    // Board picture edge to the outer grid lines; above and below there is room for the
    // file numbers beyond the pieces.
    static constexpr float MARGIN_X = 60;
    static constexpr float MARGIN_Y = 92;
    static constexpr float GRID_W = 8 * SPACING;
    static constexpr float GRID_H = 9 * SPACING;
    static constexpr float TABLE_W = GRID_W + 2 * MARGIN_X;
    static constexpr float TABLE_H = GRID_H + 2 * MARGIN_Y;
    static constexpr float PIECE = 70;        // piece body diameter
    static constexpr float PIECE_IMAGE = 78;  // body picture, with its shadow
    static constexpr float MARKER_IMAGE = 90;
    static constexpr float TRAY_ENTRY = 58;  // captured-piece tray entry
    static constexpr float TRAY_GAP = 6;
    static constexpr float TRAY_OFFSET = 44;  // tray row centre beyond the board's edge
    static constexpr float BOARD_Y = 12;      // the board's centre below the screen's centre
    static constexpr float GLYPH_PIXELS = 39;

    // A board point's position in board-local units.
    static constexpr vx::Vec2 Point(int x, int y) {
        return {(static_cast<float>(x) - 4.0F) * SPACING, (4.5F - static_cast<float>(y)) * SPACING};
    }
};

}  // namespace vexaquz
