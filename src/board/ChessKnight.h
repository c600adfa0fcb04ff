#pragma once

#include "board/ChessBase.h"

namespace vexaquz {

// The horse: one orthogonal step over an empty leg, then one diagonal step outward.
// Lists follow the own general's restrictions (see ChessKing).
class ChessKnight : public ChessBase {
public:
    ChessKnight(GamePlayManager& board, ChessPlayer player, bool isUp)
        : ChessBase(board, ChessType::KNIGHT, player, isUp) {}

    void LoadTableItem() override;

    void LoadTableItem(int x, int y);
};

}  // namespace vexaquz
