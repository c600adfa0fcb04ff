#pragma once

#include <string>

#include "runtime/Node.h"

namespace NxSdk {
class NxUiContext;
}

namespace vexaquz {

// The game's logo, drawn by code: a lacquered Red general's piece (gold rim, cream face, red
// ring, the character 帥) over a soft golden glow, with the word mark "VexaQuz" under it.
// Its rectangle (WIDTH x HEIGHT units) holds the whole lockup, the piece at the top.
class VexaQuzLogo : public vx::Node {
public:
    static constexpr float PIECE = 300;  // diameter of the piece
    static constexpr float WIDTH = 640;
    static constexpr float HEIGHT = 470;

    explicit VexaQuzLogo(NxSdk::NxUiContext& ui, std::string name = "logo");

    // The piece breathes slowly and its glow pulses, as long as the logo lives.
    void StartIdleAnimation();

    vx::Node& Piece() const { return *piece_; }

private:
    NxSdk::NxUiContext& ui_;
    vx::Node* piece_ = nullptr;
    vx::Node* glow_ = nullptr;
};

}  // namespace vexaquz
