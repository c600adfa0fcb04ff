#include "board/ChessRook.h"

#include "board/TableItem.h"

namespace vexaquz {

namespace {
// Ray order: up, down, left, right.
constexpr int DIRS[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
}  // namespace

// Step 1. Empty. Step 2. The open rays, interleaved by distance. Step 3. Capture of the
// single restricting piece on its line. Step 4. Filters, safety test, Unlock.
void ChessRook::LoadTableItem() {
    ClearListItem();
    if (!(lockVertical && lockHorizontal)) {
        bool open[4] = {!lockVertical, !lockVertical, !lockHorizontal, !lockHorizontal};
        for (int k = 1; open[0] || open[1] || open[2] || open[3]; ++k) {
            for (int i = 0; i < 4; ++i) {
                if (open[i]) open[i] = LoadTableItem(DIRS[i][0] * k, DIRS[i][1] * k);
            }
        }
    }
    // A chariot only reaches the restricting piece over empty points.
    if (chessDangerous.size() == 1 && IsLineClear(itemNow, chessDangerous[0]->itemNow)) {
        AppendCapture(chessDangerous[0]->itemNow);
    }
    ForbiddenFilter();
    CheckFilter();
    SafetyFilter();
    Unlock();
}

bool ChessRook::LoadTableItem(int x, int y) {
    TableItem* item = Offset(x, y);
    if (!item) return false;
    if (!item->HasChess()) {
        itemCanMoves.push_back(item);
        return true;
    }
    if (item->HasEnemy(player)) {
        itemCanMoves.push_back(item);
        itemAttacks.push_back(item);
    }
    return false;
}

}  // namespace vexaquz
