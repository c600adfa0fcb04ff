/*
 * Builds a soldier's list from at most three steps, the sideways pair opening only once it has
 * crossed, then runs the filters. Unlock comes last, on the early exit too, because the locks and
 * chessDangerous are read before it.
 */
#include "board/ChessSoldier.h"

#include "board/GamePlayManager.h"
#include "board/TableItem.h"

namespace vexaquz {

void ChessSoldier::LoadTableItem() {
    ClearListItem();
    if (!itemNow) {
        Unlock();
        return;
    }
    // The own side starts at low y, so forward is +1 for myPlayer and -1 for the other.
    const int forward = player == GamePlayManager::myPlayer ? 1 : -1;
    const bool crossed = IsQuaSong(itemNow->y);
    if (!lockVertical) LoadTableItem(0, forward);
    if (!lockHorizontal && crossed) {
        LoadTableItem(1, 0);
        LoadTableItem(-1, 0);
    }
    // It may take its single restricting piece on any of its steps, whatever the locks.
    if (chessDangerous.size() == 1) {
        const ChessBase* enemy = chessDangerous[0];
        const int steps[3][2] = {{0, forward}, {1, 0}, {-1, 0}};
        for (int i = 0; i < (crossed ? 3 : 1); ++i) {
            TableItem* item = Offset(steps[i][0], steps[i][1]);
            if (item && item->chess == enemy) AppendCapture(item);
        }
    }
    ForbiddenFilter();
    CheckFilter();
    SafetyFilter();
    Unlock();
}

void ChessSoldier::LoadTableItem(int x, int y) {
    AddCandidate(Offset(x, y));
}

}  // namespace vexaquz
