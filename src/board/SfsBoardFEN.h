#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/ChessTypes.h"

namespace vexaquz {

class ChessBase;

// A piece of a position or a captured piece, in notation coordinates (file 0..8 = a..i,
// rank 0..9 from Red's side). rank is the record code ("KING" ... "PAWN", "NONE").
struct SfsPiece {
    int col = 0;
    int row = 0;
    bool isRed = false;
    bool isUp = false;
    std::string rank;

    SfsPiece() = default;
    SfsPiece(int c, int r, bool red, bool up, std::string code)
        : col(c), row(r), isRed(red), isUp(up), rank(std::move(code)) {}
    // A record of a piece on the board: its side, code and face, at pos.
    SfsPiece(const ChessBase& chess, BoardPos pos);

    ChessPlayer GetChessPlayer() const { return isRed ? ChessPlayer::RED : ChessPlayer::BLACK; }
};

// A parsed position: the pieces in text order and the side to move.
struct SfsBoardFEN {
    std::vector<SfsPiece> pieces;
    bool isRedMove = false;

    // The game's FEN dialect, read leniently: only the placement field and the first letter
    // of the side field count ("w" Red, "b" Black, anything else or nothing: Black); an
    // unknown letter becomes a piece with code "NONE" (face down); nothing is validated.
    static SfsBoardFEN Parse(std::string_view fen);

    // A strict reading for tools and outside input: ten ranks of nine points, the fourteen
    // piece letters only, a side field "w" or "b", one general per side inside its palace, and
    // no more pieces of a kind than a side owns. On failure `error` says what is wrong.
    static std::optional<SfsBoardFEN> ParseStrict(std::string_view fen, std::string& error);
};

}  // namespace vexaquz
