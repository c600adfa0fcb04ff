// The board as text: the FEN writer and the mapping of notation points onto board points.
#include <string>

#include "board/GamePlayManager.h"

namespace vexaquz {

// Always from Black's back rank and file a, whichever side is shown at the bottom. A
// face-down piece writes nothing and does not count as empty; no counters are written.
std::string GamePlayManager::GetFENFromBoard() const {
    const bool ownRed = myPlayer == ChessPlayer::RED;
    std::string fen;
    fen.reserve(96);
    for (int r = 0; r < rowMax; ++r) {
        const int y = ownRed ? rowMax - 1 - r : r;
        int empty = 0;
        for (int c = 0; c < colMax; ++c) {
            const int x = ownRed ? c : colMax - 1 - c;
            const ChessBase* chess = gripTableItems[y][x]->chess;
            if (!chess) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += std::to_string(empty);
            fen += chess->GetFENStringType();
            empty = 0;
        }
        if (empty > 0) fen += std::to_string(empty);
        if (r < rowMax - 1) fen += '/';
    }
    fen += ' ';
    fen += ownRed == isMyTurn ? 'w' : 'b';
    return fen;
}

TableItem* GamePlayManager::GetFlipTableItem(int x, int y) const {
    return GetTableItem(colMax - 1 - x, rowMax - 1 - y);
}

std::array<TableItem*, 2> GamePlayManager::GetMoveTableFromSfsMove(const SfsMove& sfsMove) const {
    if (sfsMove.IsEmpty()) return {nullptr, nullptr};
    if (myPlayer == ChessPlayer::BLACK) {
        return {GetFlipTableItem(sfsMove.fromCol, sfsMove.fromRow),
                GetFlipTableItem(sfsMove.toCol, sfsMove.toRow)};
    }
    return {GetTableItem(sfsMove.fromCol, sfsMove.fromRow), GetTableItem(sfsMove.toCol, sfsMove.toRow)};
}

}  // namespace vexaquz
