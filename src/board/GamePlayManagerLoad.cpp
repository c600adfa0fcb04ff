// What the puzzle session drives: placing positions, playing moves (the player's, the
// engine's, the test bot's), the two-step capture booking into the tray and the two-step
// reveal of face-down pieces.
#include <algorithm>

#include "board/GamePlayManager.h"
#include "runtime/Log.h"
#include "runtime/Scheduler.h"

namespace vexaquz {

namespace {

constexpr const char* LOG_TAG = "board";

// Entries per tray row before the overflow marker shows.
constexpr int BOOTY_ROW_ENTRIES = 6;

}  // namespace

void GamePlayManager::LessonCustomBoardClear() {
    ClearBoard();
    if (view) view->GiveBackAllBooties();
    chessBooties.clear();
    // A capture or reveal still on its way belongs to the position being cleared: left
    // waiting, it would be booked as the next capture's first step and shift every later one.
    sfsPieceToCache.reset();
    sfsPieceFromCache.reset();
}

// A position without both generals is refused before anything changes; then the board and
// the tray are emptied, the position placed (PlacePieces), and the turn flags set: puzzle
// mode, the player to move, check handling when running.
bool GamePlayManager::PuzzleLoadBoard(const SfsBoardFEN& boardFEN, bool isGameRunning, bool hideText,
                                      std::string* error) {
    std::string why;
    if (!HasBothGenerals(boardFEN, &why)) {
        vx::LogWarning(LOG_TAG, "position refused: " + why);
        if (error) *error = why;
        return false;
    }
    LessonCustomBoardClear();
    PlacePieces(boardFEN, hideText);
    isGameRuning = isGameRunning;
    isPuzzleChess = true;
    isMyTurn = true;
    if (isGameRunning) ShowChecks();
    return true;
}

// Move roadmap:
// Step 1. The side to move changes; the generals' and the previous mover's markers go, and
//         the previous move arrives at once (its capture is booked now).
// Step 2. A captured piece leaves both generals' lists; the animated move starts.
// Step 3. Board state final: last mover, no selection, new turn stamp, restrictions and checks
//         for both generals (and the face-down reveal's first step).
void GamePlayManager::LessonMoveChess(TableItem& item, const std::optional<SfsPiece>& sfsPieceFrom) {
    ChessBase* mover = itemLastSelected ? itemLastSelected->chess : nullptr;
    if (!mover || itemLastSelected == &item) {
        vx::LogWarning(LOG_TAG, "a move without a piece on its source is ignored");
        return;
    }
    playerTurn = Other(playerTurn);
    if (chessKing) chessKing->HideAllSugget();
    if (chessEnemyKing) chessEnemyKing->HideAllSugget();
    if (chessLastMove) {
        chessLastMove->StopMove(true);
        chessLastMove->HideAllSugget();
        chessLastMove->ClearLastMove();
    }

    if (item.chess) {
        if (chessKing) chessKing->HasChessDie(item.chess);
        if (chessEnemyKing) chessEnemyKing->HasChessDie(item.chess);
    }
    item.AddChess(*mover);

    chessLastMove = mover;
    itemLastSelected = nullptr;
    ++currentTurn;
    const bool plain = gameType == GamePlayType::CO_NGUA;
    for (auto* pool : {&chesses, &chessUps}) {
        if (plain && pool == &chessUps) continue;
        for (auto& chess : *pool)
            chess->Unlock();
    }
    if (chessKing) CheckAttackKing(*chessKing);
    if (chessEnemyKing) CheckAttackKing(*chessEnemyKing);
    if (!plain) OpenAnonymousChess(sfsPieceFrom.value_or(SfsPiece()));

    // Without a display nothing animates: the move arrives now.
    if (!mover->view) mover->StopMove(true);
}

void GamePlayManager::PlayTappedMove(TableItem& from, TableItem& to) {
    itemLastSelected = &from;
    if (to.chess) AddBooty(SfsPiece(*to.chess, {}), true);
    LessonMoveChess(to);
}

bool GamePlayManager::PuzzleAIMoveChess(const SfsMove& sfsMove) {
    if (sfsMove.IsEmpty()) return false;
    TableItem* source = GetTableItem(sfsMove.fromCol, sfsMove.fromRow);
    TableItem* target = GetTableItem(sfsMove.toCol, sfsMove.toRow);
    // The engine answers for the side to move: a move of the other side's piece, or onto a
    // piece of its own side, has no mover for this turn (played, it would hand the player the
    // other side's pieces).
    if (!source || !target || !source->chess || source == target || source->chess->player != playerTurn ||
        (target->chess && target->chess->player == playerTurn)) {
        vx::LogWarning(
            LOG_TAG, "engine move \"" + sfsMove.ToString() + "\" has no piece of the side to move; ignored");
        return false;
    }
    itemLastSelected = source;
    if (target->chess) AddBooty(SfsPiece(*target->chess, {}), true);
    isMyTurn = true;
    LessonMoveChess(*target);
    return true;
}

void GamePlayManager::BotMoveChess(const SfsMove& sfsMove) {
    if (sfsMove.IsEmpty()) return;
    const auto [source, target] = GetMoveTableFromSfsMove(sfsMove);
    if (!source || !target) return;
    SelectTableItem(*source);
    if (!scheduler) {
        SelectTableItem(*target);
        return;
    }
    scheduler->After(life_, 0.5, [this, target = target] { SelectTableItem(*target); });
}

// Booking roadmap: the first step (before the move, with the captured piece's record) keeps
// the record waiting; the second (on arrival, with an empty record) books it. A record
// given without checkCache is booked at once.
void GamePlayManager::AddBooty(const SfsPiece& piece, bool checkCache) {
    // A capture announced while the previous move is still on its way: that move arrives
    // first, so its own capture is booked before this one waits.
    if (!piece.rank.empty() && chessLastMove && chessLastMove->isMoving) chessLastMove->StopMove(true);

    if (!checkCache) sfsPieceToCache = piece;
    if (!sfsPieceToCache) {
        sfsPieceToCache = piece;
        return;
    }
    if (!piece.rank.empty()) sfsPieceToCache = piece;
    const SfsPiece waiting = *sfsPieceToCache;
    BookWaitingBooty(waiting);
    if (chessLastMove && chessLastMove->itemNow) chessLastMove->itemNow->ClearChessLast();
    sfsPieceToCache.reset();
}

void GamePlayManager::BookWaitingBooty(const SfsPiece& waiting) {
    const ChessPlayer side = waiting.GetChessPlayer();
    const ChessType kind = ChessTypeFromCode(waiting.rank);
    if (ChessBooty* entry = FindChessBooty(side, kind, waiting.isUp)) {
        entry->AddBooty();
        return;
    }
    const int sameSide =
        static_cast<int>(std::count_if(chessBooties.begin(), chessBooties.end(),
                                       [side](const auto& entry) { return entry->player == side; }));
    auto entry = std::make_unique<ChessBooty>();
    entry->view = view ? view->BorrowBooty() : nullptr;
    entry->SetBooty(side, kind, waiting.isUp, side != myPlayer);

    BootyPlacement where;
    where.enemyRow = side == myPlayer;
    where.overflowShown = sameSide >= BOOTY_ROW_ENTRIES;
    where.overflowIndex = where.enemyRow ? sameSide - 5 : BOOTY_ROW_ENTRIES;
    if (view) view->PlaceBooty(*entry, where);
    if (entry->view) entry->view->ResetScale();
    chessBooties.push_back(std::move(entry));
}

ChessBooty* GamePlayManager::FindChessBooty(ChessPlayer player, ChessType type, bool realIsUp) const {
    for (const auto& entry : chessBooties) {
        if (entry->player == player && entry->type == type && entry->realIsUp == realIsUp) return entry.get();
    }
    return nullptr;
}

// Reveal roadmap: the first step (when the move starts) keeps the record waiting; the second
// (on arrival) turns the face-down mover into a face-up piece of the record's kind, when the
// record names one, and runs both scans. Without a kind the piece stays face down.
void GamePlayManager::OpenAnonymousChess(const SfsPiece& piece) {
    if (!sfsPieceFromCache) {
        sfsPieceFromCache = piece;
        return;
    }
    ChessBase* hidden = chessLastMove;
    if (hidden && hidden->isUp && hidden->itemNow) {
        if (!piece.rank.empty()) sfsPieceFromCache = piece;
        const SfsPiece& record = *sfsPieceFromCache;
        ChessBase* revealed = FindChess(record.GetChessPlayer(), ChessTypeFromCode(record.rank), true);
        if (revealed) {
            TableItem* point = hidden->itemNow;
            for (ChessKing* king : {chessKing, chessEnemyKing}) {
                if (!king) continue;
                king->HasChessDie(hidden);
                king->AddChessEnemyAndTeammate(revealed);
            }
            revealed->StartChess();
            revealed->ShowText();
            point->AddChessNormal(*revealed);
            if (hidden->view) hidden->view->BringToFront();
            revealed->itemLast = hidden->itemLast;
            hidden->PlayHide();
            chessLastMove = revealed;
        }
    }
    if (chessKing) CheckAttackKing(*chessKing);
    if (chessEnemyKing) CheckAttackKing(*chessEnemyKing);
    sfsPieceFromCache.reset();
}

}  // namespace vexaquz
