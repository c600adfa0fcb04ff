#pragma once

// Position: the 90-point board as a mailbox, the side to move, both general squares, a Zobrist
// key and the material + piece-square score (Red minus Black), all kept in step by DoMove/UndoMove.
// Invariants (IsOk): each side has exactly one general, inside its palace; key and score match
// the board. The caller owns the undo record (StateInfo), as in DoMove(m, st) ... UndoMove(m, st).

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/Types.h"

namespace vexaquz::analysis {

struct StateInfo {
    std::uint64_t key;
    Piece captured;
};

class Position {
public:
    static constexpr const char* START_FEN = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

    Position();

    // Standard Xiangqi FEN: placement from rank 9 down, then "w" (Red) or "b"; further fields are
    // ignored. Rejects bad letters, row lengths, row counts, a missing side, more than the
    // standard number of pieces of a kind, and general problems (see Validate). On failure the
    // position is unchanged and *error says what is wrong.
    bool SetFen(std::string_view fen, std::string* error);
    std::string Fen() const;
    // Checks what a playable position needs: one general per side inside its palace, and the
    // side not to move not in check. Empty text when fine, else a message for the player.
    std::string Validate() const;

    Piece PieceOn(int sq) const { return board_[sq]; }
    Color SideToMove() const { return side_; }
    int KingSquare(Color c) const { return kingSq_[c]; }
    std::uint64_t Key() const { return key_; }
    int PsqScore() const { return psq_; }  // Red's view
    int PieceCount() const;
    SquareSet Pieces(Color c) const { return occupied_[c]; }
    SquareSet Pieces(Piece p) const { return byPiece_[p]; }

    void DoMove(Move m, StateInfo& st);
    void UndoMove(Move m, const StateInfo& st);
    // Passing (used by the mate solver's threat checks and tests only).
    void DoNullMove();
    void UndoNullMove() { DoNullMove(); }

    // Whether a general on `sq` would be attacked by `by` (rook, cannon, horse, pawn, facing general).
    bool IsAttacked(int sq, Color by) const;
    bool InCheck() const { return IsAttacked(kingSq_[side_], ~side_); }
    // For a pseudo-legal move of the side to move: does it leave the own general safe?
    // `inCheck` is InCheck() of the current position (computed once per node by the caller).
    bool IsLegal(Move m, bool inCheck);

    // Debug invariant check: recomputes key, score, general squares.
    bool IsOk() const;

    void Put(int sq, Piece p);  // board editing for generators; call Refresh() afterwards
    void Clear();
    void SetSideToMove(Color c);
    void Refresh();  // recompute key, score and general squares from the board

private:
    Piece board_[SQUARE_NB];
    Color side_ = RED;
    int kingSq_[COLOR_NB] = {SQ_NONE, SQ_NONE};
    SquareSet occupied_[COLOR_NB] = {0, 0};
    SquareSet byPiece_[PIECE_NB] = {};
    std::uint64_t key_ = 0;
    int psq_ = 0;
};

}  // namespace vexaquz::analysis
