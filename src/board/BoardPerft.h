#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexaquz {

class GamePlayManager;
class TableItem;

// One move of the side to move, in board coordinates (equal to notation coordinates when
// the own side is Red).
struct BoardMove {
    TableItem* from = nullptr;
    TableItem* to = nullptr;

    // ICCS text: file a..i then rank 0..9, source then target ("h2e2").
    std::string ToIccs() const;
};

// The legal moves of the side to move (GamePlayManager::playerTurn), as the board rules
// build them: each live piece of that side through LoadChessAction(), in list order. A side
// whose general is gone has no move.
void CollectLegalMoves(GamePlayManager& board, std::vector<BoardMove>& out);
std::vector<BoardMove> LegalMoves(GamePlayManager& board);

// Leaf nodes of the move tree of the given depth from the current position (the position is
// left as it was).
std::uint64_t Perft(GamePlayManager& board, int depth);

}  // namespace vexaquz
