/*
 * Proves or refutes forced wins by depth-limited AND/OR recursion: AttackerWins needs one move
 * that works, DefenderLoses needs every reply to fail, and n drops by one with each attacker move.
 * The public calls copy the position into pos_, reset the budget state through Begin, and let the
 * two functions play and take back moves on that one board. Facts go into a hash table that
 * outlives the call, so a later n or question starts from them. Once aborted_ is set, each level
 * returns false and stores nothing, so a false counts as a refutation only after aborted_ has been
 * checked.
 */
#include "analysis/MateSolver.h"

#include <algorithm>

#include "analysis/MoveGen.h"

namespace vexaquz::analysis {

namespace {

// XORed into the key so that a refutation found among checks alone is not read back by the
// full-width search, where a quiet move may still win.
constexpr std::uint64_t CHECKS_ONLY_KEY = 0x2F6B3C8D1E4A5970ull;
// "Side to move wins" and "side to move loses" are different facts about one position.
constexpr std::uint64_t DEFENDER_KEY = 0x7A1D94E3B25C06F1ull;

// Moves with checks first, then captures, then the rest; `preferred` (a cached answer) first of all.
int OrderAttackerMoves(Position& pos, MoveList& list, Move preferred, bool checksOnly, Move* out) {
    Move checks[MAX_MOVES], captures[MAX_MOVES], quiets[MAX_MOVES];
    int nc = 0, ncap = 0, nq = 0, n = 0;
    StateInfo st;
    for (Move m : list) {
        // Read before DoMove, because afterwards the target square holds the moving piece.
        const bool capture = pos.PieceOn(ToSq(m)) != NO_PIECE;
        pos.DoMove(m, st);
        const bool check = pos.InCheck();
        pos.UndoMove(m, st);
        // Nothing else is written to `out` inside this loop, so the cached move lands at index 0.
        if (m == preferred && (check || !checksOnly))
            out[n++] = m;
        else if (check)
            checks[nc++] = m;
        else if (checksOnly)
            continue;
        else if (capture)
            captures[ncap++] = m;
        else
            quiets[nq++] = m;
    }
    for (int i = 0; i < nc; ++i)
        out[n++] = checks[i];
    for (int i = 0; i < ncap; ++i)
        out[n++] = captures[i];
    for (int i = 0; i < nq; ++i)
        out[n++] = quiets[i];
    return n;
}

}  // namespace

MateSolver::MateSolver(int tableBits) {
    tableBits = std::clamp(tableBits, 10, 26);
    table_.resize(std::size_t(1) << tableBits);
    mask_ = table_.size() - 1;
}

MateSolver::Entry* MateSolver::Find(std::uint64_t key) {
    // Clearing the low bit gives the even slot of a pair: a masked key of 7 looks at slots 6 and
    // 7.
    Entry* bucket = &table_[key & mask_ & ~std::uint64_t(1)];
    if (bucket[0].key == key) return &bucket[0];
    if (bucket[1].key == key) return &bucket[1];
    return nullptr;
}

MateSolver::Entry& MateSolver::Store(std::uint64_t key) {
    if (Entry* e = Find(key)) return *e;
    // Of the two slots, the one whose facts cover fewer moves goes: a deep fact saved the most
    // work and is the costliest to find again.
    Entry* bucket = &table_[key & mask_ & ~std::uint64_t(1)];
    auto reach = [](const Entry& e) { return std::max<int>(e.maxFalse, e.minTrue == 127 ? -1 : e.minTrue); };
    // An entry without facts has reach -1, and a tie gives up slot 0. With maxFalse 2 and minTrue
    // 5 against maxFalse 3 alone, the reaches are 5 and 3, so the second is overwritten.
    Entry& victim = reach(bucket[0]) <= reach(bucket[1]) ? bucket[0] : bucket[1];
    victim = Entry{key};
    return victim;
}

std::uint64_t MateSolver::ModeKey() const {
    return options_.checksOnly ? CHECKS_ONLY_KEY : 0;
}

void MateSolver::Begin(const Options& options) {
    // Cached facts hold for any budget, so the table is kept between calls of the same mode.
    options_ = options;
    nodes_ = 0;
    aborted_ = false;
}

bool MateSolver::AttackerWins(int n) {
    if (aborted_) return false;
    if (options_.nodeBudget && ++nodes_ > options_.nodeBudget) {
        aborted_ = true;
        return false;
    }
    const std::uint64_t key = pos_.Key() ^ ModeKey();
    Move preferred = MOVE_NONE;
    if (const Entry* e = Find(key)) {
        // A win within fewer moves is also a win within n, and a refutation for more moves covers
        // n too. With minTrue 5 and maxFalse 2, n = 6 is true, n = 2 is false, and n = 3 is
        // searched with the cached move first.
        if (e->minTrue <= n) return true;
        if (e->maxFalse >= n) return false;
        preferred = e->move;
    }
    MoveList legal;
    GenerateLegal(pos_, GenType::ALL, legal);
    Move ordered[MAX_MOVES];
    const int count = OrderAttackerMoves(pos_, legal, preferred, options_.checksOnly, ordered);
    bool win = false;
    Move winning = MOVE_NONE;
    StateInfo st;
    for (int i = 0; i < count && !win && !aborted_; ++i) {
        pos_.DoMove(ordered[i], st);
        // The recursion ends only at n == 1, so n must start at 1 or more.
        win = n == 1 ? !HasLegalMove(pos_) : DefenderLoses(n - 1);
        pos_.UndoMove(ordered[i], st);
        if (win) winning = ordered[i];
    }
    if (aborted_) return false;
    // Looked up afresh, since the recursion may have overwritten the slot found above.
    Entry& e = Store(key);
    if (win) {
        e.minTrue = std::int8_t(std::min<int>(e.minTrue, n));
        e.move = winning;
    } else {
        e.maxFalse = std::int8_t(std::max<int>(e.maxFalse, n));
    }
    return win;
}

bool MateSolver::DefenderLoses(int n) {
    if (aborted_) return false;
    if (options_.nodeBudget && ++nodes_ > options_.nodeBudget) {
        aborted_ = true;
        return false;
    }
    const std::uint64_t key = pos_.Key() ^ ModeKey() ^ DEFENDER_KEY;
    Move refutation = MOVE_NONE;
    if (const Entry* e = Find(key)) {
        if (e->minTrue <= n) return true;
        if (e->maxFalse >= n) return false;
        refutation = e->move;
    }
    MoveList legal;
    GenerateLegal(pos_, GenType::ALL, legal);
    // Try the last known refutation first, then captures: they most often escape.
    std::stable_partition(legal.moves, legal.moves + legal.size, [&](Move m) { return m == refutation; });
    // Starts behind the refutation when it is present, so that a quiet one keeps first place.
    std::stable_partition(legal.moves + (legal.size && legal.moves[0] == refutation ? 1 : 0),
                          legal.moves + legal.size,
                          [&](Move m) { return pos_.PieceOn(ToSq(m)) != NO_PIECE; });
    // With no legal move the loop is skipped and the loss stands.
    bool loses = true;
    Move escape = MOVE_NONE;
    StateInfo st;
    for (Move m : legal) {
        pos_.DoMove(m, st);
        // A defender reply uses up no attacker move, so n is passed on unchanged.
        const bool mated = AttackerWins(n);
        pos_.UndoMove(m, st);
        if (aborted_) return false;
        if (!mated) {
            loses = false;
            escape = m;
            break;
        }
    }
    Entry& e = Store(key);
    if (loses) {
        e.minTrue = std::int8_t(std::min<int>(e.minTrue, n));
    } else {
        e.maxFalse = std::int8_t(std::max<int>(e.maxFalse, n));
        e.move = escape;
    }
    return loses;
}

int MateSolver::ShortestMate(const Position& pos, int maxMoves, const Options& options) {
    Begin(options);
    pos_ = pos;
    // Rising n makes the first proof the shortest mate.
    for (int n = 1; n <= maxMoves; ++n) {
        const bool win = AttackerWins(n);
        if (aborted_) return UNKNOWN;
        if (win) return n;
    }
    return 0;
}

int MateSolver::LosesWithin(const Position& pos, int n, const Options& options) {
    Begin(options);
    pos_ = pos;
    const bool loses = DefenderLoses(n);
    return aborted_ ? UNKNOWN : loses ? 1 : 0;
}

std::vector<Move> MateSolver::MatingMoves(const Position& pos, int n, const Options& options) {
    Begin(options);
    pos_ = pos;
    std::vector<Move> result;
    MoveList legal;
    GenerateLegal(pos_, GenType::ALL, legal);
    StateInfo st;
    for (Move m : legal) {
        pos_.DoMove(m, st);
        const bool check = pos_.InCheck();
        const bool win =
            (options.checksOnly && !check) ? false : (n == 1 ? !HasLegalMove(pos_) : DefenderLoses(n - 1));
        pos_.UndoMove(m, st);
        // A partial list is dropped, so an empty result can also mean that the budget ran out.
        if (aborted_) return {};
        if (win) result.push_back(m);
    }
    return result;
}

}  // namespace vexaquz::analysis
