/*
 * Implements what the piece kinds share: the turn-stamped cache of target lists, geometry tests,
 * notation codes and the filters that trim candidates to the general's restrictions.
 * LoadChessAction compares the piece's stamp with the board's turn and calls the virtual
 * LoadTableItem, which the kinds override to add candidates and then filter them. ForbiddenFilter
 * and CheckFilter read point lists held by the own general, so its scan has to run before
 * generation. SafetyFilter instead tries each remaining target on the board.
 */
#include "board/ChessBase.h"

#include <algorithm>

#include "board/ChessKing.h"
#include "board/GamePlayManager.h"
#include "board/TableItem.h"

namespace vexaquz {

namespace {

bool Contains(const std::vector<TableItem*>& list, const TableItem* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Keeps the points of `list` that satisfy keep, first occurrences only, in order.
template <typename Keep>
void FilterUnique(std::vector<TableItem*>& list, Keep keep) {
    // The kept points occupy [0, out), and out never passes i, so writing in place cannot
    // overwrite a point still to be read. With a keep that accepts both, [A, B, A] becomes [A, B].
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        TableItem* item = list[i];
        if (!keep(item)) continue;
        if (std::find(list.begin(), list.begin() + out, item) != list.begin() + out) continue;
        list[out++] = item;
    }
    list.resize(out);
}

}  // namespace

ChessBase::ChessBase(GamePlayManager& board, ChessType t, ChessPlayer p, bool up)
    : type(t), player(p), isUp(up), board_(board) {}

void ChessBase::LoadTableItem() {
    ClearListItem();
}

void ChessBase::Clear(bool /*keepDrag*/) {
    currentTurn = 0;
    StopMove(false);
    Unlock();
    ClearListItem();
    itemNow = nullptr;
    itemLast = nullptr;
    // Makes the run number captured by a pending hide animation stale, so its end callback no
    // longer clears a piece that has been placed again.
    ++hideRun_;
    animState.clear();
    isShown = false;
    if (view) view->AttachToRealParent();
    isLive = false;
}

void ChessBase::LoadChessAction() {
    if (!isLive) return;
    if (currentTurn != GamePlayManager::currentTurn) {
        // Stamped before the build, so later calls in the same turn reuse the lists even if the
        // board has changed meanwhile.
        currentTurn = GamePlayManager::currentTurn;
        LoadTableItem();
    }
}

bool ChessBase::IsCanMove(const TableItem* item) const {
    return item && Contains(itemCanMoves, item);
}

bool ChessBase::IsQuaSong(int y) const {
    // Rows 0 to 4 are the near half of myPlayer. Its piece has crossed at y = 5 (true != false),
    // an opposing one at y = 4 (false != true).
    return (player == GamePlayManager::myPlayer) != (y < 5);
}

bool ChessBase::IsMyHome(int x, int y) const {
    if (x < 3 || x > 5) return false;
    return player == GamePlayManager::myPlayer ? y <= 2 : y >= 7;
}

void ChessBase::AddDangerous(ChessBase* enemy) {
    chessDangerous.push_back(enemy);
}

void ChessBase::Unlock() {
    chessDangerous.clear();
    lockVertical = false;
    lockHorizontal = false;
}

void ChessBase::ClearListItem() {
    itemCanMoves.clear();
    itemAttacks.clear();
}

std::string ChessBase::GetFENStringType(ChessType t, bool isRed) {
    static constexpr char LETTERS[] = "KABNRCP";
    if (!IsPieceKind(t)) return {};
    // The enum value is the index, so the letters must stay in the order of ChessType.
    const char c = LETTERS[static_cast<int>(t)];
    return std::string(1, isRed ? c : static_cast<char>(c - 'A' + 'a'));
}

std::string ChessBase::GetFENStringType() const {
    return isUp ? std::string() : GetFENStringType(type, player == ChessPlayer::RED);
}

std::string ChessBase::GetServerStringType(ChessType t) {
    return std::string(ChessTypeCode(t));
}

std::string ChessBase::GetServerStringType() const {
    return isUp ? std::string("NONE") : GetServerStringType(type);
}

std::string ChessBase::GetServerStringTypeByFEN(char charFEN) {
    switch (charFEN >= 'A' && charFEN <= 'Z' ? static_cast<char>(charFEN - 'A' + 'a') : charFEN) {
        case 'a':
            return "GUARD";
        case 'b':
            return "BISHOP";
        case 'c':
            return "CANNON";
        case 'k':
            return "KING";
        case 'n':
            return "KNIGHT";
        case 'p':
            return "PAWN";
        case 'r':
            return "ROOK";
        default:
            return "NONE";
    }
}

TableItem* ChessBase::Offset(int dx, int dy) const {
    return itemNow ? board_.GetTableItem(itemNow->x + dx, itemNow->y + dy) : nullptr;
}

bool ChessBase::IsLineClear(const TableItem* a, const TableItem* b) const {
    // The walk below ends only on reaching b, so points off a common row or column must be refused
    // first. Neighbouring points pass, as nothing lies between them.
    if (!a || !b || a == b || (a->x != b->x && a->y != b->y)) return false;
    const int sx = (b->x > a->x) - (b->x < a->x);
    const int sy = (b->y > a->y) - (b->y < a->y);
    for (int x = a->x + sx, y = a->y + sy; x != b->x || y != b->y; x += sx, y += sy) {
        const TableItem* item = board_.GetTableItem(x, y);
        if (item && item->HasChess()) return false;
    }
    return true;
}

void ChessBase::AddCandidate(TableItem* item) {
    if (!item) return;
    if (!item->HasChess()) {
        itemCanMoves.push_back(item);
    } else if (item->HasEnemy(player)) {
        itemCanMoves.push_back(item);
        itemAttacks.push_back(item);
    }
}

void ChessBase::ForbiddenFilter() {
    if (!king || king->itemTeamateNotMoves.empty()) return;
    const auto& forbidden = king->itemTeamateNotMoves;
    // itemAttacks needs no pass: the scan collects forbidden points from empty ones, which are
    // never captures.
    FilterUnique(itemCanMoves, [&](TableItem* item) { return !Contains(forbidden, item); });
}

bool ChessBase::ExemptFromCheckFilter() const {
    // Such a piece may itself be the screen of the checking cannon, and leaving the line then
    // answers the check without landing on a block point.
    return chessDangerous.size() == 1 && chessDangerous[0]->type == ChessType::CANNON;
}

void ChessBase::CheckFilter() {
    if (!king || king->itemBlocks.empty() || ExemptFromCheckFilter()) return;
    const auto& blocks = king->itemBlocks;
    FilterUnique(itemCanMoves, [&](TableItem* item) { return Contains(blocks, item); });
    // Pruning by the surviving moves keeps itemAttacks a subset of itemCanMoves.
    FilterUnique(itemAttacks, [&](TableItem* item) { return Contains(itemCanMoves, item); });
}

void ChessBase::AppendCapture(TableItem* item) {
    if (!item || Contains(itemCanMoves, item)) return;
    itemCanMoves.push_back(item);
    itemAttacks.push_back(item);
}

void ChessBase::SafetyFilter() {
    if (!board_.IsSuggestOn() || !king || !king->isLive || !king->itemNow || !itemNow) return;
    if (itemCanMoves.empty()) return;
    FilterUnique(itemCanMoves, [&](TableItem* item) { return king->IsSafeAfterMove(*this, *item); });
    FilterUnique(itemAttacks, [&](TableItem* item) { return Contains(itemCanMoves, item); });
}

}  // namespace vexaquz
