#pragma once

#include <memory>

#include "app/AppContext.h"
#include "runtime/Node.h"

namespace vexaquz {

// The first scene until the start-up sequence takes its place: the game's name in Vietnamese
// and the pieces' characters in Chinese over the board colour, with a gentle pulse.
std::unique_ptr<vx::Node> MakeBootScene(AppContext& context);

}  // namespace vexaquz
