#pragma once

#include "board/ChessBase.h"

namespace vexaquz {

// The chariot: any distance along its row or column up to and including the first piece.
// Lists follow the own general's restrictions (see ChessKing).
class ChessRook : public ChessBase {
public:
    ChessRook(GamePlayManager& board, ChessPlayer player, bool isUp)
        : ChessBase(board, ChessType::ROOK, player, isUp) {}

    void LoadTableItem() override;

    // Examines the point at offset (x, y); true while the ray stays open past it.
    bool LoadTableItem(int x, int y);
};

}  // namespace vexaquz
