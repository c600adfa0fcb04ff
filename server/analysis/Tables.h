#pragma once

// Precomputed board geometry, built once at start-up. Each list ends at its count; steps that
// need a free point (a horse leg, an elephant eye) carry that point beside the target.

#include <cstdint>

#include "analysis/Types.h"

namespace vexaquz::analysis {

struct StepWithBlock {
    std::int8_t to;
    std::int8_t block;  // must be empty for the step (horse leg, elephant eye)
};

struct Tables {
    // Orthogonal rays from each square to the edge, in the order up, down, left, right.
    std::int8_t ray[SQUARE_NB][4][9];
    std::int8_t rayLen[SQUARE_NB][4];

    std::int8_t king[SQUARE_NB][4];  // palace-only orthogonal steps
    std::int8_t kingCount[SQUARE_NB];
    std::int8_t advisor[SQUARE_NB][4];  // palace-only diagonal steps
    std::int8_t advisorCount[SQUARE_NB];
    StepWithBlock bishop[SQUARE_NB][4];  // two diagonal steps, never across the river
    std::int8_t bishopCount[SQUARE_NB];
    StepWithBlock knight[SQUARE_NB][8];
    std::int8_t knightCount[SQUARE_NB];
    // Horses that attack a square: origin square in `to`, its leg in `block`.
    StepWithBlock knightAttacker[SQUARE_NB][8];
    std::int8_t knightAttackerCount[SQUARE_NB];
    std::int8_t pawn[COLOR_NB][SQUARE_NB][3];
    std::int8_t pawnCount[COLOR_NB][SQUARE_NB];
    // Squares from which a pawn of the colour attacks the square.
    std::int8_t pawnAttacker[COLOR_NB][SQUARE_NB][3];
    std::int8_t pawnAttackerCount[COLOR_NB][SQUARE_NB];
    // The four squares diagonally next to each square (horse legs toward a general there).
    std::int8_t diagonal[SQUARE_NB][4];
    std::int8_t diagonalCount[SQUARE_NB];

    // Squares where a move can expose a general standing on the square: its file, its rank and
    // the horse legs next to it (from-square test), and its file and rank (to-square test).
    SquareSet exposeFrom[SQUARE_NB];
    SquareSet exposeTo[SQUARE_NB];
    // Set forms of the lists above, for quick "nothing can attack here" tests.
    SquareSet rayMask[SQUARE_NB][4];
    SquareSet knightAttackerMask[SQUARE_NB];
    SquareSet pawnAttackerMask[COLOR_NB][SQUARE_NB];

    std::uint64_t zobrist[PIECE_NB][SQUARE_NB];
    std::uint64_t zobristSide;
};

const Tables& GetTables();

}  // namespace vexaquz::analysis
