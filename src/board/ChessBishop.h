#pragma once

#include "board/ChessBase.h"

namespace vexaquz {

// The elephant: two diagonal steps over an empty eye, not across the river in an ordinary game.
// Lists follow the own general's restrictions (see ChessKing).
class ChessBishop : public ChessBase {
public:
    ChessBishop(GamePlayManager& board, ChessPlayer player, bool isUp)
        : ChessBase(board, ChessType::BISHOP, player, isUp) {}

    void LoadTableItem() override;

    void LoadTableItem(int x, int y);
};

}  // namespace vexaquz
