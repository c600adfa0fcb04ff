#pragma once

// Static evaluation: material plus piece-square bonuses, kept incrementally by Position.

#include "analysis/Types.h"

namespace vexaquz::analysis {

class Position;

// Value of a piece on a square from Red's point of view (negative for Black pieces).
int PieceSquareValue(Piece p, int sq);
// Plain material value of a piece type (move ordering, MVV/LVA).
int PieceValue(PieceType t);
// Score from the side to move's point of view; never a mate score.
int Evaluate(const Position& pos);

}  // namespace vexaquz::analysis
