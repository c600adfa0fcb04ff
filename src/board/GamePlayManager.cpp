/*
 * Owns the grid points and both piece pools, sets up positions on them, and plays and takes back
 * moves. PlaceBoard tests a position, clears the board and fills it from the pools; ApplyMove
 * returns the record that RevertMove needs to undo it. Both moves end in RecomputeRestrictions,
 * which scans again for each general and can report a lost puzzle. A point's chess and a piece's
 * itemNow refer to each other, so every change has to keep the two in step; IsOk tests exactly
 * that.
 */
#include "board/GamePlayManager.h"

#include <utility>

#include "board/ChessBishop.h"
#include "board/ChessCannon.h"
#include "board/ChessGuard.h"
#include "board/ChessKnight.h"
#include "board/ChessRook.h"
#include "board/ChessSoldier.h"
#include "runtime/Log.h"

namespace vexaquz {

namespace {

constexpr const char* LOG_TAG = "board";

// The opening array seen from the own side: back rank, cannons' rank, soldiers' rank.
constexpr ChessType BACK_RANK[9] = {ChessType::ROOK,   ChessType::KNIGHT, ChessType::BISHOP,
                                    ChessType::GUARD,  ChessType::KING,   ChessType::GUARD,
                                    ChessType::BISHOP, ChessType::KNIGHT, ChessType::ROOK};

// Kinds and counts of one side's set, in pool order.
constexpr std::pair<ChessType, int> SIDE_SET[] = {
    {ChessType::KING, 1}, {ChessType::GUARD, 2},  {ChessType::BISHOP, 2},  {ChessType::KNIGHT, 2},
    {ChessType::ROOK, 2}, {ChessType::CANNON, 2}, {ChessType::SOLDIER, 5},
};

// The general has no face-down form, so isUp is not passed on for it. NONE yields null.
std::unique_ptr<ChessBase> MakePiece(GamePlayManager& board, ChessType type, ChessPlayer player, bool isUp) {
    switch (type) {
        case ChessType::KING:
            return std::make_unique<ChessKing>(board, player);
        case ChessType::GUARD:
            return std::make_unique<ChessGuard>(board, player, isUp);
        case ChessType::BISHOP:
            return std::make_unique<ChessBishop>(board, player, isUp);
        case ChessType::KNIGHT:
            return std::make_unique<ChessKnight>(board, player, isUp);
        case ChessType::ROOK:
            return std::make_unique<ChessRook>(board, player, isUp);
        case ChessType::CANNON:
            return std::make_unique<ChessCannon>(board, player, isUp);
        case ChessType::SOLDIER:
            return std::make_unique<ChessSoldier>(board, player, isUp);
        case ChessType::NONE:
            break;
    }
    return nullptr;
}

// Gives the first match in pool order, or null. With isNotUse a piece counts as free while it has
// no itemNow, so once a side's first chariot stands on a point the next search hands out the
// second.
ChessBase* FindIn(const std::vector<std::unique_ptr<ChessBase>>& pool, ChessPlayer player, ChessType type,
                  bool isNotUse) {
    for (const auto& chess : pool) {
        if (chess->player == player && chess->type == type && (!isNotUse || !chess->itemNow))
            return chess.get();
    }
    return nullptr;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

// Resets the values shared by all managers. The instance pointer is only forgotten here; the
// object it pointed to is not deleted.
void GamePlayManager::ResetStatics() {
    gameType = GamePlayType::CO_NGUA;
    myPlayer = ChessPlayer::RED;
    currentTurn = 0;
    isMyTurn = false;
    isGameRuning = false;
    isInitialized = false;
    instance_ = nullptr;
}

// Points are made row by row: with nine columns, i = 12 becomes x = 3, y = 1. tableItems owns them
// and the grid holds plain pointers, which stay valid when the vector grows because each point is
// its own allocation. The grid must be complete before PlaceDefaultKinds writes to it.
GamePlayManager::GamePlayManager() {
    tableItems.reserve(colMax * rowMax);
    for (int i = 0; i < colMax * rowMax; ++i) {
        auto item = std::make_unique<TableItem>();
        item->Init(i % colMax, i / colMax);
        item->board = this;
        gripTableItems[item->y][item->x] = item.get();
        tableItems.push_back(std::move(item));
    }
    PlaceDefaultKinds();
    CreatePools();
}

// Clears the shared pointer only if it refers to this object, so destroying another manager does
// not detach the current one.
GamePlayManager::~GamePlayManager() {
    if (instance_ == this) instance_ = nullptr;
}

// Notes on each point the kind that stands there in the opening array. PlacePieces reads it to
// choose the pool piece for a face-down record. The sides mirror each other: rows 0, 2 and 3 match
// the last row, 7 and 6.
void GamePlayManager::PlaceDefaultKinds() {
    for (int x = 0; x < colMax; ++x) {
        gripTableItems[0][x]->defaultChessType = BACK_RANK[x];
        gripTableItems[rowMax - 1][x]->defaultChessType = BACK_RANK[x];
    }
    for (int x : {1, 7}) {
        gripTableItems[2][x]->defaultChessType = ChessType::CANNON;
        gripTableItems[7][x]->defaultChessType = ChessType::CANNON;
    }
    for (int x = 0; x < colMax; x += 2) {
        gripTableItems[3][x]->defaultChessType = ChessType::SOLDIER;
        gripTableItems[6][x]->defaultChessType = ChessType::SOLDIER;
    }
}

// Creates all pieces once; placing a position later only picks from them. Each side gets 16
// face-up pieces and 15 face-down ones, since the general is left out of chessUps. The order made
// here, Red first and then by SIDE_SET, is the order in which later searches find pieces.
void GamePlayManager::CreatePools() {
    for (ChessPlayer player : {ChessPlayer::RED, ChessPlayer::BLACK}) {
        for (const auto& [type, count] : SIDE_SET) {
            for (int i = 0; i < count; ++i) {
                chesses.push_back(MakePiece(*this, type, player, false));
                if (type != ChessType::KING) chessUps.push_back(MakePiece(*this, type, player, true));
            }
        }
    }
}

// Off-board coordinates give null instead of an out-of-range read, and the line scans and
// PlacePieces depend on that.
TableItem* GamePlayManager::GetTableItem(int x, int y) const {
    if (x < 0 || x >= colMax || y < 0 || y >= rowMax) return nullptr;
    return gripTableItems[y][x];
}

ChessBase* GamePlayManager::FindChess(ChessPlayer player, ChessType type, bool isNotUse) const {
    return FindIn(chesses, player, type, isNotUse);
}

ChessBase* GamePlayManager::FindChessUp(ChessPlayer player, ChessType type, bool isNotUse) const {
    return FindIn(chessUps, player, type, isNotUse);
}

// Takes the face-up pool first, then the face-down one. Captured pieces are left out because
// ApplyMove turns their isLive off.
std::vector<ChessBase*> GamePlayManager::FindAllEnemyChess(ChessPlayer player) const {
    std::vector<ChessBase*> result;
    for (const auto* pool : {&chesses, &chessUps}) {
        for (const auto& chess : *pool) {
            if (chess->isLive && chess->player != player) result.push_back(chess.get());
        }
    }
    return result;
}

std::vector<ChessBase*> GamePlayManager::FindAllTeammateChess(ChessPlayer player) const {
    std::vector<ChessBase*> result;
    for (const auto* pool : {&chesses, &chessUps}) {
        for (const auto& chess : *pool) {
            if (chess->isLive && chess->player == player) result.push_back(chess.get());
        }
    }
    return result;
}

// Splits the points strictly between the two ends into occupied and empty ones, listed from yFrom
// toward yTo: from 2 to 6 it visits 3, 4, 5, and from 6 to 2 it visits 5, 4, 3. Both lists are
// cleared first, so callers can reuse their vectors, and equal ends leave them empty.
void GamePlayManager::GetAllItemVertical(int x, int yFrom, int yTo, std::vector<TableItem*>& items,
                                         std::vector<TableItem*>& itemEmpties) const {
    items.clear();
    itemEmpties.clear();
    const int step = Sign(yTo - yFrom);
    if (step == 0) return;
    for (int y = yFrom + step; y != yTo; y += step) {
        TableItem* item = GetTableItem(x, y);
        // An end beyond the board stops the scan at the edge.
        if (!item) break;
        (item->HasChess() ? items : itemEmpties).push_back(item);
    }
}

void GamePlayManager::GetAllItemHorizontal(int y, int xFrom, int xTo, std::vector<TableItem*>& items,
                                           std::vector<TableItem*>& itemEmpties) const {
    items.clear();
    itemEmpties.clear();
    const int step = Sign(xTo - xFrom);
    if (step == 0) return;
    for (int x = xFrom + step; x != xTo; x += step) {
        TableItem* item = GetTableItem(x, y);
        if (!item) break;
        (item->HasChess() ? items : itemEmpties).push_back(item);
    }
}

std::vector<TableItem*> GamePlayManager::GetAllItemVertical(int x, int yFrom, int yTo,
                                                            std::vector<TableItem*>& itemEmpties) const {
    std::vector<TableItem*> items;
    GetAllItemVertical(x, yFrom, yTo, items, itemEmpties);
    return items;
}

std::vector<TableItem*> GamePlayManager::GetAllItemHorizontal(int y, int xFrom, int xTo,
                                                              std::vector<TableItem*>& itemEmpties) const {
    std::vector<TableItem*> items;
    GetAllItemHorizontal(y, xFrom, xTo, items, itemEmpties);
    return items;
}

// Reads the lists as they were last built, so the teammates' LoadChessAction must have run for the
// current position. The general counts too, being one of its own teammates.
bool GamePlayManager::AnyTeammateCanMove(const ChessKing& king) const {
    for (const ChessBase* mate : king.chessTeammates) {
        if (mate->isLive && !mate->itemCanMoves.empty()) return true;
    }
    return false;
}

// Check handling. Roadmap:
// Step 1. The scan. Step 2. Only the own general in puzzle mode goes on.
// Step 3. In check: mark it, build the general's moves; without one, build every piece's and
//         hand a position without answer to the puzzle session; play the check cue.
// Step 4/5. Not in check, player to move: without any legal move (stalemate), hand over too.
void GamePlayManager::CheckAttackKing(ChessKing& king) {
    king.LoadTeammateLock();
    if (!isPuzzleChess || &king != chessKing || !king.isLive) return;
    const bool exact = IsSuggestOn();

    if (king.IsCheckmate()) {
        if (king.itemNow) king.itemNow->ShowCanAttack();
        king.LoadChessAction();
        // A general that can step away has an answer, so the other pieces' lists are built only
        // when it has none.
        if (king.itemCanMoves.empty()) {
            for (ChessBase* mate : king.chessTeammates)
                mate->LoadChessAction();
            bool lost = false;
            if (king.chessAttacking.size() == 1) {
                // A single checker can also be answered by taking it, so its point is passed along
                // with the request.
                lost = !HasChessCanHelp(king, king.chessAttacking[0]->itemNow);
            } else if (exact || king.itemBlocks.size() == 1) {
                // The lists are exact here, so a double check is lost only when no piece has
                // a move; one move can answer both checks (block a chariot that is also a
                // cannon's screen, take one checker with the other's screen).
                lost = !HasChessCanHelp(king, nullptr);
            } else {
                lost = true;
            }
            // Without a session the result is simply not reported; the check cue below still
            // plays.
            if (lost && puzzle) puzzle->PuzzleCheckmateEndgame(false);
        }
        Checkmate();
        return;
    }

    // The scan also runs after the player's own move, when having no moves would not yet matter.
    if (!isMyTurn) return;
    // Built for this turn: the list of an earlier turn can hide a stalemate.
    king.LoadChessAction();
    // One move of the general already rules out stalemate and saves building the other lists.
    if (!king.itemCanMoves.empty()) return;
    for (ChessBase* mate : king.chessTeammates)
        mate->LoadChessAction();
    if (!AnyTeammateCanMove(king) && puzzle) puzzle->PuzzleCheckmateEndgame(false);
}

// Tells whether a listed move answers the check: taking the piece on itemAttack, entering a point
// of itemBlocks, or moving a cannon's screen. With several checkers itemAttack is null, which
// leaves out the capture and screen tests. The teammates' lists must be built beforehand.
bool GamePlayManager::HasChessCanHelp(ChessKing& king, TableItem* itemAttack) {
    // With the scan on, every listed move is legal, so any listed move answers the check.
    // The point tests below miss answers that lie outside itemBlocks: a piece stepping
    // between facing generals, or one move answering two checks.
    if (IsSuggestOn()) return AnyTeammateCanMove(king);

    // With no checker to take and no point to block, none of the tests below could succeed.
    if (king.itemBlocks.empty() && !itemAttack) return false;
    for (const ChessBase* mate : king.chessTeammates) {
        if (itemAttack) {
            for (const TableItem* item : mate->itemAttacks) {
                if (item == itemAttack) return true;
            }
        }
        for (const TableItem* item : mate->itemCanMoves) {
            for (const TableItem* block : king.itemBlocks) {
                if (item == block) return true;
            }
        }
    }
    // A cannon gives check over exactly one screen, so an own piece in that role can answer by
    // leaving the line. With the cannon at (4, 7), the general at (4, 0) and an own horse at (4,
    // 2), between holds just the horse, and any listed move of it counts.
    if (itemAttack && itemAttack->chess && itemAttack->chess->type == ChessType::CANNON && king.itemNow) {
        std::vector<TableItem*> empties;
        // A checking cannon shares the general's column or row, so a different x means the row has
        // to be scanned.
        const std::vector<TableItem*> between =
            itemAttack->x == king.itemNow->x
                ? GetAllItemVertical(king.itemNow->x, king.itemNow->y, itemAttack->y, empties)
                : GetAllItemHorizontal(king.itemNow->y, king.itemNow->x, itemAttack->x, empties);
        if (between.size() == 1 && between[0]->chess && between[0]->chess->player == king.player &&
            !between[0]->chess->itemCanMoves.empty()) {
            return true;
        }
    }
    return false;
}

// Runs for any check on the own general in puzzle mode, lost or not, despite the name.
void GamePlayManager::Checkmate() {
    ++checkCues_;
    PlayStateAnim(StateAnimKey::ATTACKKING);
}

void GamePlayManager::ClearBoard() {
    for (auto& item : tableItems) {
        item->Clear();
        // A piece captured on this point in the old position must not carry over into the next
        // one.
        item->chessLast = nullptr;
    }
    for (auto* pool : {&chesses, &chessUps}) {
        for (auto& chess : *pool)
            chess->Clear(false);
    }
}

// Skips off-board records and later records on a taken point, as PlacePieces does, so a general
// listed second on a point does not count. When both generals are missing, the message names
// Red's.
bool GamePlayManager::HasBothGenerals(const SfsBoardFEN& board, std::string* error) {
    // Dry run: which records would stand on the board (first record on a point wins).
    std::array<bool, colMax * rowMax> taken{};
    bool kings[2] = {false, false};
    for (const SfsPiece& piece : board.pieces) {
        if (piece.col < 0 || piece.col >= colMax || piece.row < 0 || piece.row >= rowMax) continue;
        // Row-major index: column 1 of row 2 is 2 * 9 + 1 = 19.
        const int index = piece.row * colMax + piece.col;
        if (taken[index]) continue;
        taken[index] = true;
        if (ChessTypeFromCode(piece.rank) == ChessType::KING) kings[piece.isRed ? 0 : 1] = true;
    }
    if (kings[0] && kings[1]) return true;
    if (error) *error = !kings[0] ? "the position has no Red general" : "the position has no Black general";
    return false;
}

// The test comes before the clearing, so a rejected position leaves the current board as it was.
bool GamePlayManager::PlaceBoard(const SfsBoardFEN& board, std::string* error) {
    if (!HasBothGenerals(board, error)) return false;
    ClearBoard();
    PlacePieces(board, false);
    return true;
}

// Placement roadmap:
// Step 1. A plain game, nothing selected, nothing moved last.
// Step 2. Each record on its point (first one wins): a face-up piece of its kind, or a
//         face-down one of the point's opening kind; dropped when the pool has none left.
// Step 3. The generals: their piece lists and scans. Step 4. Side to move, turn stamp 1.
void GamePlayManager::PlacePieces(const SfsBoardFEN& board, bool hideText) {
    chessLastMove = nullptr;
    itemLastSelected = nullptr;
    gameType = GamePlayType::CO_NGUA;
    myPlayer = ChessPlayer::RED;
    for (const SfsPiece& piece : board.pieces) {
        TableItem* item = GetTableItem(piece.col, piece.row);
        if (!item) continue;
        if (item->HasChess()) {
            vx::LogWarning(LOG_TAG, "two pieces on one point; the later one is dropped");
            continue;
        }
        const ChessType type = ChessTypeFromCode(piece.rank);
        ChessBase* chess = nullptr;
        // A rank that is no known code stands for a face-down piece, and one such record switches
        // the whole game to CO_UP. The kind comes from the point: (1, 2) asks for a face-down
        // cannon. On a general's opening point the search finds nothing, since chessUps holds no
        // general.
        if (type == ChessType::NONE) {
            gameType = GamePlayType::CO_UP;
            chess = FindChessUp(piece.GetChessPlayer(), item->defaultChessType, true);
        } else {
            chess = FindChess(piece.GetChessPlayer(), type, true);
        }
        // A third chariot for one side ends here, for example, because both from the pool already
        // stand on points.
        if (!chess) {
            vx::LogWarning(LOG_TAG, "no piece left in the pool for a record; it is dropped");
            continue;
        }
        chess->StartChess();
        item->AddChessNormal(*chess);
        if (hideText) {
            chess->HideText();
        } else {
            chess->ShowText();
        }
    }

    // isNotUse is false because the generals are already placed. The cast holds since MakePiece
    // builds a ChessKing for every KING.
    chessKing = static_cast<ChessKing*>(FindChess(myPlayer, ChessType::KING, false));
    chessEnemyKing = static_cast<ChessKing*>(FindChess(Other(myPlayer), ChessType::KING, false));
    // This waits until all pieces stand, and the lists are filled before the scan that goes
    // through them.
    for (ChessKing* king : {chessKing, chessEnemyKing}) {
        king->LoadEnemies();
        king->LoadTeammateLock();
    }
    playerTurn = board.isRedMove ? ChessPlayer::RED : ChessPlayer::BLACK;
    currentTurn = 1;
}

// Plays the move without testing whether it is legal; that is up to the caller. The old state is
// copied into the record before anything changes. With an empty from, or both points the same,
// nothing is changed, and RevertMove recognises such a record by the same test.
BoardMoveRecord GamePlayManager::ApplyMove(TableItem& from, TableItem& to) {
    BoardMoveRecord record;
    record.from = &from;
    record.to = &to;
    record.mover = from.chess;
    record.captured = to.chess;
    record.toChessLast = to.chessLast;
    record.lastMove = chessLastMove;
    record.playerTurn = playerTurn;
    if (!record.mover || &from == &to) return record;
    record.moverItemLast = record.mover->itemLast;

    playerTurn = Other(playerTurn);
    // Both generals are told, because the captured piece is a teammate to one and an enemy to the
    // other.
    if (ChessBase* captured = record.captured) {
        if (chessKing) chessKing->HasChessDie(captured);
        if (chessEnemyKing) chessEnemyKing->HasChessDie(captured);
        captured->isLive = false;
        captured->itemNow = nullptr;
        to.chessLast = captured;
    }
    from.chess = nullptr;
    to.chess = record.mover;
    record.mover->itemLast = &from;
    record.mover->itemNow = &to;
    chessLastMove = record.mover;
    itemLastSelected = nullptr;
    ++currentTurn;
    // Comes last, since the scans must see the finished grid.
    RecomputeRestrictions();
    return record;
}

// Restores the state just before the recorded move, so records have to be taken back newest first:
// after moves A and B, B goes before A.
void GamePlayManager::RevertMove(const BoardMoveRecord& record) {
    if (!record.mover || record.from == record.to) return;
    TableItem& from = *record.from;
    TableItem& to = *record.to;
    from.chess = record.mover;
    record.mover->itemNow = &from;
    record.mover->itemLast = record.moverItemLast;
    to.chess = record.captured;
    to.chessLast = record.toChessLast;
    if (ChessBase* captured = record.captured) {
        // The searches that collect a side's pieces skip those not live, so this is set before the
        // lists are rebuilt.
        captured->isLive = true;
        captured->itemNow = &to;
        // Pool order is the lists' order: rebuild rather than re-insert.
        if (chessKing) chessKing->LoadEnemies();
        if (chessEnemyKing) chessEnemyKing->LoadEnemies();
    }
    chessLastMove = record.lastMove;
    playerTurn = record.playerTurn;
    // The stamp rises on an undo as well: from 5, a move and its undo lead to 7, so no stamp
    // repeats until a new position is placed.
    ++currentTurn;
    RecomputeRestrictions();
}

// Every piece is unlocked before either scan, as a pin from the last position may no longer hold.
// Unlocking between or after the scans would throw away restrictions just found.
void GamePlayManager::RecomputeRestrictions() {
    for (auto* pool : {&chesses, &chessUps}) {
        for (auto& chess : *pool)
            chess->Unlock();
    }
    if (chessKing) CheckAttackKing(*chessKing);
    if (chessEnemyKing) CheckAttackKing(*chessEnemyKing);
}

// Checks the links from both directions and stops at the first break, describing it in why if
// given. The grid pass alone would miss a piece that names a point held by another, or a live
// piece with no point at all.
bool GamePlayManager::IsOk(std::string* why) const {
    const auto fail = [&](const char* message) {
        if (why) *why = message;
        return false;
    };
    for (int y = 0; y < rowMax; ++y) {
        for (int x = 0; x < colMax; ++x) {
            const TableItem* item = gripTableItems[y][x];
            if (!item || item->x != x || item->y != y) return fail("grid point out of place");
            if (item->chess && (item->chess->itemNow != item || !item->chess->isLive)) {
                return fail("occupant does not stand on its point");
            }
        }
    }
    for (const auto* pool : {&chesses, &chessUps}) {
        for (const auto& chess : *pool) {
            // A captured piece waits on its point's chessLast until the tray books it.
            if (chess->itemNow && chess->itemNow->chess != chess.get() &&
                (chess->isLive || chess->itemNow->chessLast != chess.get()))
                return fail("piece is not its point's occupant");
            if (chess->isLive && !chess->itemNow) return fail("live piece off the board");
        }
    }
    return true;
}

}  // namespace vexaquz
