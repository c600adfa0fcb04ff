#pragma once

#include <array>
#include <memory>

#include "runtime/Math.h"
#include "runtime/Texture.h"

namespace vx {
class Renderer;
}

namespace vexaquz {

// The pictures of the board's layout (not of a style), made once per board view. Without a
// renderer every texture is null and the nodes showing them draw nothing.
struct BoardTextures {
    std::shared_ptr<vx::Texture> selected;
    std::shared_ptr<vx::Texture> canMove;
    std::shared_ptr<vx::Texture> attack;
    std::shared_ptr<vx::Texture> lastMove;
    std::shared_ptr<vx::Texture> lastMoveDot;
    std::shared_ptr<vx::Texture> arrowShaft;
    std::shared_ptr<vx::Texture> arrowHead;
    std::array<std::shared_ptr<vx::Texture>, 2> knightArrows;  // one, two columns across
    std::array<vx::Vec2, 2> knightOrigins;                     // source point's pixel in each
    std::shared_ptr<vx::Texture> overflow;
    std::shared_ptr<vx::Texture> countBadge;
    std::shared_ptr<vx::Texture> cueBanner;

    static BoardTextures Make(vx::Renderer* renderer);
};

}  // namespace vexaquz
