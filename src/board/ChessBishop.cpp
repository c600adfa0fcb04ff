/*
 * Builds the elephant's targets from its four diagonal jumps, runs the shared filters over them
 * and finally releases the restrictions.
 */
#include "board/ChessBishop.h"

#include "board/GamePlayManager.h"
#include "board/TableItem.h"

namespace vexaquz {

void ChessBishop::LoadTableItem() {
    ClearListItem();
    // A diagonal jump leaves both the row and the column, so either lock alone rules out the four
    // jumps.
    if (!lockVertical && !lockHorizontal) {
        LoadTableItem(1, 1);
        LoadTableItem(-1, 1);
        LoadTableItem(1, -1);
        LoadTableItem(-1, -1);
    }
    ForbiddenFilter();
    CheckFilter();
    SafetyFilter();
    Unlock();
}

void ChessBishop::LoadTableItem(int x, int y) {
    TableItem* target = Offset(2 * x, 2 * y);
    if (!target) return;
    if (GamePlayManager::gameType == GamePlayType::CO_NGUA && IsQuaSong(target->y)) return;
    const TableItem* eye = Offset(x, y);
    if (!eye || eye->HasChess()) return;
    AddCandidate(target);
}

}  // namespace vexaquz
