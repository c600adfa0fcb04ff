#include "board/ChessKnight.h"

#include "board/TableItem.h"

namespace vexaquz {

void ChessKnight::LoadTableItem() {
    ClearListItem();
    if (!lockVertical && !lockHorizontal) {
        LoadTableItem(0, 1);
        LoadTableItem(0, -1);
        LoadTableItem(1, 0);
        LoadTableItem(-1, 0);
    }
    ForbiddenFilter();
    CheckFilter();
    SafetyFilter();
    Unlock();
}

// (x, y) is the leg direction; the two targets lie one step further, either side.
void ChessKnight::LoadTableItem(int x, int y) {
    const TableItem* leg = Offset(x, y);
    if (!leg || leg->HasChess()) return;
    if (x == 0) {
        AddCandidate(Offset(-1, 2 * y));
        AddCandidate(Offset(1, 2 * y));
    } else {
        AddCandidate(Offset(2 * x, -1));
        AddCandidate(Offset(2 * x, 1));
    }
}

}  // namespace vexaquz
