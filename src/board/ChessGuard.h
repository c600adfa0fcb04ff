#pragma once

#include "board/ChessBase.h"

namespace vexaquz {

// The advisor: one diagonal step, inside its palace in an ordinary game or when face down.
// Lists follow the own general's restrictions (see ChessKing).
class ChessGuard : public ChessBase {
public:
    ChessGuard(GamePlayManager& board, ChessPlayer player, bool isUp)
        : ChessBase(board, ChessType::GUARD, player, isUp) {}

    void LoadTableItem() override;

    void LoadTableItem(int x, int y);
};

}  // namespace vexaquz
