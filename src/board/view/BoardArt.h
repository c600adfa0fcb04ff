#pragma once

#include "board/ChessTypes.h"
#include "runtime/Image.h"

namespace vexaquz {

// The pictures of the built-in board style and of the board's own layout (markers, arrows,
// tray marker, cue banner), drawn in code at the sizes of BoardLayout. Markers and arrows are
// white shapes: the layout tints them with the style's colours.
struct BoardArt {
    // Wood board: frame, grid with the river gap, palaces, position marks.
    static vx::Image Table();
    // A screen background: dark lacquer with a faint pattern.
    static vx::Image Background(int width, int height);
    // A round piece body of one side, face up (ivory with the side's ring) or face down.
    static vx::Image PieceBody(ChessPlayer side, bool faceDown);

    static vx::Image SelectedMarker();  // ring just outside the piece, with a glow
    static vx::Image CanMoveMarker();   // small dot
    static vx::Image AttackMarker();    // ring with four ticks
    static vx::Image LastMoveMarker();  // four corner brackets
    static vx::Image LastMoveDot();

    // Straight arrow parts: shaft (stretched along the move) and head.
    static vx::Image ArrowShaft();
    static vx::Image ArrowHead();
    static constexpr int ARROW_WIDTH = 26;
    static constexpr int ARROW_HEAD = 34;
    // Horse arrow from the source point left `across` columns and up 3 - across rows, with
    // its bend at the horse's leg. `origin` receives the source point's pixel.
    static vx::Image KnightArrow(int across, vx::Vec2& origin);

    // Tray overflow marker (three dots on a pill) and the cue banner.
    static vx::Image OverflowMarker();
    static vx::Image CueBanner(int width, int height);
    // Count badge behind a tray entry's number.
    static vx::Image CountBadge();
};

}  // namespace vexaquz
