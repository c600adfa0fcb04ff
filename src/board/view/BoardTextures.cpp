/*
 * Draws the board's fixed pictures once and hands them back as a set of textures, with the pixel
 * origins that place the two knight arrows.
 */
#include "board/view/BoardTextures.h"

#include "board/view/BoardArt.h"
#include "runtime/Renderer.h"

namespace vexaquz {

BoardTextures BoardTextures::Make(vx::Renderer* renderer) {
    BoardTextures t;
    // This loop comes before the renderer check, so knightOrigins is filled even without textures.
    // Distances of 1 and 2 columns go to slots 0 and 1, the order in which ChessLessonArrow reads
    // them.
    for (int across = 1; across <= 2; ++across) {
        vx::Vec2 origin;
        vx::Image picture = BoardArt::KnightArrow(across, origin);
        t.knightOrigins[across - 1] = origin;
        if (renderer) t.knightArrows[across - 1] = renderer->CreateTexture(picture);
    }
    if (!renderer) return t;
    t.selected = renderer->CreateTexture(BoardArt::SelectedMarker());
    t.canMove = renderer->CreateTexture(BoardArt::CanMoveMarker());
    t.attack = renderer->CreateTexture(BoardArt::AttackMarker());
    t.lastMove = renderer->CreateTexture(BoardArt::LastMoveMarker());
    t.lastMoveDot = renderer->CreateTexture(BoardArt::LastMoveDot());
    t.arrowShaft = renderer->CreateTexture(BoardArt::ArrowShaft());
    t.arrowHead = renderer->CreateTexture(BoardArt::ArrowHead());
    t.overflow = renderer->CreateTexture(BoardArt::OverflowMarker());
    t.countBadge = renderer->CreateTexture(BoardArt::CountBadge());
    t.cueBanner = renderer->CreateTexture(BoardArt::CueBanner(460, 132));
    return t;
}

}  // namespace vexaquz
