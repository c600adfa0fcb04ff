#pragma once

#include "board/ChessBase.h"

namespace vexaquz {

// The soldier: one step forward; once across the river also one step sideways.
// Lists follow the own general's restrictions (see ChessKing).
class ChessSoldier : public ChessBase {
public:
    ChessSoldier(GamePlayManager& board, ChessPlayer player, bool isUp)
        : ChessBase(board, ChessType::SOLDIER, player, isUp) {}

    void LoadTableItem() override;

    void LoadTableItem(int x, int y);
};

}  // namespace vexaquz
