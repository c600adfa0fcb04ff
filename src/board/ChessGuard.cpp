#include "board/ChessGuard.h"

#include <cstdlib>

#include "board/GamePlayManager.h"
#include "board/TableItem.h"

namespace vexaquz {

// Step 1. Empty. Step 2. The four diagonal steps unless locked. Step 3. Forbidden filter.
// Step 4. Standing on the eye of a checking elephant: it may take that elephant, and the
// check filter is skipped; otherwise the check filter. Then the safety test and Unlock.
void ChessGuard::LoadTableItem() {
    ClearListItem();
    if (!lockVertical && !lockHorizontal) {
        LoadTableItem(1, 1);
        LoadTableItem(1, -1);
        LoadTableItem(-1, -1);
        LoadTableItem(-1, 1);
    }
    ForbiddenFilter();
    if (chessDangerous.size() == 1) {
        ChessBase* enemy = chessDangerous[0];
        if (enemy->type == ChessType::BISHOP && enemy->itemNow && itemNow) {
            const int dx = enemy->itemNow->x - itemNow->x;
            const int dy = enemy->itemNow->y - itemNow->y;
            TableItem* item = Offset(dx, dy);
            const bool inPalaceRule = GamePlayManager::gameType == GamePlayType::CO_NGUA || isUp;
            if (item && item->chess == enemy && std::abs(dx) == 1 && std::abs(dy) == 1 &&
                (!inPalaceRule || IsMyHome(item->x, item->y))) {
                AppendCapture(item);
            }
        }
    } else {
        CheckFilter();
    }
    SafetyFilter();
    Unlock();
}

void ChessGuard::LoadTableItem(int x, int y) {
    TableItem* item = Offset(x, y);
    if (!item) return;
    const bool inPalaceRule = GamePlayManager::gameType == GamePlayType::CO_NGUA || isUp;
    if (inPalaceRule && !IsMyHome(item->x, item->y)) return;
    AddCandidate(item);
}

}  // namespace vexaquz
