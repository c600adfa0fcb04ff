#pragma once

#include "board/ChessBase.h"

namespace vexaquz {

// The cannon: moves like a chariot without capturing; captures by jumping exactly one screen.
// Lists follow the own general's restrictions (see ChessKing).
class ChessCannon : public ChessBase {
public:
    ChessCannon(GamePlayManager& board, ChessPlayer player, bool isUp)
        : ChessBase(board, ChessType::CANNON, player, isUp) {}

    void LoadTableItem() override;

    // Walks from the point at offset (x, y) outward in the direction of the offset's signs:
    // the first piece met is the screen, the next one a capture when it is an enemy's.
    void LoadTableItem(int x, int y);
};

}  // namespace vexaquz
