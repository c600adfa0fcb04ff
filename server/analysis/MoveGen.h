#pragma once

// Move generation. Pseudo-legal generation follows every piece rule (palace, river, horse legs,
// elephant eyes, cannon screens); legality (own general left attacked, generals facing) is the
// filter Position::IsLegal. A side with no legal move has lost: there is no stalemate draw.

#include <cstdint>

#include "analysis/Position.h"

namespace vexaquz::analysis {

// With the standard piece counts (Position::SetFen enforces them) a side has at most ~120 moves.
constexpr int MAX_MOVES = 256;

struct MoveList {
    Move moves[MAX_MOVES];
    int size = 0;
    void Add(Move m) { moves[size++] = m; }
    const Move* begin() const { return moves; }
    const Move* end() const { return moves + size; }
};

enum class GenType { ALL, CAPTURES };

void GeneratePseudo(const Position& pos, GenType type, MoveList& list);
// Legal moves of the side to move (all, or captures only).
void GenerateLegal(Position& pos, GenType type, MoveList& list);
// The same when the caller already knows whether the side to move is in check.
void GenerateLegal(Position& pos, GenType type, MoveList& list, bool inCheck);
bool HasLegalMove(Position& pos);
// Is the move legal in the position (any 16-bit value accepted: garbage gives false).
bool IsLegalMove(Position& pos, Move m);

// Leaf count of the legal move tree; the last ply is counted without being played.
std::uint64_t Perft(Position& pos, int depth);

}  // namespace vexaquz::analysis
