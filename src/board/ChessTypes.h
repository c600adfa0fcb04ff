#pragma once

#include <string_view>

namespace vexaquz {

// Piece kinds; the values are part of stored data and glyph-set indices.
enum class ChessType : int {
    NONE = -1,
    KING = 0,    // general
    GUARD = 1,   // advisor
    BISHOP = 2,  // elephant
    KNIGHT = 3,  // horse
    ROOK = 4,    // chariot
    CANNON = 5,
    SOLDIER = 6,
};

enum class ChessPlayer : int { RED = 0, BLACK = 1 };

// Only CO_NGUA versus anything else changes the move rules (advisor and elephant).
enum class GamePlayType : int { CO_NGUA = 1, CO_UP = 2, VEXA = 3, GIAI_DAU = 4 };

// A 2-D integer position (board or notation coordinates).
struct BoardPos {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const BoardPos&) const = default;
};

inline constexpr ChessPlayer Other(ChessPlayer p) {
    return p == ChessPlayer::RED ? ChessPlayer::BLACK : ChessPlayer::RED;
}

inline constexpr bool IsPieceKind(ChessType t) {
    return static_cast<int>(t) >= 0 && static_cast<int>(t) <= 6;
}

// The record code of a kind ("KING" ... "PAWN"); "NONE" for anything else.
std::string_view ChessTypeCode(ChessType type);

// The kind for a record code: exact, case-sensitive; any other text gives NONE.
ChessType ChessTypeFromCode(std::string_view code);

}  // namespace vexaquz
