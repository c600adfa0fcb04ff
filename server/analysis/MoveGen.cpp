/*
 * Generates xiangqi moves in two stages: each piece's reachable squares come from precomputed
 * tables and the board's occupancy, and Position::IsLegal then decides which of those moves stand.
 * When the side to move is in check, a scan outward from its general finds the checkers once, and
 * the squares it collects spare hopeless candidates the legality test. The same stages serve full
 * lists, the early-exit test for having a move at all, the test of one given move, and the
 * counting of move sequences. Moves are appended to the caller's list, which is not cleared here.
 */
#include "analysis/MoveGen.h"

#include "analysis/Tables.h"

namespace vexaquz::analysis {

namespace {

// Adds a step when the target is empty (quiet moves wanted) or an enemy piece.
inline void AddStep(const Position& pos, int from, int to, Color us, bool quiets, MoveList& list) {
    const Piece target = pos.PieceOn(to);
    if (target == NO_PIECE) {
        if (quiets) list.Add(MakeMove(from, to));
    } else if (ColorOf(target) != us) {
        list.Add(MakeMove(from, to));
    }
}

// Pseudo-legal moves of the piece on `from` (a piece of the side to move).
void GeneratePieceMoves(const Position& pos, int from, bool quiets, MoveList& list) {
    // The step tables give target squares for each origin, so only occupancy is tested here.
    // Legality is left to the caller: a move listed here may still leave the own general in check.
    const Tables& t = GetTables();
    const Color us = pos.SideToMove();
    const Piece p = pos.PieceOn(from);
    switch (TypeOf(p)) {
        case KING:
            for (int i = 0; i < t.kingCount[from]; ++i)
                AddStep(pos, from, t.king[from][i], us, quiets, list);
            break;
        case ADVISOR:
            for (int i = 0; i < t.advisorCount[from]; ++i)
                AddStep(pos, from, t.advisor[from][i], us, quiets, list);
            break;
        case BISHOP:
            for (int i = 0; i < t.bishopCount[from]; ++i) {
                const StepWithBlock& s = t.bishop[from][i];
                // The step exists only while its blocking square is empty, whichever side's piece
                // would stand there.
                if (pos.PieceOn(s.block) == NO_PIECE) AddStep(pos, from, s.to, us, quiets, list);
            }
            break;
        case KNIGHT:
            for (int i = 0; i < t.knightCount[from]; ++i) {
                const StepWithBlock& s = t.knight[from][i];
                if (pos.PieceOn(s.block) == NO_PIECE) AddStep(pos, from, s.to, us, quiets, list);
            }
            break;
        case PAWN:
            // Indexed by colour as well, because the two sides' pawns advance in opposite
            // directions.
            for (int i = 0; i < t.pawnCount[us][from]; ++i)
                AddStep(pos, from, t.pawn[us][from][i], us, quiets, list);
            break;
        case ROOK:
            for (int d = 0; d < 4; ++d) {
                const std::int8_t* ray = t.ray[from][d];
                // The ray runs outward from the origin, so the first piece met ends it. Two empty
                // squares followed by an enemy piece give three moves with quiets and one without;
                // an own piece there gives two and none.
                for (int i = 0; i < t.rayLen[from][d]; ++i) {
                    const Piece target = pos.PieceOn(ray[i]);
                    if (target == NO_PIECE) {
                        if (quiets) list.Add(MakeMove(from, ray[i]));
                        continue;
                    }
                    if (ColorOf(target) != us) list.Add(MakeMove(from, ray[i]));
                    break;
                }
            }
            break;
        case CANNON:
            for (int d = 0; d < 4; ++d) {
                const std::int8_t* ray = t.ray[from][d];
                const int len = t.rayLen[from][d];
                int i = 0;
                // Quiet moves stop before the screen. With two empty squares, a screen, an empty
                // square and an enemy piece, the cannon gets two quiet moves and one capture; the
                // empty square behind the screen is not a target. If the ray has no screen, i
                // equals len here and the second loop does not run.
                for (; i < len && pos.PieceOn(ray[i]) == NO_PIECE; ++i)
                    if (quiets) list.Add(MakeMove(from, ray[i]));
                // ray[i] is the screen; the first piece behind it can be taken.
                for (++i; i < len; ++i) {
                    const Piece target = pos.PieceOn(ray[i]);
                    if (target == NO_PIECE) continue;
                    if (ColorOf(target) != us) list.Add(MakeMove(from, ray[i]));
                    break;
                }
            }
            break;
        default:
            break;
    }
}

// Where a move of a piece other than the general can answer a check: its target must be in
// `to` (take the checker, or stand between it and the general, or on a horse's leg), or its
// origin in `from` (a cannon's screen stepping off the line). With two checkers or more every
// move stays a candidate. Candidates still go through IsLegal: this only skips hopeless ones.
struct EvasionSquares {
    bool any = true;  // no filter
    SquareSet to = 0;
    SquareSet from = 0;
};

// Looks from the general of the side to move along the four rays and the reversed knight and pawn
// steps, adding each checker's answers to one shared result. The filter may let through moves that
// do not help, but must not lose one that does, since a dropped move never reaches IsLegal.
EvasionSquares FindEvasionSquares(const Position& pos) {
    const Tables& t = GetTables();
    const Color us = pos.SideToMove(), them = ~us;
    const int ksq = pos.KingSquare(us);
    EvasionSquares e;
    int checkers = 0;
    const Piece rook = MakePiece(them, ROOK), cannon = MakePiece(them, CANNON), king = MakePiece(them, KING);
    for (int d = 0; d < 4; ++d) {
        const std::int8_t* ray = t.ray[ksq][d];
        const int len = t.rayLen[ksq][d];
        SquareSet between = 0;
        int i = 0;
        for (; i < len && pos.PieceOn(ray[i]) == NO_PIECE; ++i)
            between |= SquareBit(ray[i]);
        // No piece on the ray means no check from it, so the squares gathered in `between` are
        // discarded.
        if (i == len) continue;
        const Piece first = pos.PieceOn(ray[i]);
        // Two generals facing each other on an open line count as a check, which a piece placed
        // between them answers.
        if (first == rook || first == king) {
            ++checkers;
            e.to |= between | SquareBit(ray[i]);
            continue;
        }
        // The screen may belong to either side. Its own square is left out of `to`, because a
        // piece capturing there would become the new screen and the cannon would still give check.
        const int screen = ray[i];
        for (++i; i < len; ++i) {
            const Piece second = pos.PieceOn(ray[i]);
            if (second == NO_PIECE) {
                // Squares beyond the screen count as well: a second piece anywhere between general
                // and cannon breaks the check. For general, empty a, screen s, empty b, cannon c,
                // `to` gets a, b and c, and `from` gets s.
                between |= SquareBit(ray[i]);
                continue;
            }
            if (second == cannon) {
                ++checkers;
                e.to |= between | SquareBit(ray[i]);
                e.from |= SquareBit(screen);
            }
            break;
        }
    }
    const Piece knight = MakePiece(them, KNIGHT);
    for (int i = 0; i < t.knightAttackerCount[ksq]; ++i) {
        const StepWithBlock& step = t.knightAttacker[ksq][i];
        // The block square is the leg of the attacking knight, seen from the knight's side, so
        // filling it stops the check just as capturing the knight does.
        if (pos.PieceOn(step.to) == knight && pos.PieceOn(step.block) == NO_PIECE) {
            ++checkers;
            e.to |= SquareBit(step.to) | SquareBit(step.block);
        }
    }
    const Piece pawn = MakePiece(them, PAWN);
    for (int i = 0; i < t.pawnAttackerCount[them][ksq]; ++i)
        if (pos.PieceOn(t.pawnAttacker[them][ksq][i]) == pawn) {
            ++checkers;
            e.to |= SquareBit(t.pawnAttacker[them][ksq][i]);
        }
    // The collected squares are used only for a single checker; with none found, nothing is
    // filtered either.
    e.any = checkers != 1;
    return e;
}

inline bool MayEvade(const EvasionSquares& e, Move m, int ksq) {
    // Moves of the general always pass, since it may step out of the attack to a square that is in
    // neither set.
    return e.any || FromSq(m) == ksq || ((e.to >> ToSq(m)) & 1) || ((e.from >> FromSq(m)) & 1);
}

}  // namespace

void GeneratePseudo(const Position& pos, GenType type, MoveList& list) {
    const bool quiets = type == GenType::ALL;
    // `own` is a working copy that PopFirst empties, one piece per turn.
    for (SquareSet own = pos.Pieces(pos.SideToMove()); own;)
        GeneratePieceMoves(pos, PopFirst(own), quiets, list);
}

void GenerateLegal(Position& pos, GenType type, MoveList& list) {
    GenerateLegal(pos, type, list, pos.InCheck());
}

// `inCheck` must match pos.InCheck() for this position, as it both selects the filter and is
// handed to IsLegal.
void GenerateLegal(Position& pos, GenType type, MoveList& list, bool inCheck) {
    MoveList pseudo;
    GeneratePseudo(pos, type, pseudo);
    if (!inCheck) {
        for (Move m : pseudo)
            if (pos.IsLegal(m, false)) list.Add(m);
        return;
    }
    const EvasionSquares evasions = FindEvasionSquares(pos);
    const int ksq = pos.KingSquare(pos.SideToMove());
    for (Move m : pseudo)
        if (MayEvade(evasions, m, ksq) && pos.IsLegal(m, true)) list.Add(m);
}

bool HasLegalMove(Position& pos) {
    // Piece by piece, stopping at the first legal move: the mate searches ask this at every leaf,
    // and out of check the first piece nearly always has one.
    const bool inCheck = pos.InCheck();
    // Out of check the default EvasionSquares has `any` set, so MayEvade accepts each move and one
    // loop serves both cases.
    const EvasionSquares evasions = inCheck ? FindEvasionSquares(pos) : EvasionSquares{};
    const int ksq = pos.KingSquare(pos.SideToMove());
    for (SquareSet own = pos.Pieces(pos.SideToMove()); own;) {
        MoveList pseudo;
        // Quiet moves must be included: a side with only quiet moves left would otherwise be taken
        // for mated.
        GeneratePieceMoves(pos, PopFirst(own), true, pseudo);
        for (Move m : pseudo)
            if (MayEvade(evasions, m, ksq) && pos.IsLegal(m, inCheck)) return true;
    }
    return false;
}

bool IsLegalMove(Position& pos, Move m) {
    // Range checks come first so that an arbitrary move value can be tested. Matching against the
    // generated moves then rejects an origin that is empty or holds an enemy piece before IsLegal
    // is asked.
    if (m == MOVE_NONE || FromSq(m) >= SQUARE_NB || ToSq(m) >= SQUARE_NB) return false;
    MoveList pseudo;
    GeneratePseudo(pos, GenType::ALL, pseudo);
    for (Move p : pseudo)
        if (p == m) return pos.IsLegal(m, pos.InCheck());
    return false;
}

// Counts the move sequences of exactly `depth` plies, with depth 0 counting the position itself as
// one. At depth 2, three legal moves with 5, 4 and 6 replies give 15.
std::uint64_t Perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    MoveList list;
    GenerateLegal(pos, GenType::ALL, list);
    // The last ply is counted from the list size, which saves playing each of those moves.
    if (depth == 1) return std::uint64_t(list.size);
    std::uint64_t nodes = 0;
    StateInfo st;
    for (Move m : list) {
        pos.DoMove(m, st);
        nodes += Perft(pos, depth - 1);
        pos.UndoMove(m, st);
    }
    return nodes;
}

}  // namespace vexaquz::analysis
