#include "analysis/Evaluate.h"

#include <cstdlib>

#include "analysis/Position.h"

namespace vexaquz::analysis {

namespace {

constexpr int VALUE[PIECE_TYPE_NB] = {0, 0, 120, 120, 400, 900, 450, 70};

// Bonus for a Red piece of the type on (file, rank); Black mirrors the rank.
int Bonus(PieceType t, int file, int rank) {
    const int centre = 4 - std::abs(file - 4);  // 0 at the edge, 4 on the middle file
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

struct PsqTable {
    int v[PIECE_NB][SQUARE_NB] = {};
    PsqTable() {
        for (int t = KING; t <= PAWN; ++t)
            for (int sq = 0; sq < SQUARE_NB; ++sq) {
                const int f = FileOf(sq), r = RankOf(sq);
                v[MakePiece(RED, PieceType(t))][sq] = VALUE[t] + Bonus(PieceType(t), f, r);
                v[MakePiece(BLACK, PieceType(t))][sq] = -(VALUE[t] + Bonus(PieceType(t), f, 9 - r));
            }
    }
};

const PsqTable& Table() {
    static const PsqTable table;
    return table;
}

}  // namespace

int PieceSquareValue(Piece p, int sq) {
    return Table().v[p][sq];
}

int PieceValue(PieceType t) {
    return t == KING ? 2000 : VALUE[t];
}

int Evaluate(const Position& pos) {
    const int score = pos.PsqScore();
    return (pos.SideToMove() == RED ? score : -score) + 10;  // small bonus for the move
}

}  // namespace vexaquz::analysis
