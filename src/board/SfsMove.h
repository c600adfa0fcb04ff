#pragma once

#include <string>
#include <string_view>

namespace vexaquz {

// A move in notation coordinates (file 0..8 = a..i, rank 0..9 from Red's side).
// fromCol below 0 marks the empty move, which every consumer ignores.
struct SfsMove {
    int fromCol = -1;
    int fromRow = -1;
    int toCol = -1;
    int toRow = -1;
    bool isCheck = false;
    std::string userName;

    SfsMove() = default;
    SfsMove(int fc, int fr, int tc, int tr) : fromCol(fc), fromRow(fr), toCol(tc), toRow(tr) {}
    // An engine move in four-character coordinate notation ("h2e2"). Any other length gives
    // the empty move. A file other than "b".."i" reads as column 0; a rank that is not a digit
    // reads as -1 and names no point.
    explicit SfsMove(std::string_view fenMove);

    bool IsEmpty() const { return fromCol < 0; }
    // The four-character text of a move within the board, "" otherwise.
    std::string ToString() const;
};

}  // namespace vexaquz
