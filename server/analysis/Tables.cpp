/*
 * Fills the board geometry and hash keys on the first GetTables() call, then hands out the same
 * read-only tables. Build first makes the step lists square by square, then derives the reverse
 * pawn lists and the bit masks from them, so those passes must stay in that order. The two text
 * functions at the end convert moves to and from coordinate form and share the board bounds check.
 */
#include "analysis/Tables.h"

#include <cstdlib>

namespace vexaquz::analysis {

namespace {

// Has to run before MakeSquare, which does not check its input: file 9 on rank 0 would silently
// become square 9, the first file of rank 1.
bool OnBoard(int f, int r) {
    return f >= 0 && f < FILE_NB && r >= 0 && r < RANK_NB;
}

// Advances the state by a fixed step and scrambles a copy of it, so the same seed gives the same
// sequence; unsigned overflow simply wraps.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Build(Tables& t) {
    static const int DIR[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    static const int DIAG[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    static const int HORSE[8][2] = {{1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {2, -1}, {-2, 1}, {-2, -1}};
    for (int sq = 0; sq < SQUARE_NB; ++sq) {
        const int f = FileOf(sq), r = RankOf(sq);
        for (int d = 0; d < 4; ++d) {
            int n = 0;
            // Squares are stored nearest first, so a walk along the ray meets the closest piece
            // first. The longest ray, rank 0 to rank 9, fills all nine slots.
            for (int ff = f + DIR[d][0], rr = r + DIR[d][1]; OnBoard(ff, rr);
                 ff += DIR[d][0], rr += DIR[d][1])
                t.ray[sq][d][n++] = std::int8_t(MakeSquare(ff, rr));
            t.rayLen[sq][d] = std::int8_t(n);
        }
        // The half a square lies on decides whose palace and river side apply, which is why the
        // king, advisor and bishop lists need no colour index. Squares outside a palace keep zero
        // counts.
        const Color palaceSide = RankOf(sq) <= 4 ? RED : BLACK;
        const bool inPalace = InPalace(sq, palaceSide);
        t.kingCount[sq] = t.advisorCount[sq] = 0;
        for (int d = 0; d < 4 && inPalace; ++d) {
            const int ff = f + DIR[d][0], rr = r + DIR[d][1];
            if (OnBoard(ff, rr) && InPalace(MakeSquare(ff, rr), palaceSide))
                t.king[sq][t.kingCount[sq]++] = std::int8_t(MakeSquare(ff, rr));
            const int af = f + DIAG[d][0], ar = r + DIAG[d][1];
            if (OnBoard(af, ar) && InPalace(MakeSquare(af, ar), palaceSide))
                t.advisor[sq][t.advisorCount[sq]++] = std::int8_t(MakeSquare(af, ar));
        }
        t.bishopCount[sq] = 0;
        t.diagonalCount[sq] = 0;
        for (int d = 0; d < 4; ++d) {
            const int ef = f + DIAG[d][0], er = r + DIAG[d][1];
            if (OnBoard(ef, er)) t.diagonal[sq][t.diagonalCount[sq]++] = std::int8_t(MakeSquare(ef, er));
            const int bf = f + 2 * DIAG[d][0], br = r + 2 * DIAG[d][1];
            if (!OnBoard(bf, br)) continue;
            const int to = MakeSquare(bf, br);
            // Both ends must be on the same half. From square 2 the step to 22 with eye 12 is
            // kept, while any step from rank 4 to rank 6 is dropped.
            if (OnOwnHalf(to, palaceSide) != OnOwnHalf(sq, palaceSide)) continue;  // the river
            t.bishop[sq][t.bishopCount[sq]++] = {std::int8_t(to), std::int8_t(MakeSquare(ef, er))};
        }
        t.knightCount[sq] = 0;
        t.knightAttackerCount[sq] = 0;
        for (const auto& h : HORSE) {
            // The leg is the orthogonal neighbour on the long side of the jump.
            const int lf = std::abs(h[0]) == 2 ? h[0] / 2 : 0, lr = std::abs(h[1]) == 2 ? h[1] / 2 : 0;
            if (OnBoard(f + h[0], r + h[1]))
                t.knight[sq][t.knightCount[sq]++] = {std::int8_t(MakeSquare(f + h[0], r + h[1])),
                                                     std::int8_t(MakeSquare(f + lf, r + lr))};
            // The leg sits beside the jumping horse, not beside its target, so attackers need
            // their own list. For h = {1, 2} and sq 20, the origin is 1 and the leg is 10, while a
            // horse on 20 making that same jump has its leg on 29.
            const int of = f - h[0], orr = r - h[1];  // a horse there jumping by h lands on sq
            if (OnBoard(of, orr))
                t.knightAttacker[sq][t.knightAttackerCount[sq]++] = {
                    std::int8_t(MakeSquare(of, orr)), std::int8_t(MakeSquare(of + lf, orr + lr))};
        }
        for (int c = 0; c < COLOR_NB; ++c) {
            const int fwd = c == RED ? 1 : -1;
            int n = 0;
            if (OnBoard(f, r + fwd)) t.pawn[c][sq][n++] = std::int8_t(MakeSquare(f, r + fwd));
            // Sideways steps exist only past the river: a red pawn on 36 has just 45, but on 45 it
            // has 54 and 46.
            if (!OnOwnHalf(sq, Color(c))) {
                if (f > 0) t.pawn[c][sq][n++] = std::int8_t(MakeSquare(f - 1, r));
                if (f < FILE_NB - 1) t.pawn[c][sq][n++] = std::int8_t(MakeSquare(f + 1, r));
            }
            t.pawnCount[c][sq] = std::int8_t(n);
        }
    }
    for (int c = 0; c < COLOR_NB; ++c) {
        for (int sq = 0; sq < SQUARE_NB; ++sq)
            t.pawnAttackerCount[c][sq] = 0;
        // Inverts the pawn lists, which must be complete for every square first. A square has at
        // most three attackers per colour: one from behind and one from each side.
        for (int from = 0; from < SQUARE_NB; ++from)
            for (int i = 0; i < t.pawnCount[c][from]; ++i) {
                const int to = t.pawn[c][from][i];
                t.pawnAttacker[c][to][t.pawnAttackerCount[c][to]++] = std::int8_t(from);
            }
    }
    for (int sq = 0; sq < SQUARE_NB; ++sq) {
        for (int d = 0; d < 4; ++d) {
            t.rayMask[sq][d] = 0;
            for (int i = 0; i < t.rayLen[sq][d]; ++i)
                t.rayMask[sq][d] |= SquareBit(t.ray[sq][d][i]);
        }
        t.knightAttackerMask[sq] = 0;
        for (int i = 0; i < t.knightAttackerCount[sq]; ++i)
            t.knightAttackerMask[sq] |= SquareBit(t.knightAttacker[sq][i].to);
        for (int c = 0; c < COLOR_NB; ++c) {
            t.pawnAttackerMask[c][sq] = 0;
            for (int i = 0; i < t.pawnAttackerCount[c][sq]; ++i)
                t.pawnAttackerMask[c][sq] |= SquareBit(t.pawnAttacker[c][sq][i]);
        }
    }
    for (int k = 0; k < SQUARE_NB; ++k) {
        t.exposeFrom[k] = t.exposeTo[k] = 0;
        for (int sq = 0; sq < SQUARE_NB; ++sq) {
            const bool line = FileOf(sq) == FileOf(k) || RankOf(sq) == RankOf(k);
            // A diagonal neighbour of k is a horse leg toward k, so vacating it can open an
            // attack; arriving there can only block one, hence its absence from exposeTo.
            const bool leg = std::abs(FileOf(sq) - FileOf(k)) == 1 && std::abs(RankOf(sq) - RankOf(k)) == 1;
            if (line) t.exposeTo[k] |= SquareBit(sq);
            if (line || leg) t.exposeFrom[k] |= SquareBit(sq);
        }
    }
    std::uint64_t seed = 0x5851F42D4C957F2Dull;  // fixed: keys and bench signatures stay stable
    // Keys are drawn in table order with the side key last, so reordering these draws changes the
    // keys even with the same seed.
    for (auto& row : t.zobrist)
        for (auto& k : row)
            k = SplitMix(seed);
    t.zobristSide = SplitMix(seed);
}

}  // namespace

const Tables& GetTables() {
    // The language runs this initialiser once even if several threads call at the same time, and
    // the static table stays valid for the rest of the program.
    static const Tables* tables = [] {
        static Tables t;
        Build(t);
        return &t;
    }();
    return *tables;
}

std::string MoveToString(Move m) {
    if (m == MOVE_NONE) return "0000";
    const int from = FromSq(m), to = ToSq(m);
    std::string s(4, ' ');
    s[0] = char('a' + FileOf(from));
    s[1] = char('0' + RankOf(from));
    s[2] = char('a' + FileOf(to));
    s[3] = char('0' + RankOf(to));
    return s;
}

// Checks only the shape, not whether the move is legal. "h2e2" gives squares 25 and 22, encoded as
// 25 + 128 * 22 = 2841; capital letters fail the bounds check.
Move MoveFromString(const std::string& text) {
    if (text.size() != 4) return MOVE_NONE;
    const int ff = text[0] - 'a', fr = text[1] - '0', tf = text[2] - 'a', tr = text[3] - '0';
    if (!OnBoard(ff, fr) || !OnBoard(tf, tr)) return MOVE_NONE;
    const int from = MakeSquare(ff, fr), to = MakeSquare(tf, tr);
    return from == to ? MOVE_NONE : MakeMove(from, to);
}

}  // namespace vexaquz::analysis
