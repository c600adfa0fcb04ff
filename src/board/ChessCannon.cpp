#include "board/ChessCannon.h"

#include "board/ChessKing.h"
#include "board/TableItem.h"

namespace vexaquz {

namespace {

constexpr int DIRS[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

int Sign(int v) {
    return (v > 0) - (v < 0);
}

long SquaredDistance(const TableItem* a, const TableItem* b) {
    const long dx = a->x - b->x;
    const long dy = a->y - b->y;
    return dx * dx + dy * dy;
}

}  // namespace

// Step 1. Empty. Step 2. The open rays, interleaved by distance: moves up to the screen,
// then a capture of the next piece when it is an enemy's. Step 3. Filters.
// Step 4. Jump over the restricting cannon (after the filters). Step 5. Jump over the own
// general off a locked line. Step 6. Safety test, Unlock.
void ChessCannon::LoadTableItem() {
    ClearListItem();
    if (!(lockVertical && lockHorizontal)) {
        bool open[4] = {!lockVertical, !lockVertical, !lockHorizontal, !lockHorizontal};
        bool screened[4] = {false, false, false, false};
        for (int k = 1; open[0] || open[1] || open[2] || open[3]; ++k) {
            for (int i = 0; i < 4; ++i) {
                if (!open[i]) continue;
                TableItem* item = Offset(DIRS[i][0] * k, DIRS[i][1] * k);
                if (!item) {
                    open[i] = false;
                } else if (!screened[i]) {
                    if (item->HasChess()) {
                        screened[i] = true;
                    } else {
                        itemCanMoves.push_back(item);
                    }
                } else if (item->HasChess()) {
                    if (item->HasEnemy(player)) {
                        itemCanMoves.push_back(item);
                        itemAttacks.push_back(item);
                    }
                    open[i] = false;
                }
            }
        }
    }
    ForbiddenFilter();
    CheckFilter();

    ChessBase* chosen = nullptr;
    if (chessDangerous.size() == 2 && chessDangerous[0]->type == ChessType::CANNON &&
        chessDangerous[1]->type == ChessType::CANNON && chessDangerous[0]->itemNow &&
        chessDangerous[1]->itemNow && itemNow) {
        const long d0 = SquaredDistance(itemNow, chessDangerous[0]->itemNow);
        const long d1 = SquaredDistance(itemNow, chessDangerous[1]->itemNow);
        chosen = d0 < d1 ? chessDangerous[0] : chessDangerous[1];
    } else if (chessDangerous.size() == 1 && chessDangerous[0]->type == ChessType::CANNON) {
        chosen = chessDangerous[0];
    }
    // The restricting cannon is a real screen only when nothing stands between.
    if (chosen && IsLineClear(itemNow, chosen->itemNow)) {
        LoadTableItem(chosen->itemNow->x - itemNow->x, chosen->itemNow->y - itemNow->y);
    }
    // A cannon held on a line as the only screen may still leave the line's guarded stretch
    // by jumping over its own general, which the lock would otherwise forbid.
    const TableItem* home = king && king->isLive ? king->itemNow : nullptr;
    if (home && itemNow &&
        ((lockVertical && home->x == itemNow->x) || (lockHorizontal && home->y == itemNow->y)) &&
        IsLineClear(itemNow, home)) {
        LoadTableItem(home->x - itemNow->x, home->y - itemNow->y);
    }
    SafetyFilter();
    Unlock();
}

void ChessCannon::LoadTableItem(int x, int y) {
    const int sx = Sign(x);
    const int sy = Sign(y);
    if (sx == 0 && sy == 0) return;
    bool screened = false;
    for (TableItem* item = Offset(x, y); item; item = Offset(x += sx, y += sy)) {
        if (!screened) {
            if (item->HasChess()) {
                screened = true;
            } else if (!IsCanMove(item)) {
                itemCanMoves.push_back(item);
            }
        } else if (item->HasChess()) {
            if (item->HasEnemy(player)) AppendCapture(item);
            return;
        }
    }
}

}  // namespace vexaquz
