#pragma once

#include "board/BoardHooks.h"
#include "board/ChessTypes.h"

namespace vexaquz {

class ChessBase;

// One of the 90 board points. Holds its coordinates, the kind that stands here in the
// opening array (fixes the kind of a face-down piece placed here), its occupant and the piece
// captured here by the move just made (kept until the capture tray books it).
// Identity-bearing: pieces and lists point at points, so it is not copyable.
class TableItem {
public:
    TableItem() = default;
    TableItem(const TableItem&) = delete;
    TableItem& operator=(const TableItem&) = delete;

    int x = 0;
    int y = 0;
    ChessType defaultChessType = ChessType::NONE;
    ChessBase* chess = nullptr;
    ChessBase* chessLast = nullptr;

    TableItemView* view = nullptr;  // presentation, optional

    // Stores the coordinates and forgets the occupant.
    void Init(int px, int py);

    bool HasChess() const { return chess != nullptr; }
    // Asked of an occupied point only: the occupant belongs to the other side.
    bool HasEnemy(ChessPlayer player) const;

    void ShowCanAttack();
};

}  // namespace vexaquz
