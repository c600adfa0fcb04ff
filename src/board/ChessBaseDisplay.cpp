// The presentation half of a piece: what it shows and when. The display behind `view` only
// carries it out, so the same steps run headless (without a view the piece simply has nothing
// to show, and a move arrives when StopMove(true) completes it).
#include "board/ChessBase.h"
#include "board/GamePlayManager.h"
#include "board/TableItem.h"

namespace vexaquz {

void ChessBase::Init() {
    isLive = false;
    isShown = false;
    if (view) view->SetShown(false);
}

void ChessBase::StartChess() {
    ResetAll();
    ++hideRun_;
    isShown = true;
    if (view) view->SetShown(true);
    isLive = true;
}

void ChessBase::ResetAll() {
    if (view) view->ResetScale();
    SetGrayChess(false);
    ClearListItem();
    Unlock();
}

void ChessBase::SetGrayChess(bool gray) {
    isGray = gray;
    if (view) view->SetGray(gray);
}

void ChessBase::HideText() {
    isTextShown = false;
    if (view) view->SetTextShown(false);
}

void ChessBase::ShowText() {
    isTextShown = true;
    if (view) view->SetTextShown(true);
}

void ChessBase::Hide() {
    isShown = false;
    if (view) view->SetShown(false);
}

void ChessBase::ShowCanMove() {
    LoadChessAction();
    if (itemNow) itemNow->ShowSelected();
    for (TableItem* item : itemCanMoves)
        item->ShowCanMove();
    for (TableItem* item : itemAttacks)
        item->ShowCanAttack();
}

void ChessBase::HideAllSugget() {
    if (itemNow) itemNow->HideEffect();
    if (itemLast) itemLast->HideEffect();
    for (TableItem* item : itemCanMoves)
        item->HideEffect();
    for (TableItem* item : itemAttacks)
        item->HideEffect();
}

void ChessBase::ShowLastMove() {
    if (itemNow) itemNow->ShowLastMove();
    if (itemLast) itemLast->ShowLastMove();
}

namespace {
void Trigger(ChessBase& chess, const char* name) {
    chess.animState = name;
    if (chess.view) chess.view->PlayTrigger(name);
}
}  // namespace

void ChessBase::PlayIdle() {
    Trigger(*this, "Idle");
}

void ChessBase::PlayHide() {
    itemNow = nullptr;
    isLive = false;
    animState = "Hide";
    // A piece placed again before the animation ends must not be cleared by it.
    const unsigned run = ++hideRun_;
    if (view) {
        view->PlayHide([this, run] {
            if (run == hideRun_) ClearFromAnim();
        });
    } else {
        ClearFromAnim();
    }
}

void ChessBase::ClearFromAnim() {
    Clear(false);
}

void ChessBase::PlaySelected() {
    board_.PlaySound("buttonclick_1");
    Trigger(*this, "Selected");
}

void ChessBase::PlayUnSelected() {
    if (animState != "Selected") return;
    Trigger(*this, "UnSelected");
    if (view && itemNow) view->AttachToPoint(*itemNow);
}

void ChessBase::PlayMove() {
    board_.PlaySound("move_slide");
    Trigger(*this, "Move");
}

void ChessBase::PlayEndMove() {
    board_.PlaySound("move_place");
    Trigger(*this, "EndMove");
}

// Move roadmap:
// Step 1. A move still running arrives first (one arrival per move); the markers go.
// Step 2. The old point is emptied and marked as the move's start; itemLast, itemNow.
// Step 3. Into the top layer, the "Move" cue, moving.
// Step 4. The display animates over t = 0.18 + 0.00015463917 d: it calls OnEndMoveDue() at
//         t - 0.04 and OnMoveArrived() at t (last-move markers, then the callback), and puts
//         the piece under its new point at t + 0.15.
void ChessBase::Move(TableItem& item, std::function<void()> callback) {
    if (isMoving) StopMove(true);
    HideAllSugget();

    TableItem* old = itemNow;
    if (old && old != &item) {
        if (old->chess == this) {
            old->Clear();
        } else {
            old->HideEffect();
        }
        old->ShowLastMove();
    }
    itemLast = old != &item ? old : nullptr;
    itemNow = &item;

    if (view) view->AttachToTopLayer();
    PlayMove();
    isMoving = true;
    endMovePending_ = true;
    moveArrival_ = std::move(callback);
    moveDuration = MoveDuration(view && itemLast ? view->DistanceBetween(*itemLast, item) : 0);
    if (view) view->StartMove(item, moveDuration);
}

void ChessBase::OnEndMoveDue() {
    if (!endMovePending_) return;
    endMovePending_ = false;
    PlayEndMove();
}

void ChessBase::OnMoveArrived() {
    if (!isMoving) return;
    OnEndMoveDue();
    isMoving = false;
    ShowLastMove();
    std::function<void()> arrival = std::move(moveArrival_);
    moveArrival_ = nullptr;
    if (arrival) arrival();
}

void ChessBase::StopMove(bool callComplete) {
    if (!isMoving) return;
    if (view) view->StopMove(callComplete);
    if (callComplete) {
        OnMoveArrived();
        return;
    }
    isMoving = false;
    endMovePending_ = false;
    moveArrival_ = nullptr;
}

}  // namespace vexaquz
