/*
 * Counts move sequences of a given length by playing them on the caller's board. PerftLevel
 * collects the moves of the side to play, applies each one, recurses and reverts it before trying
 * the next, so the loop depends on RevertMove undoing ApplyMove.
 */
#include "board/BoardPerft.h"

#include "board/GamePlayManager.h"

namespace vexaquz {

std::string BoardMove::ToIccs() const {
    if (!from || !to) return {};
    // Column 1, row 2 to column 4, row 2 gives "b2e2"; rows must stay within 0 to 9 to remain one
    // digit.
    const char text[5] = {static_cast<char>('a' + from->x), static_cast<char>('0' + from->y),
                          static_cast<char>('a' + to->x), static_cast<char>('0' + to->y), 0};
    return text;
}

void CollectLegalMoves(GamePlayManager& board, std::vector<BoardMove>& out) {
    out.clear();
    ChessKing* king = board.playerTurn == GamePlayManager::myPlayer ? board.chessKing : board.chessEnemyKing;
    if (!king || !king->isLive) return;
    for (ChessBase* chess : king->chessTeammates) {
        if (!chess->isLive) continue;
        chess->LoadChessAction();
        for (TableItem* to : chess->itemCanMoves)
            out.push_back({chess->itemNow, to});
    }
}

std::vector<BoardMove> LegalMoves(GamePlayManager& board) {
    std::vector<BoardMove> moves;
    CollectLegalMoves(board, moves);
    return moves;
}

namespace {

std::uint64_t PerftLevel(GamePlayManager& board, int depth, std::vector<std::vector<BoardMove>>& buffers) {
    // Each depth owns a buffer, so deeper calls never overwrite the list being looped over.
    std::vector<BoardMove>& moves = buffers[depth];
    CollectLegalMoves(board, moves);
    // On the last level the number of moves is the count, so none needs playing.
    if (depth == 1) return moves.size();
    std::uint64_t nodes = 0;
    for (const BoardMove& move : moves) {
        const BoardMoveRecord record = board.ApplyMove(*move.from, *move.to);
        nodes += PerftLevel(board, depth - 1, buffers);
        board.RevertMove(record);
    }
    return nodes;
}

}  // namespace

std::uint64_t Perft(GamePlayManager& board, int depth) {
    if (depth <= 0) return 1;
    std::vector<std::vector<BoardMove>> buffers(static_cast<std::size_t>(depth) + 1);
    return PerftLevel(board, depth, buffers);
}

}  // namespace vexaquz
