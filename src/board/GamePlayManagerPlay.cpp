// The controller's play: start-up, taps and selection, start and end of a game, state cues.
#include <array>

#include "board/GamePlayManager.h"
#include "runtime/SoundPlayer.h"

namespace vexaquz {

namespace {

constexpr std::array<const char*, 7> CUE_SOUNDS = {"ready", "start",   "draw",     "win",
                                                   "lose",  "capture", "checkmate"};

}  // namespace

void GamePlayManager::Initialize() {
    for (auto& item : tableItems)
        item->Init(item->x, item->y);
    for (auto* pool : {&chesses, &chessUps}) {
        for (auto& chess : *pool)
            chess->Init();
    }
    if (view) view->GiveBackAllBooties();
    chessBooties.clear();
    isInitialized = true;
}

void GamePlayManager::LoadChessResource(const std::string& boardResourceName,
                                        const std::string& bgResourceName) {
    if (view) view->LoadChessResource(boardResourceName, bgResourceName);
}

void GamePlayManager::LoadBoardStyle() {
    if (view) view->LoadBoardStyle();
}

void GamePlayManager::PlaySound(std::string_view name) const {
    if (audio) audio->PlaySound(name);
}

void GamePlayManager::PlayStateAnim(StateAnimKey key) {
    const int index = static_cast<int>(key);
    if (index < 0 || index >= static_cast<int>(CUE_SOUNDS.size())) return;
    if (key != StateAnimKey::ATTACK && key != StateAnimKey::ATTACKKING && view) view->PlayAnim(key);
    PlaySound(CUE_SOUNDS[index]);
}

void GamePlayManager::OnAnimationDone() {
    if (view) view->OnAnimationDone();
}

void GamePlayManager::SetParentMove(ChessBase& chess) {
    if (chess.view) chess.view->AttachToTopLayer();
}

void GamePlayManager::ShowAllChessText() {
    for (auto* pool : {&chesses, &chessUps}) {
        for (auto& chess : *pool) {
            if (chess->isLive && !chess->isUp) chess->ShowText();
        }
    }
}

// Tap roadmap:
// Step 1. Only while a game runs and the player may act.
// Step 2. An own piece: the old selection lets go (markers off, back under its point, last
//         move and checks marked again); another piece becomes the selection, the selected one
//         is let go and the tap goes on to step 3 with nothing selected.
// Step 3. A selected piece may move there (puzzle mode): hand the move to the puzzle session.
void GamePlayManager::SelectTableItem(TableItem& item) {
    if (!isGameRuning || !isMyTurn) return;

    if (item.chess && item.chess->player == playerTurn) {
        if (itemLastSelected && itemLastSelected->chess) {
            ChessBase& selected = *itemLastSelected->chess;
            selected.HideAllSugget();
            selected.PlayUnSelected();
            if (chessLastMove) chessLastMove->ShowLastMove();
            for (ChessKing* king : {chessKing, chessEnemyKing}) {
                if (king && king->isLive && king->itemNow && king->IsCheckmate())
                    king->itemNow->ShowCanAttack();
            }
        }
        if (&item != itemLastSelected) {
            itemLastSelected = &item;
            ChessBase& chess = *item.chess;
            chess.ShowCanMove();
            SetParentMove(chess);
            chess.PlaySelected();
            return;
        }
        itemLastSelected = nullptr;
    }

    if (!itemLastSelected || !itemLastSelected->chess) return;
    if (!isPuzzleChess || !itemLastSelected->chess->IsCanMove(&item)) return;
    isMyTurn = false;
    if (puzzleMove) puzzleMove->PuzzleMoveChess(*itemLastSelected, item);
}

void GamePlayManager::ShowChecks() {
    if (!chessKing || !chessEnemyKing) return;
    const int cuesBefore = checkCues_;
    CheckAttackKing(*chessKing);
    CheckAttackKing(*chessEnemyKing);
    ChessKing* checked = chessKing->IsCheckmate()        ? chessKing
                         : chessEnemyKing->IsCheckmate() ? chessEnemyKing
                                                         : nullptr;
    if (!checked || !checked->itemNow) return;
    checked->itemNow->ShowCanAttack();
    // The own general's scan has just played the cue for this check: one sound per check.
    if (checkCues_ == cuesBefore) Checkmate();
}

void GamePlayManager::StartBattle() {
    if (itemLastSelected && itemLastSelected->chess) itemLastSelected->chess->PlayIdle();
    itemLastSelected = nullptr;
    isGameRuning = true;
    PlayStateAnim(StateAnimKey::START);
    ShowChecks();
}

void GamePlayManager::GameOver(bool isWin, bool isDraw) {
    PlayStateAnim(isDraw ? StateAnimKey::DRAW : isWin ? StateAnimKey::WIN : StateAnimKey::LOSE);
    isGameRuning = false;
    if (isPuzzleChess && puzzleScreen) puzzleScreen->ShowGameOver(isWin);
}

}  // namespace vexaquz
