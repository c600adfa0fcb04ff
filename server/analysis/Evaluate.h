#pragma once

// Static evaluation: material plus piece-square bonuses, kept incrementally by Position.
// The table is built at compile time, so it is ready before any position exists.

#include <array>

#include "analysis/Types.h"

namespace vexaquz::analysis {

class Position;

namespace detail {

constexpr int VALUE[PIECE_TYPE_NB] = {0, 0, 120, 120, 400, 900, 450, 70};

// Bonus for a Red piece of the type on (file, rank); Black mirrors the rank.
constexpr int Bonus(PieceType t, int file, int rank) {
    const int centre = 4 - (file > 4 ? file - 4 : 4 - file);  // 0 at the edge, 4 on the middle file
    switch (t) {
        case PAWN:
            if (rank <= 4) return rank == 4 ? 10 : 0;
            // Across the river: stronger, most of all near the enemy palace; the last rank is weak.
            return rank == 9 ? 40 : 60 + 12 * (rank - 5) + (file >= 3 && file <= 5 ? 30 : 5 * centre);
        case KNIGHT:
            return 6 * centre + (rank >= 3 && rank <= 7 ? 20 : 0) - (rank == 0 ? 15 : 0);
        case ROOK:
            return 3 * centre + (rank >= 5 ? 15 : 0);
        case CANNON:
            return (file == 4 ? 20 : 2 * centre) + (rank == 2 ? 10 : 0);
        case ADVISOR:
        case BISHOP:
            return file == 4 ? 8 : 0;
        default:
            return 0;
    }
}

constexpr std::array<std::array<int, SQUARE_NB>, PIECE_NB> MakePsq() {
    std::array<std::array<int, SQUARE_NB>, PIECE_NB> v{};
    for (int t = KING; t <= PAWN; ++t)
        for (int sq = 0; sq < SQUARE_NB; ++sq) {
            const int f = FileOf(sq), r = RankOf(sq);
            v[MakePiece(RED, PieceType(t))][sq] = VALUE[t] + Bonus(PieceType(t), f, r);
            v[MakePiece(BLACK, PieceType(t))][sq] = -(VALUE[t] + Bonus(PieceType(t), f, 9 - r));
        }
    return v;
}

inline constexpr auto PSQ = MakePsq();

}  // namespace detail

// Value of a piece on a square from Red's point of view (negative for Black pieces).
inline int PieceSquareValue(Piece p, int sq) {
    return detail::PSQ[p][sq];
}
// Plain material value of a piece type (move ordering, MVV/LVA).
inline int PieceValue(PieceType t) {
    return t == KING ? 2000 : detail::VALUE[t];
}
// Score from the side to move's point of view; never a mate score.
int Evaluate(const Position& pos);

}  // namespace vexaquz::analysis
