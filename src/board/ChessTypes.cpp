/*
 * Converts between piece kinds and record codes through one table.
 */
#include "board/ChessTypes.h"

#include <array>

namespace vexaquz {

namespace {
// Indexed by enum value, so the order must match ChessType: SOLDIER is 6 and gives "PAWN", not its
// own name.
constexpr std::array<std::string_view, 7> CODES = {"KING", "GUARD",  "BISHOP", "KNIGHT",
                                                   "ROOK", "CANNON", "PAWN"};
}

std::string_view ChessTypeCode(ChessType type) {
    return IsPieceKind(type) ? CODES[static_cast<int>(type)] : std::string_view("NONE");
}

ChessType ChessTypeFromCode(std::string_view code) {
    for (int i = 0; i < static_cast<int>(CODES.size()); ++i) {
        if (CODES[i] == code) return static_cast<ChessType>(i);
    }
    return ChessType::NONE;
}

}  // namespace vexaquz
