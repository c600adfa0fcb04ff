/*
 * Turns square names and piece letters into a Position, placing the pieces directly instead of
 * reading a FEN.
 */
#pragma once

// Builds positions for the analysis tests from readable placements: {'K', "e0"}, {'r', "a9"}.
#include <initializer_list>
#include <string>
#include <utility>

#include "analysis/Position.h"

namespace vexaquz::analysis::test {

inline int Sq(const char* name) {
    return MakeSquare(name[0] - 'a', name[1] - '0');
}

inline Position Build(std::initializer_list<std::pair<char, const char*>> pieces, Color side = RED) {
    Position pos;
    for (const auto& [letter, square] : pieces) {
        const bool red = letter >= 'A' && letter <= 'Z';
        const char lower = red ? char(letter - 'A' + 'a') : letter;
        // The index in this string is the piece type: 'k' gives 1 and 'p' gives 7, with the space
        // holding place 0.
        const std::string kinds = " kabnrcp";
        pos.Put(Sq(square), MakePiece(red ? RED : BLACK, PieceType(kinds.find(lower))));
    }
    pos.SetSideToMove(side);
    return pos;
}

}  // namespace vexaquz::analysis::test
