/*
 * Keeps one board in parallel forms: a mailbox, square sets per colour and per piece, the general
 * squares, a Zobrist key and a piece-square score. Refresh derives all of them from board_ and
 * side_, while DoMove and UndoMove adjust them step by step, so both routes must give equal
 * results; IsOk compares them. SetFen checks text and piece counts, and Validate then judges
 * palaces and check. IsLegal plays a move on part of this data and asks IsAttacked about the own
 * general. After Put, the derived data is stale until Refresh or SetSideToMove runs.
 */
#include "analysis/Position.h"

#include <cstdlib>
#include <cstring>

#include "analysis/Evaluate.h"
#include "analysis/Tables.h"

namespace vexaquz::analysis {

namespace {

// Indexed by PieceType in the same order as KIND_NAME; entry 0 belongs to the empty type.
constexpr int MAX_OF_KIND[PIECE_TYPE_NB] = {0, 1, 2, 2, 2, 2, 2, 5};
constexpr const char* KIND_NAME[PIECE_TYPE_NB] = {"",      "general", "advisor", "elephant",
                                                  "horse", "chariot", "cannon",  "soldier"};

// Expects lower case, so SetFen folds Red's capitals first. Elephant and horse each have two
// accepted letters; an unknown character gives NO_PIECE_TYPE, which SetFen reports.
PieceType TypeFromLetter(char lower) {
    switch (lower) {
        case 'k':
            return KING;
        case 'a':
            return ADVISOR;
        case 'b':
        case 'e':
            return BISHOP;
        case 'n':
        case 'h':
            return KNIGHT;
        case 'r':
            return ROOK;
        case 'c':
            return CANNON;
        case 'p':
            return PAWN;
        default:
            return NO_PIECE_TYPE;
    }
}

// LETTERS is indexed by PieceType and must follow the enum's order: index 5, the chariot, gives
// 'r', or 'R' for Red. A FEN read with 'e' or 'h' is therefore written back with 'b' or 'n'.
char LetterOf(Piece p) {
    static const char LETTERS[] = " kabnrcp";
    const char c = LETTERS[TypeOf(p)];
    return ColorOf(p) == RED ? char(c - 'a' + 'A') : c;
}

}  // namespace

Position::Position() {
    Clear();
}

void Position::Clear() {
    std::memset(board_, 0, sizeof(board_));
    side_ = RED;
    Refresh();
}

void Position::Put(int sq, Piece p) {
    board_[sq] = p;
}

// The full Refresh, rather than a toggle of the side key, also brings in earlier Put calls, so
// board editing can end with this call alone.
void Position::SetSideToMove(Color c) {
    side_ = c;
    Refresh();
}

void Position::Refresh() {
    const Tables& t = GetTables();
    // A colour without a general keeps SQ_NONE, which Validate and IsOk test for.
    kingSq_[RED] = kingSq_[BLACK] = SQ_NONE;
    // Only Black to move adds the side term, which lets DoMove switch sides with a single XOR.
    key_ = side_ == BLACK ? t.zobristSide : 0;
    psq_ = 0;
    occupied_[RED] = occupied_[BLACK] = 0;
    for (SquareSet& b : byPiece_)
        b = 0;
    for (int sq = 0; sq < SQUARE_NB; ++sq) {
        const Piece p = board_[sq];
        if (p == NO_PIECE) continue;
        occupied_[ColorOf(p)] |= SquareBit(sq);
        byPiece_[p] |= SquareBit(sq);
        key_ ^= t.zobrist[p][sq];
        psq_ += PieceSquareValue(p, sq);
        if (TypeOf(p) == KING) kingSq_[ColorOf(p)] = sq;
    }
}

int Position::PieceCount() const {
    int n = 0;
    for (Piece p : board_)
        n += p != NO_PIECE;
    return n;
}

bool Position::SetFen(std::string_view fen, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    std::size_t i = 0;
    while (i < fen.size() && fen[i] == ' ')
        ++i;
    Piece board[SQUARE_NB] = {};
    int count[COLOR_NB][PIECE_TYPE_NB] = {};
    int rank = 9, file = 0;
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char c = fen[i];
        if (c == '/') {
            // Digits and pieces of a rank must add up to exactly 9, as in "4k4": 4 + 1 + 4. The
            // last rank has no slash after it and is checked behind the loop.
            if (file != FILE_NB) return fail("FEN rank " + std::to_string(rank) + " does not have 9 points");
            if (--rank < 0) return fail("FEN has more than 10 ranks");
            file = 0;
        } else if (c >= '1' && c <= '9') {
            file += c - '0';
            if (file > FILE_NB) return fail("FEN rank " + std::to_string(rank) + " has more than 9 points");
        } else {
            const bool red = c >= 'A' && c <= 'Z';
            const PieceType type = TypeFromLetter(red ? char(c - 'A' + 'a') : c);
            if (type == NO_PIECE_TYPE)
                return fail(std::string("FEN has an unknown piece letter '") + c + "'");
            if (file >= FILE_NB) return fail("FEN rank " + std::to_string(rank) + " has more than 9 points");
            const Color color = red ? RED : BLACK;
            // The count is raised before the comparison, so a second red general gives 2 > 1 and
            // fails.
            if (++count[color][type] > MAX_OF_KIND[type])
                return fail(std::string("FEN has too many ") + (red ? "red " : "black ") + KIND_NAME[type] +
                            "s");
            board[MakeSquare(file++, rank)] = MakePiece(color, type);
        }
    }
    if (rank != 0 || file != FILE_NB) return fail("FEN placement must have 10 ranks of 9 points");
    while (i < fen.size() && fen[i] == ' ')
        ++i;
    if (i >= fen.size()) return fail("FEN lacks the side to move (w or b)");
    const char sideChar = fen[i];
    // 'r' is taken as Red too. The letter must stand alone: "w - - 0 1" passes, "wb" does not.
    if ((sideChar != 'w' && sideChar != 'b' && sideChar != 'r') || (i + 1 < fen.size() && fen[i + 1] != ' '))
        return fail("FEN side to move must be w or b");
    if (count[RED][KING] == 0) return fail("FEN lacks the red general");
    if (count[BLACK][KING] == 0) return fail("FEN lacks the black general");

    // First write to the members; each failing return lies above, which is what keeps the old
    // position intact on error.
    std::memcpy(board_, board, sizeof(board_));
    side_ = sideChar == 'b' ? BLACK : RED;
    Refresh();
    return true;
}

std::string Position::Validate() const {
    for (Color c : {RED, BLACK}) {
        const char* name = c == RED ? "red" : "black";
        if (kingSq_[c] == SQ_NONE) return std::string("the ") + name + " general is missing";
        if (!InPalace(kingSq_[c], c)) return std::string("the ") + name + " general is outside its palace";
    }
    // Comes after the general checks because IsAttacked needs a real square. The side to move may
    // be in check; the other side may not, since its general could be taken at once.
    if (IsAttacked(kingSq_[~side_], side_))
        return std::string("the side not to move (") + (side_ == RED ? "black" : "red") + ") is in check";
    return {};
}

std::string Position::Fen() const {
    std::string out;
    for (int rank = 9; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < FILE_NB; ++file) {
            const Piece p = board_[MakeSquare(file, rank)];
            if (p == NO_PIECE) {
                ++empty;
                continue;
            }
            // A run of empty points is written when a piece or the rank's end closes it: the
            // cannon rank gives "1c5c1".
            if (empty) out += char('0' + empty);
            empty = 0;
            out += LetterOf(p);
        }
        if (empty) out += char('0' + empty);
        if (rank) out += '/';
    }
    out += side_ == RED ? " w" : " b";
    return out;
}

// The move must be pseudo-legal for side_; nothing is checked here. Only the key and the captured
// piece are saved, because UndoMove can reverse the rest from the move itself.
void Position::DoMove(Move m, StateInfo& st) {
    const Tables& t = GetTables();
    const int from = FromSq(m), to = ToSq(m);
    const Piece p = board_[from], captured = board_[to];
    st.key = key_;
    st.captured = captured;
    key_ ^= t.zobrist[p][from] ^ t.zobrist[p][to] ^ t.zobristSide;
    psq_ += PieceSquareValue(p, to) - PieceSquareValue(p, from);
    // The mover's sets have `from` set and `to` clear, so one XOR with both bits moves the piece.
    occupied_[side_] ^= SquareBit(from) | SquareBit(to);
    byPiece_[p] ^= SquareBit(from) | SquareBit(to);
    if (captured) {
        key_ ^= t.zobrist[captured][to];
        psq_ -= PieceSquareValue(captured, to);
        occupied_[~side_] ^= SquareBit(to);
        byPiece_[captured] ^= SquareBit(to);
    }
    board_[to] = p;
    board_[from] = NO_PIECE;
    if (TypeOf(p) == KING) kingSq_[side_] = to;
    side_ = ~side_;
}

// Moves must be undone in reverse order. The side is switched back first because the sets and the
// general square are indexed by the mover's colour.
void Position::UndoMove(Move m, const StateInfo& st) {
    const int from = FromSq(m), to = ToSq(m);
    const Piece p = board_[to];
    side_ = ~side_;
    board_[from] = p;
    board_[to] = st.captured;
    if (TypeOf(p) == KING) kingSq_[side_] = from;
    psq_ += PieceSquareValue(p, from) - PieceSquareValue(p, to);
    occupied_[side_] ^= SquareBit(from) | SquareBit(to);
    byPiece_[p] ^= SquareBit(from) | SquareBit(to);
    if (st.captured) {
        psq_ += PieceSquareValue(st.captured, to);
        occupied_[~side_] ^= SquareBit(to);
        byPiece_[st.captured] ^= SquareBit(to);
    }
    key_ = st.key;
}

// Both steps are their own inverse, so a second call restores the position.
void Position::DoNullMove() {
    side_ = ~side_;
    key_ ^= GetTables().zobristSide;
}

// Looks outwards from `sq` and reads only board_ and byPiece_; IsLegal depends on that. Advisors
// and elephants are left out, as they can never reach the enemy general.
bool Position::IsAttacked(int sq, Color by) const {
    const Tables& t = GetTables();
    const Piece rook = MakePiece(by, ROOK), cannon = MakePiece(by, CANNON), king = MakePiece(by, KING);
    const SquareSet sliders = byPiece_[rook] | byPiece_[cannon] | byPiece_[king];
    for (int d = 0; d < 4; ++d) {
        if (!(t.rayMask[sq][d] & sliders)) continue;  // nothing on this line can attack
        const std::int8_t* ray = t.ray[sq][d];
        const int len = t.rayLen[sq][d];
        int i = 0;
        while (i < len && board_[ray[i]] == NO_PIECE)
            ++i;
        if (i == len) continue;
        const Piece first = board_[ray[i]];
        if (first == rook || first == king) return true;  // a general on the open file "flies"
        // The first piece, of either colour, is the screen. The next piece decides: a cannon
        // attacks over it, anything else shuts the line.
        for (++i; i < len; ++i) {
            const Piece second = board_[ray[i]];
            if (second == NO_PIECE) continue;
            if (second == cannon) return true;
            break;
        }
    }
    const Piece knight = MakePiece(by, KNIGHT);
    if (t.knightAttackerMask[sq] & byPiece_[knight]) {
        for (int i = 0; i < t.knightAttackerCount[sq]; ++i) {
            // Each origin square has its own leg point, so one blocked horse does not rule out
            // another.
            const StepWithBlock& s = t.knightAttacker[sq][i];
            if (board_[s.to] == knight && board_[s.block] == NO_PIECE) return true;
        }
    }
    return (t.pawnAttackerMask[by][sq] & byPiece_[MakePiece(by, PAWN)]) != 0;
}

bool Position::IsLegal(Move m, bool inCheck) {
    const int from = FromSq(m), to = ToSq(m);
    const int ksq = kingSq_[side_];
    // In check a move must also answer the check, and a general's own move changes the square to
    // test, so both skip the shortcut.
    if (!inCheck && from != ksq) {
        // Out of check, only a move that opens or fills a line through the general, or frees a
        // horse leg next to it, can expose it; every other move is legal as it stands.
        const Tables& t = GetTables();
        if (!((t.exposeFrom[ksq] >> from) & 1) && !((t.exposeTo[ksq] >> to) & 1)) return true;
    }
    // Try the move on the board and the piece sets; keys and scores are not needed for the test.
    const Piece p = board_[from], captured = board_[to];
    const SquareSet moveBits = SquareBit(from) | SquareBit(to);
    board_[to] = p;
    board_[from] = NO_PIECE;
    byPiece_[p] ^= moveBits;
    // Soldiers are tested by their set alone, so a captured one left in it would still count as an
    // attacker.
    if (captured) byPiece_[captured] ^= SquareBit(to);
    // kingSq_ is not updated in this trial, so a moving general is tested on its destination.
    const bool safe = !IsAttacked(from == ksq ? to : ksq, ~side_);
    if (captured) byPiece_[captured] ^= SquareBit(to);
    byPiece_[p] ^= moveBits;
    board_[from] = p;
    board_[to] = captured;
    return safe;
}

bool Position::IsOk() const {
    Position copy = *this;
    copy.Refresh();
    if (copy.key_ != key_ || copy.psq_ != psq_) return false;
    if (copy.occupied_[RED] != occupied_[RED] || copy.occupied_[BLACK] != occupied_[BLACK]) return false;
    for (int p = 0; p < PIECE_NB; ++p)
        if (copy.byPiece_[p] != byPiece_[p]) return false;
    for (Color c : {RED, BLACK}) {
        // The SQ_NONE test must come before the next line uses the square as a board index.
        if (copy.kingSq_[c] != kingSq_[c] || kingSq_[c] == SQ_NONE) return false;
        if (board_[kingSq_[c]] != MakePiece(c, KING)) return false;
    }
    return true;
}

}  // namespace vexaquz::analysis
