/*
 * Keeps one board point's occupant, captured piece and markers in step with its view. Each
 * single-marker change copies the current set, alters it and goes through SetMarkers, which tells
 * the view only when something differs. A capture takes three steps: AddChess keeps the old
 * occupant in chessLast, OnArrival hides it and reports to the controller, and ClearChessLast lets
 * go of it.
 */
#include "board/TableItem.h"

#include "board/ChessBase.h"
#include "board/GamePlayManager.h"

namespace vexaquz {

void TableItem::Init(int px, int py) {
    x = px;
    y = py;
    chess = nullptr;
    HideEffect();
}

bool TableItem::HasEnemy(ChessPlayer player) const {
    return chess != nullptr && chess->player != player;
}

void TableItem::ItemClickListener() {
    if (board) board->SelectTableItem(*this);
}

void TableItem::SetMarkers(const TableMarkers& next) {
    if (next == markers) return;
    markers = next;
    if (view) view->ShowMarkers(*this);
}

void TableItem::HideEffect() {
    SetMarkers({});
}

void TableItem::Clear() {
    chess = nullptr;
    HideEffect();
}

void TableItem::ShowSelected() {
    TableMarkers next = markers;
    next.selected = true;
    SetMarkers(next);
}

void TableItem::HideSelected() {
    TableMarkers next = markers;
    next.selected = false;
    SetMarkers(next);
}

void TableItem::ShowCanMove() {
    TableMarkers next = markers;
    next.canMove = true;
    SetMarkers(next);
}

void TableItem::ShowCanAttack() {
    TableMarkers next = markers;
    next.lastMove = false;
    next.attack = true;
    SetMarkers(next);
}

void TableItem::ShowLastMove() {
    // The occupant at the time of the call picks frame or dot, so chess must be up to date first.
    TableMarkers next = markers;
    (chess ? next.lastMove : next.lastMoveDot) = true;
    SetMarkers(next);
}

void TableItem::AddChessNormal(ChessBase& chessAdd) {
    chess = &chessAdd;
    chessLast = nullptr;
    chessAdd.itemNow = this;
    if (chessAdd.view) chessAdd.view->AttachToPoint(*this);
    chessAdd.PlayIdle();
}

void TableItem::AddChess(ChessBase& chessAdd) {
    chessLast = nullptr;
    // A piece put back on its own point does not count as its own capture.
    if (chess && chess != &chessAdd) {
        chess->Die();
        chessLast = chess;
    }
    // The occupant is replaced before the move starts, so the arrival callback finds chess and
    // chessLast already set.
    chess = &chessAdd;
    chessAdd.Move(*this, [this] { OnArrival(); });
}

void TableItem::OnArrival() {
    if (!board) return;
    if (chessLast) {
        board->PlayStateAnim(StateAnimKey::ATTACK);
        chessLast->Hide();
        board->AddBooty(SfsPiece(), true);
    }
    if (GamePlayManager::gameType == GamePlayType::CO_UP) board->OpenAnonymousChess(SfsPiece());
}

void TableItem::ClearChessLast() {
    // A piece placed again since its capture (a position was loaded meanwhile) stays in play.
    if (chessLast && !chessLast->isLive) chessLast->Clear(false);
    chessLast = nullptr;
}

}  // namespace vexaquz
