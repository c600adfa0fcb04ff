/*
 * Converts a move between four-character text and file and rank numbers: "h2e2" becomes 7,2 to 4,2
 * and back.
 */
#include "board/SfsMove.h"

namespace vexaquz {

namespace {

int FileOf(char c) {
    return c >= 'b' && c <= 'i' ? c - 'a' : 0;
}

int RankOf(char c) {
    // The -1 for a non-digit fails OnBoard, so ToString gives an empty string for such a move.
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

bool OnBoard(int col, int row) {
    return col >= 0 && col <= 8 && row >= 0 && row <= 9;
}

}  // namespace

SfsMove::SfsMove(std::string_view fenMove) {
    if (fenMove.size() != 4) return;
    fromCol = FileOf(fenMove[0]);
    fromRow = RankOf(fenMove[1]);
    toCol = FileOf(fenMove[2]);
    toRow = RankOf(fenMove[3]);
}

std::string SfsMove::ToString() const {
    if (!OnBoard(fromCol, fromRow) || !OnBoard(toCol, toRow)) return {};
    return {static_cast<char>('a' + fromCol), static_cast<char>('0' + fromRow),
            static_cast<char>('a' + toCol), static_cast<char>('0' + toRow)};
}

}  // namespace vexaquz
