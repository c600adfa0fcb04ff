#pragma once

// Basic value types of the search: squares, pieces, moves and scores.
// Squares are 0..89, file + 9 * rank; file 0..8 is a..i from Red's left, rank 0 is Red's back rank
// (the ICCS coordinates of moves such as "h2e2").

#include <cstdint>
#include <string>

namespace vexaquz::analysis {

enum Color : int { RED = 0, BLACK = 1, COLOR_NB = 2 };
constexpr Color operator~(Color c) {
    return Color(c ^ 1);
}

enum PieceType : int {
    NO_PIECE_TYPE = 0,
    KING = 1,
    ADVISOR = 2,
    BISHOP = 3,
    KNIGHT = 4,
    ROOK = 5,
    CANNON = 6,
    PAWN = 7,
    PIECE_TYPE_NB = 8
};

// A piece is its type plus 8 for Black; 0 is an empty point.
using Piece = std::uint8_t;
constexpr Piece NO_PIECE = 0;
constexpr int PIECE_NB = 16;
constexpr Piece MakePiece(Color c, PieceType t) {
    return Piece(t | (c << 3));
}
constexpr PieceType TypeOf(Piece p) {
    return PieceType(p & 7);
}
constexpr Color ColorOf(Piece p) {
    return Color(p >> 3);
}

constexpr int FILE_NB = 9;
constexpr int RANK_NB = 10;
constexpr int SQUARE_NB = 90;
constexpr int SQ_NONE = -1;
constexpr int MakeSquare(int file, int rank) {
    return file + FILE_NB * rank;
}
constexpr int FileOf(int sq) {
    return sq % FILE_NB;
}
constexpr int RankOf(int sq) {
    return sq / FILE_NB;
}
constexpr bool InPalace(int sq, Color c) {
    const int f = FileOf(sq), r = RankOf(sq);
    return f >= 3 && f <= 5 && (c == RED ? r <= 2 : r >= 7);
}
// Red's half is ranks 0..4, Black's 5..9.
constexpr bool OnOwnHalf(int sq, Color c) {
    return c == RED ? RankOf(sq) <= 4 : RankOf(sq) >= 5;
}

// A set of squares, bit sq for square sq.
using SquareSet = unsigned __int128;
constexpr SquareSet SquareBit(int sq) {
    return SquareSet(1) << sq;
}
inline int PopFirst(SquareSet& s) {
    const std::uint64_t lo = std::uint64_t(s);
    const int sq = lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(std::uint64_t(s >> 64));
    s &= s - 1;
    return sq;
}

// A move is from + 128 * to; 0 is "no move" (from == to never happens in a real move).
using Move = std::uint16_t;
constexpr Move MOVE_NONE = 0;
constexpr Move MakeMove(int from, int to) {
    return Move(from | (to << 7));
}
constexpr int FromSq(Move m) {
    return m & 127;
}
constexpr int ToSq(Move m) {
    return m >> 7;
}

// Scores are centipawn-like from the side to move's view. A mate found `ply` plies from the root
// scores MATE - ply for the winner; anything beyond MATE_BOUND is a proven mate.
constexpr int MATE = 30000;
constexpr int INFINITE_SCORE = 32000;
constexpr int MAX_PLY = 128;
constexpr int MATE_BOUND = MATE - MAX_PLY;
constexpr bool IsMateScore(int v) {
    return v >= MATE_BOUND || v <= -MATE_BOUND;
}

// ICCS text of a move ("h2e2"); "0000" for MOVE_NONE.
std::string MoveToString(Move m);
// Parses "h2e2"; MOVE_NONE when the text is not four valid coordinate characters.
Move MoveFromString(const std::string& text);

}  // namespace vexaquz::analysis
