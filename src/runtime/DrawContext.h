#pragma once

namespace vx {

class Renderer;
class TextEngine;

// What a node's Draw gets: where to draw and how to set text.
struct DrawContext {
    Renderer& renderer;
    TextEngine* text = nullptr;
};

}  // namespace vx
