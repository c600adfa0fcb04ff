/*
 * Works out the general's own steps and the restrictions that checks and pins put on its side.
 * LoadEnemies fills the piece lists, then LoadTeammateLock walks the enemies, storing checks,
 * block points and forbidden points here and lock flags on the teammates. The teammates'
 * generators read those results through their king pointer and release their own locks afterwards.
 * Attacks is the shared test of whether an enemy hits a point: CheckCanMove applies it to the
 * general's steps, IsSafeAfterMove to a move tried out on the real board.
 */
#include "board/ChessKing.h"

#include <algorithm>
#include <cstdlib>

#include "board/GamePlayManager.h"
#include "board/TableItem.h"

namespace vexaquz {

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

template <typename T>
void RemoveDuplicates(std::vector<T*>& list) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (std::find(list.begin(), list.begin() + out, list[i]) == list.begin() + out) list[out++] = list[i];
    }
    list.resize(out);
}

template <typename T>
void Erase(std::vector<T*>& list, const T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

ChessKing::ChessKing(GamePlayManager& board, ChessPlayer p) : ChessBase(board, ChessType::KING, p, false) {
    king = this;
}

// Step 1. Empty the lists. Step 2. The four palace neighbours that pass the safety test.
// Step 3. Unlock. Step 4. Keep only the targets that pass the safety test again.
void ChessKing::LoadTableItem() {
    ClearListItem();
    LoadTableItem(0, 1);
    LoadTableItem(0, -1);
    LoadTableItem(1, 0);
    LoadTableItem(-1, 0);
    Unlock();
    // Only itemCanMoves is pruned here. itemAttacks still remains a subset, because Unlock changes
    // nothing that CheckCanMove reads and the second test gives the same answers as the first.
    std::erase_if(itemCanMoves, [&](TableItem* item) { return !CheckCanMove(item); });
}

void ChessKing::LoadTableItem(int x, int y) {
    TableItem* item = Offset(x, y);
    if (!item || !IsMyHome(item->x, item->y)) return;
    if (item->HasChess() && !item->HasEnemy(player)) return;
    if (CheckCanMove(item)) AddCandidate(item);
}

void ChessKing::Clear(bool keepDrag) {
    ChessBase::Clear(keepDrag);
    chessTeammates.clear();
    chessEnemies.clear();
    chessAttacking.clear();
    itemBlocks.clear();
    itemTeamateNotMoves.clear();
}

void ChessKing::LoadEnemies() {
    chessEnemies = Board().FindAllEnemyChess(player);
    chessTeammates = Board().FindAllTeammateChess(player);
    // The shared filters return early without a king pointer, so a teammate that misses this step
    // would generate moves that ignore checks and forbidden points.
    for (ChessBase* mate : chessTeammates)
        mate->king = this;
    king = this;
    chessAttacking.clear();
    itemTeamateNotMoves.clear();
}

void ChessKing::HasChessDie(ChessBase* chess) {
    // The side is not looked up: erasing a piece from a list that does not hold it changes
    // nothing.
    Erase(chessEnemies, chess);
    Erase(chessTeammates, chess);
}

void ChessKing::AddChessEnemyAndTeammate(ChessBase* chess) {
    if (!chess) return;
    if (chess->player != player) {
        // Nothing here looks for an existing entry, so a piece must not be added while it is still
        // listed.
        chessEnemies.push_back(chess);
    } else {
        chessTeammates.push_back(chess);
        chess->king = this;
    }
}

void ChessKing::AddAttacking(ChessBase* enemy) {
    chessAttacking.push_back(enemy);
}

// The scan. Roadmap:
// Step 1. Only while the suggestion setting is on; otherwise every list keeps its contents.
// Step 2. Empty the check, block and forbidden lists.
// Step 3. Examine each live enemy by kind: record checks, blocks, forbidden points, pins.
// Step 4. Drop duplicate points.
void ChessKing::LoadTeammateLock() {
    if (!Board().IsSuggestOn()) return;
    chessAttacking.clear();
    itemBlocks.clear();
    itemTeamateNotMoves.clear();
    // Tested after the lists are emptied, so a general out of play leaves no stale blocks behind
    // to limit its teammates.
    if (!isLive || !itemNow) return;
    GamePlayManager& board = Board();
    const int kx = itemNow->x;
    const int ky = itemNow->y;

    // Locks and chessDangerous entries on teammates are added without clearing the old ones, so
    // the pieces must have been unlocked since the previous scan. A leftover entry would turn one
    // restricting piece into two and change the branches that test for a size of 1.
    for (ChessBase* e : chessEnemies) {
        if (!e->isLive || !e->itemNow) continue;
        TableItem* p = e->itemNow;
        const int dx = p->x - kx;
        const int dy = p->y - ky;
        switch (e->type) {
            case ChessType::KING:
                if (dx == 0) {
                    // between_ receives the pieces on the stretch between the two points and
                    // empties_ its empty points. Both are members reused for each line examined,
                    // so they have to be consumed before the next call.
                    board.GetAllItemVertical(kx, ky, p->y, between_, empties_);
                    if (between_.empty()) {
                        AddAttacking(e);  // facing generals: no point blocks it but the column
                    } else {
                        CheckTeammateLockHorizontal(between_, e, false);
                    }
                }
                break;
            case ChessType::GUARD:
                // Only an advisor that may step onto the general's point checks: in an
                // ordinary game an advisor never leaves its own palace.
                if (std::abs(dx) == 1 && std::abs(dy) == 1 && Attacks(*e, kx, ky, nullptr)) {
                    AddAttacking(e);
                    itemBlocks.push_back(p);
                }
                break;
            case ChessType::BISHOP:
                // An elephant of an ordinary game never crosses the river, so it cannot check
                // from there; only a reachable general is a target.
                if (std::abs(dx) == 2 && std::abs(dy) == 2 &&
                    !(GamePlayManager::gameType == GamePlayType::CO_NGUA && e->IsQuaSong(ky))) {
                    // The midpoint is the elephant's eye. With the general on (4, 0) and the
                    // elephant on (6, 2) it is (5, 1): if empty, the check stands and can be met
                    // by filling (5, 1) or taking the elephant.
                    if (CheckTeammateLockAll(kx + dx / 2, ky + dy / 2, e)) {
                        AddAttacking(e);
                        itemBlocks.push_back(p);
                    }
                }
                break;
            case ChessType::KNIGHT: {
                // The leg is the point next to the horse, not next to the general. For a general
                // on (4, 0), a horse on (6, 1) has its leg on (5, 1), and so does a horse on (5,
                // 2).
                bool near = false;
                int lx = 0;
                int ly = 0;
                if (std::abs(dx) == 2 && std::abs(dy) == 1) {
                    near = true;
                    lx = kx + dx / 2;
                    ly = p->y;
                } else if (std::abs(dx) == 1 && std::abs(dy) == 2) {
                    near = true;
                    lx = p->x;
                    ly = ky + dy / 2;
                }
                if (near && CheckTeammateLockAll(lx, ly, e)) {
                    AddAttacking(e);
                    itemBlocks.push_back(p);
                }
                break;
            }
            case ChessType::ROOK:
                if (dx == 0) {
                    board.GetAllItemVertical(kx, ky, p->y, between_, empties_);
                    if (between_.empty()) {
                        AddAttacking(e);
                        // A teammate answers this check by landing on an empty point of the line
                        // or by taking the chariot, so both go into the block list.
                        itemBlocks.insert(itemBlocks.end(), empties_.begin(), empties_.end());
                        itemBlocks.push_back(p);
                    } else {
                        CheckTeammateLockHorizontal(between_, e, false);
                    }
                }
                if (dy == 0) {
                    board.GetAllItemHorizontal(ky, kx, p->x, between_, empties_);
                    if (between_.empty()) {
                        AddAttacking(e);
                        itemBlocks.insert(itemBlocks.end(), empties_.begin(), empties_.end());
                        itemBlocks.push_back(p);
                    } else {
                        CheckTeammateLockVertical(between_, e, false);
                    }
                }
                break;
            case ChessType::CANNON:
                for (int axis = 0; axis < 2; ++axis) {
                    if (axis == 0 && dx != 0) continue;
                    if (axis == 1 && dy != 0) continue;
                    if (axis == 0) {
                        board.GetAllItemVertical(kx, ky, p->y, between_, empties_);
                    } else {
                        board.GetAllItemHorizontal(ky, kx, p->x, between_, empties_);
                    }
                    if (between_.empty()) {
                        // A piece landing here would become the cannon's screen and expose the
                        // general. With the general on (4, 0) and the cannon on (4, 5), the points
                        // (4, 1) to (4, 4) are forbidden.
                        itemTeamateNotMoves.insert(itemTeamateNotMoves.end(), empties_.begin(),
                                                   empties_.end());
                    } else if (between_.size() == 1) {
                        // One piece between is the screen, so this is a check. A second piece on
                        // an empty point of the stretch makes two between and stops the jump.
                        AddAttacking(e);
                        itemBlocks.insert(itemBlocks.end(), empties_.begin(), empties_.end());
                        itemBlocks.push_back(p);
                    }
                    if (axis == 0) {
                        CheckTeammateLockHorizontal(between_, e, true);
                    } else {
                        CheckTeammateLockVertical(between_, e, true);
                    }
                }
                break;
            case ChessType::SOLDIER:
                // Distance 1 also fits a soldier that has already passed the general; Attacks
                // settles whether it can really step onto the point.
                if (std::abs(dx) + std::abs(dy) == 1 && Attacks(*e, kx, ky, nullptr)) {
                    AddAttacking(e);
                    itemBlocks.push_back(p);
                }
                break;
            case ChessType::NONE:
                break;
        }
    }
    // Two checking enemies can share a block point, which would then be listed twice.
    RemoveDuplicates(itemBlocks);
    RemoveDuplicates(itemTeamateNotMoves);
}

bool ChessKing::CheckCanMove(TableItem* item) const {
    if (!item) return false;
    for (const ChessBase* e : chessEnemies) {
        // An enemy standing on the target would be captured by this step, so it no longer counts
        // as an attacker.
        if (!e->isLive || !e->itemNow || e->itemNow == item) continue;
        // The general's present point is passed as empty because it is about to leave it. Stepping
        // from (4, 1) back to (4, 0) with a chariot on (4, 5), it would otherwise seem to shield
        // itself.
        if (Attacks(*e, item->x, item->y, itemNow)) return false;
    }
    return true;
}

// The pin rule of one line. `across` is the flag that keeps a piece on the line (a pin),
// `along` the one that keeps it from sliding along it (a cannon's only screen, unless it is an
// advisor, elephant or horse, which always leave the line).
void ChessKing::CheckTeammateLockLine(const std::vector<TableItem*>& items, ChessBase* chessEnemy,
                                      bool isCannon, bool ChessBase::*across, bool ChessBase::*along) {
    const auto own = [&](const TableItem* item) {
        return item->chess && item->chess->player == player ? item->chess : nullptr;
    };
    // The only piece between a general or chariot and this general, or either of the two
    // between a cannon and it, is pinned; a cannon's single piece between is its screen.
    if (items.size() == (isCannon ? 2U : 1U)) {
        // With a cannon and two pieces between, removing either leaves exactly one screen and so a
        // check. Each own piece of the pair is therefore held on the line; an enemy piece among
        // them is passed over.
        for (TableItem* item : items) {
            if (ChessBase* pinned = own(item)) {
                pinned->*across = true;
                pinned->AddDangerous(chessEnemy);
            }
        }
    } else if (isCannon && items.size() == 1) {
        if (ChessBase* screen = own(items[0])) {
            screen->AddDangerous(chessEnemy);
            // Sliding along the line would leave the piece a screen, while stepping off it ends
            // the check. Advisors and elephants are exempt because their generators produce no
            // steps when either flag is set, although any diagonal step takes them off the line.
            if (screen->type != ChessType::GUARD && screen->type != ChessType::BISHOP &&
                screen->type != ChessType::KNIGHT) {
                screen->*along = true;
            }
        }
    }
}

// Column line: a pinned piece keeps only its column moves (lockHorizontal).
void ChessKing::CheckTeammateLockHorizontal(const std::vector<TableItem*>& items, ChessBase* chessEnemy,
                                            bool isCannon) {
    CheckTeammateLockLine(items, chessEnemy, isCannon, &ChessBase::lockHorizontal, &ChessBase::lockVertical);
}

// Row line: the same rule with the flags swapped.
void ChessKing::CheckTeammateLockVertical(const std::vector<TableItem*>& items, ChessBase* chessEnemy,
                                          bool isCannon) {
    CheckTeammateLockLine(items, chessEnemy, isCannon, &ChessBase::lockVertical, &ChessBase::lockHorizontal);
}

// Handles the one point that can hobble an elephant or horse, and returns whether the attack gets
// through. An empty point lets it through and is recorded as a block. An own piece there stops it
// and is locked in both directions, since moving away would open the check; an enemy piece stops
// it without any restriction.
bool ChessKing::CheckTeammateLockAll(int x, int y, ChessBase* chessEnemy) {
    TableItem* item = Board().GetTableItem(x, y);
    if (!item) return true;
    if (!item->HasChess()) {
        itemBlocks.push_back(item);
        return true;
    }
    if (item->chess->player == player) {
        item->chess->lockVertical = true;
        item->chess->lockHorizontal = true;
        item->chess->AddDangerous(chessEnemy);
    }
    return false;
}

bool ChessKing::CheckBlock(int x, int y) const {
    const TableItem* item = Board().GetTableItem(x, y);
    return item && item->HasChess();
}

bool ChessKing::IsEmptyPoint(int x, int y, const TableItem* ignore) const {
    const TableItem* item = Board().GetTableItem(x, y);
    // A point off the board counts as not empty, so an attack through it fails.
    return item && (!item->HasChess() || item == ignore);
}

int ChessKing::CountBetween(int ax, int ay, int bx, int by, const TableItem* ignore) const {
    const int sx = Sign(bx - ax);
    const int sy = Sign(by - ay);
    int count = 0;
    // Both ends are excluded. The walk stops only on hitting (bx, by), so the points must share a
    // row, column or exact diagonal; the callers here check for a common row or column first.
    for (int x = ax + sx, y = ay + sy; x != bx || y != by; x += sx, y += sy) {
        const TableItem* item = Board().GetTableItem(x, y);
        if (item && item->HasChess() && item != ignore) ++count;
    }
    return count;
}

// Tells whether e, from where it stands, could move onto (tx, ty), whatever occupies that point.
// The differences run from the target to the enemy, and a piece on `ignore` is treated as absent
// when blockers are looked for.
bool ChessKing::Attacks(const ChessBase& e, int tx, int ty, const TableItem* ignore) const {
    const TableItem* p = e.itemNow;
    if (!p) return false;
    const int dx = p->x - tx;
    const int dy = p->y - ty;
    const int adx = std::abs(dx);
    const int ady = std::abs(dy);
    switch (e.type) {
        case ChessType::KING:
            return dx == 0 && dy != 0 && CountBetween(tx, ty, p->x, p->y, ignore) == 0;
        case ChessType::GUARD:
            if (adx != 1 || ady != 1) return false;
            // The palace limit binds an advisor in a CO_NGUA game or while isUp is set; otherwise
            // any diagonal neighbour is attacked.
            return !(GamePlayManager::gameType == GamePlayType::CO_NGUA || e.isUp) || e.IsMyHome(tx, ty);
        case ChessType::BISHOP:
            if (adx != 2 || ady != 2) return false;
            if (GamePlayManager::gameType == GamePlayType::CO_NGUA && e.IsQuaSong(ty)) return false;
            return IsEmptyPoint(tx + dx / 2, ty + dy / 2, ignore);
        case ChessType::KNIGHT:
            if (adx == 2 && ady == 1) return IsEmptyPoint(tx + dx / 2, p->y, ignore);
            if (adx == 1 && ady == 2) return IsEmptyPoint(p->x, ty + dy / 2, ignore);
            return false;
        case ChessType::ROOK:
            // Exactly one difference must be zero: two would mean the same point, none would mean
            // no common line.
            return ((dx == 0) != (dy == 0)) && CountBetween(tx, ty, p->x, p->y, ignore) == 0;
        case ChessType::CANNON:
            return ((dx == 0) != (dy == 0)) && CountBetween(tx, ty, p->x, p->y, ignore) == 1;
        case ChessType::SOLDIER: {
            // Rows grow away from myPlayer's side, so its soldier on y = 3 attacks y = 4, while an
            // opposing one on y = 6 attacks y = 5. Sideways attacks need the soldier's own row to
            // be across the river.
            const int forward = e.player == GamePlayManager::myPlayer ? 1 : -1;
            if (dx == 0 && ty - p->y == forward) return true;
            return dy == 0 && adx == 1 && e.IsQuaSong(p->y);
        }
        case ChessType::NONE:
            return false;
    }
    return false;
}

// Plays the move on the real board, asks whether an enemy then hits the general, and puts both
// points back. Only the points' chess pointers change; itemNow of the mover and of a captured
// piece stay as they were, which is why the loop skips the captured one explicitly.
bool ChessKing::IsSafeAfterMove(ChessBase& mover, TableItem& to) {
    TableItem* from = mover.itemNow;
    if (!from || !itemNow) return true;
    ChessBase* captured = to.chess;
    from->chess = nullptr;
    to.chess = &mover;
    // When the general itself moves, its itemNow still names the old point, so the destination is
    // tested instead.
    const TableItem* target = &mover == this ? &to : itemNow;
    bool safe = true;
    for (const ChessBase* e : chessEnemies) {
        if (e == captured || !e->isLive || !e->itemNow) continue;
        if (Attacks(*e, target->x, target->y, nullptr)) {
            safe = false;
            // Leaves the loop rather than the method, because the two points below must be
            // restored whatever the result.
            break;
        }
    }
    to.chess = captured;
    from->chess = &mover;
    return safe;
}

}  // namespace vexaquz
