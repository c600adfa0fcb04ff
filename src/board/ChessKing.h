#pragma once

#include <vector>

#include "board/ChessBase.h"

namespace vexaquz {

// The general. Besides its own moves it keeps the safety picture of its side: before the
// side's pieces build their lists, LoadTeammateLock() scans every enemy once and records
// who gives check (chessAttacking), where an own piece answers it (itemBlocks), which empty
// points an own piece must not enter (itemTeamateNotMoves: it would screen an enemy cannon),
// and which own pieces are pinned (their lock flags and chessDangerous).
// chessTeammates includes the general itself; both piece lists are in pool order.
class ChessKing : public ChessBase {
public:
    ChessKing(GamePlayManager& board, ChessPlayer player);

    std::vector<ChessBase*> chessTeammates;
    std::vector<ChessBase*> chessEnemies;
    std::vector<ChessBase*> chessAttacking;
    std::vector<TableItem*> itemBlocks;
    std::vector<TableItem*> itemTeamateNotMoves;

    void LoadTableItem() override;
    void Clear(bool keepDrag) override;

    void LoadEnemies();
    void HasChessDie(ChessBase* chess);
    void AddChessEnemyAndTeammate(ChessBase* chess);
    // In check at the last scan (not a mate test, despite the name).
    bool IsCheckmate() const { return !chessAttacking.empty(); }
    void LoadTeammateLock();
    // Whether the general may stand on item.
    bool CheckCanMove(TableItem* item) const;
    void CheckTeammateLockHorizontal(const std::vector<TableItem*>& items, ChessBase* chessEnemy,
                                     bool isCannon);
    void CheckTeammateLockVertical(const std::vector<TableItem*>& items, ChessBase* chessEnemy,
                                   bool isCannon);
    bool CheckTeammateLockAll(int x, int y, ChessBase* chessEnemy);
    bool CheckBlock(int x, int y) const;

    // Whether the own side's piece mover may go to `to` without leaving this general
    // attacked or facing the other general. Tries the move on the grid and takes it back.
    bool IsSafeAfterMove(ChessBase& mover, TableItem& to);

    // Whether enemy piece e, by its move rules, reaches point (tx, ty); `ignore` is a point
    // counted as empty (the general's own point while it steps away).
    bool Attacks(const ChessBase& e, int tx, int ty, const TableItem* ignore) const;

private:
    void LoadTableItem(int x, int y);
    void AddAttacking(ChessBase* enemy);
    void CheckTeammateLockLine(const std::vector<TableItem*>& items, ChessBase* chessEnemy, bool isCannon,
                               bool ChessBase::*across, bool ChessBase::*along);
    // Occupied points strictly between two points of one line, not counting `ignore`.
    int CountBetween(int ax, int ay, int bx, int by, const TableItem* ignore) const;
    bool IsEmptyPoint(int x, int y, const TableItem* ignore) const;

    std::vector<TableItem*> between_;  // scan scratch, kept to avoid allocations
    std::vector<TableItem*> empties_;
};

}  // namespace vexaquz
