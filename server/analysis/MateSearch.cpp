#include "analysis/MateSearch.h"

#include <algorithm>

#include "analysis/Evaluate.h"

namespace vexaquz::analysis {

namespace {

constexpr int MAX_QUIET = 4;
// The quiet-move count that stands for "every move, no threat test": an exhaustive proof.
constexpr int EXHAUSTIVE = MAX_QUIET;
// "Mates within n with q quiet moves" and "loses within n" are separate facts of one position.
constexpr std::uint64_t QUIET_KEY[MAX_QUIET + 1] = {0, 0x51C3A7E92D4B806Full, 0x9E2F64B1C87D3A05ull,
                                                    0xA4E07C3D95B2618Full, 0x3B8D0F5A6E1C7294ull};
constexpr std::uint64_t DEFENDER_KEY = 0xC64E1B7A93F2085Dull;
constexpr std::uint64_t FREE_CAPTURES_KEY = 0x17D5A3C9E04B6F82ull;
constexpr std::int8_t NONE_TRUE = 127;
constexpr std::int8_t NONE_FALSE = -1;

struct Candidate {
    Move move;
    int order;  // lower first
};

void SortCandidates(Candidate* list, int count, Move preferred) {
    for (int i = 0; i < count; ++i)
        if (list[i].move == preferred) list[i].order = -1000000;
    std::stable_sort(list, list + count,
                     [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
}

// The last move of a mate is a check (or takes the last replies away) and spends no quiet move,
// so a line of n moves spends at most n - 1: more allowed is the same search, and sharing its
// key lets the table answer for it.
int Spendable(int n, int quiet) {
    return quiet == EXHAUSTIVE ? quiet : std::min(quiet, std::max(0, n - 1));
}

int CaptureValue(const Position& pos, Move m) {
    const Piece victim = pos.PieceOn(ToSq(m));
    return victim == NO_PIECE ? 0 : PieceValue(TypeOf(victim));
}

}  // namespace

MateSearch::MateSearch(std::size_t megabytes)
    : table_(std::max<std::size_t>(1, megabytes) * 1024 * 1024 / sizeof(Entry)) {}

void MateSearch::Begin(const Position& pos, const MateLimits& limits) {
    pos_ = pos;
    limits_ = limits;
    limits_.quietMoves = std::clamp(limits_.quietMoves, 0, MAX_QUIET - 1);
    limits_.exhaustiveUpTo = std::clamp(limits_.exhaustiveUpTo, 0, limits_.maxMoves);
    limits_.maxMoves = std::clamp(limits_.maxMoves, 1, MAX_PLY / 2 - 1);
    nodes_ = 0;
    freeCaptures_ = false;
    std::fill(std::begin(escapes_), std::end(escapes_), MOVE_NONE);
    aborted_ = false;
    stop_.store(false, std::memory_order_relaxed);
    // Each query starts from an empty table, so answers do not depend on earlier queries.
    if (++generation_ == 0) {
        table_.Reset();
        generation_ = 1;
    }
}

bool MateSearch::Aborted() {
    if (aborted_) return true;
    ++nodes_;
    if (stop_.load(std::memory_order_relaxed) || (limits_.nodeBudget && nodes_ > limits_.nodeBudget) ||
        ((nodes_ & 1023) == 0 && std::chrono::steady_clock::now() >= limits_.deadline))
        aborted_ = true;
    return aborted_;
}

MateSearch::Entry* MateSearch::Lookup(std::uint64_t key) {
    Entry& e = table_.At(key);
    return e.key == key && e.generation == generation_ ? &e : nullptr;
}

void MateSearch::Record(std::uint64_t key, int n, bool holds, Move move) {
    Entry& e = table_.At(key);
    if (e.key != key || e.generation != generation_)
        e = Entry{key, MOVE_NONE, NONE_TRUE, NONE_FALSE, generation_};
    if (holds) {
        if (n <= e.minTrue) {
            e.minTrue = std::int8_t(n);
            if (move != MOVE_NONE) e.move = move;
        }
    } else {
        e.maxFalse = std::int8_t(std::max<int>(e.maxFalse, n));
        if (move != MOVE_NONE && e.minTrue == NONE_TRUE) e.move = move;
    }
}

bool MateSearch::AttackerWins(int n, int quiet) {
    if (Aborted()) return false;
    quiet = Spendable(n, quiet);
    const std::uint64_t key = pos_.Key() ^ ModeKey(quiet);
    Move preferred = MOVE_NONE;
    if (const Entry* e = Lookup(key)) {
        if (e->minTrue <= n) return true;
        if (e->maxFalse >= n) return false;
        preferred = e->move;
    }
    // A mate found with fewer quiet moves holds with more.
    for (int q = 0; q < quiet; ++q)
        if (const Entry* e = Lookup(pos_.Key() ^ ModeKey(q)); e && e->minTrue <= n) return true;

    MoveList legal;
    GenerateLegal(pos_, GenType::ALL, legal);
    StateInfo st;
    if (n == 1) {
        // The last move: anything that leaves no reply. Checkmates first, then quiet moves that
        // take the last moves away (a player reads a hint that checks more easily); one pass
        // over the moves finds both.
        Move winning = MOVE_NONE, stalemating = MOVE_NONE;
        for (Move m : legal) {
            pos_.DoMove(m, st);
            const bool check = pos_.InCheck();
            const bool last = (check || stalemating == MOVE_NONE) && !HasLegalMove(pos_);
            pos_.UndoMove(m, st);
            if (last && check) {
                winning = m;
                break;
            }
            if (last) stalemating = m;
        }
        if (winning == MOVE_NONE) winning = stalemating;
        Record(key, 1, winning != MOVE_NONE, winning);
        return winning != MOVE_NONE;
    }

    // Checks first, fewest replies first: the defender's choice is narrowest there.
    Candidate checks[MAX_MOVES], quiets[MAX_MOVES];
    int nc = 0, nq = 0;
    // Out of a check the few evasions are forced, so they spend no quiet move and need no threat.
    const bool evading = pos_.InCheck();
    for (Move m : legal) {
        const int captured = CaptureValue(pos_, m);
        pos_.DoMove(m, st);
        if (pos_.InCheck()) {
            MoveList replies;
            GenerateLegal(pos_, GenType::ALL, replies, true);
            pos_.UndoMove(m, st);
            if (replies.size == 0) {
                Record(key, 1, true, m);
                return true;
            }
            checks[nc++] = {m, replies.size * 4096 - captured};
        } else {
            pos_.UndoMove(m, st);
            if (quiet > 0 || evading || (freeCaptures_ && captured > 0)) quiets[nq++] = {m, -captured};
        }
    }
    SortCandidates(checks, nc, preferred);
    Move winning = MOVE_NONE;
    for (int i = 0; i < nc && winning == MOVE_NONE; ++i) {
        pos_.DoMove(checks[i].move, st);
        const bool win = DefenderLoses(n - 1, quiet);
        pos_.UndoMove(checks[i].move, st);
        if (aborted_) return false;
        if (win) winning = checks[i].move;
    }
    if (winning == MOVE_NONE && nq > 0) {
        SortCandidates(quiets, nq, preferred);
        for (int i = 0; i < nq && winning == MOVE_NONE; ++i) {
            const Move m = quiets[i].move;
            pos_.DoMove(m, st);
            bool win;
            if (evading || quiet == EXHAUSTIVE) {
                win = DefenderLoses(n - 1, quiet);
            } else {
                // Only a quiet move that threatens mate can mate: let the defender pass and see
                // whether the attacker then mates by checks within the moves left. (Not so in a
                // zugzwang, where passing would save the defender; the exhaustive proof of
                // short mates finds those.)
                // The threat is searched by checks alone (captures not free), so the checks-only
                // facts found before serve it.
                pos_.DoNullMove();
                const bool freeCaptures = freeCaptures_;
                freeCaptures_ = false;
                const bool threat = AttackerWins(n - 1, 0);
                freeCaptures_ = freeCaptures;
                pos_.UndoNullMove();
                const bool free = freeCaptures_ && st.captured != NO_PIECE;
                win = threat && !aborted_ && DefenderLoses(n - 1, free ? quiet : quiet - 1);
            }
            pos_.UndoMove(m, st);
            if (aborted_) return false;
            if (win) winning = m;
        }
    }
    Record(key, n, winning != MOVE_NONE, winning);
    return winning != MOVE_NONE;
}

bool MateSearch::DefenderLoses(int n, int quiet) {
    if (Aborted()) return false;
    quiet = Spendable(n, quiet);
    const std::uint64_t key = pos_.Key() ^ ModeKey(quiet) ^ DEFENDER_KEY;
    Move refutation = MOVE_NONE;
    if (const Entry* e = Lookup(key)) {
        if (e->minTrue <= n) return true;
        if (e->maxFalse >= n) return false;
        refutation = e->move;
    }
    for (int q = 0; q < quiet; ++q)
        if (const Entry* e = Lookup(pos_.Key() ^ ModeKey(q) ^ DEFENDER_KEY); e && e->minTrue <= n)
            return true;

    MoveList legal;
    GenerateLegal(pos_, GenType::ALL, legal);
    // The last refutation first, then the latest escape with as many moves left (an escape
    // elsewhere in the tree often works here too), then captures of attacking pieces, biggest first.
    Candidate replies[MAX_MOVES];
    const Move killer = escapes_[n];
    for (int i = 0; i < legal.size; ++i) {
        const Move m = legal.moves[i];
        replies[i] = {m, m == killer ? -100000 : -CaptureValue(pos_, m)};
    }
    SortCandidates(replies, legal.size, refutation);
    Move escape = MOVE_NONE;
    StateInfo st;
    for (int i = 0; i < legal.size && escape == MOVE_NONE; ++i) {
        pos_.DoMove(replies[i].move, st);
        const bool mated = AttackerWins(n, quiet);
        pos_.UndoMove(replies[i].move, st);
        if (aborted_) return false;
        if (!mated) escape = replies[i].move;
    }
    if (escape != MOVE_NONE) escapes_[n] = escape;
    Record(key, n, escape == MOVE_NONE, escape);
    return escape == MOVE_NONE;
}

std::uint64_t MateSearch::ModeKey(int quiet) const {
    return QUIET_KEY[quiet] ^ (freeCaptures_ ? FREE_CAPTURES_KEY : 0);
}

Move MateSearch::RootMove(int n, int quiet) {
    MoveList legal;
    GenerateLegal(pos_, GenType::ALL, legal);
    StateInfo st;
    for (Move m : legal) {
        pos_.DoMove(m, st);
        const bool win = n == 1 ? !HasLegalMove(pos_) : DefenderLoses(n - 1, quiet);
        pos_.UndoMove(m, st);
        if (win) return m;
    }
    return MOVE_NONE;
}

Move MateSearch::LongestReply(int n, int quiet) {
    MoveList legal;
    GenerateLegal(pos_, GenType::ALL, legal);
    if (legal.size == 0) return MOVE_NONE;
    if (n <= 1) return legal.moves[0];
    StateInfo st;
    for (Move m : legal) {
        pos_.DoMove(m, st);
        const bool fast = AttackerWins(n - 1, quiet);
        pos_.UndoMove(m, st);
        if (aborted_) return MOVE_NONE;
        if (!fast) return m;
    }
    return MOVE_NONE;
}

bool MateSearch::Mates(const Position& pos, int n, int quiet) {
    MateLimits limits;
    limits.quietMoves = quiet;
    Begin(pos, limits);
    return n >= 1 && AttackerWins(n, limits_.quietMoves);
}

bool MateSearch::Loses(const Position& pos, int n, int quiet) {
    MateLimits limits;
    limits.quietMoves = quiet;
    Begin(pos, limits);
    if (!HasLegalMove(pos_)) return true;
    return n >= 1 && DefenderLoses(n, limits_.quietMoves);
}

MateOutcome MateSearch::FindMate(const Position& pos, const MateLimits& limits) {
    Begin(pos, limits);
    MateOutcome out;
    // Checks only first: quick, and its length bounds the searches with quiet moves.
    int found = 0, quietUsed = 0;
    bool capturesUsed = false;
    for (int n = 1; n <= limits_.maxMoves && !found; ++n)
        if (AttackerWins(n, 0)) found = n;
    auto faster = [&](int quiet, int upTo) {
        freeCaptures_ = quiet != EXHAUSTIVE;
        // Most often there is no faster mate: one search at upTo shows it, without the
        // iterations below it. When there is one, deepen from 1 to find its length.
        if (found && upTo > 1 && !AttackerWins(upTo, quiet)) return;
        for (int n = 1; n <= upTo && !aborted_; ++n)
            if (AttackerWins(n, quiet)) {
                found = n;
                quietUsed = quiet;
                capturesUsed = freeCaptures_;
                return;
            }
    };
    if (found != 1 && !aborted_ && limits_.quietMoves > 0) {
        const int upTo = found ? found - 1 : std::min(limits_.maxMoves, limits_.maxQuietMate);
        if (upTo > limits_.exhaustiveUpTo) faster(limits_.quietMoves, upTo);
    }
    // Short enough for every move: then the mate found is the fastest there is.
    bool exact = found == 1;
    if (!exact && !aborted_) {
        const int upTo = found ? found - 1 : limits_.exhaustiveUpTo;
        if (upTo <= limits_.exhaustiveUpTo) {
            faster(EXHAUSTIVE, upTo);
            exact = !aborted_;
        }
    }
    out.fastest = exact && found > 0;
    out.complete = !aborted_;
    out.nodes = nodes_;
    if (!found) return out;
    freeCaptures_ = capturesUsed;
    // The proven move of the fastest mate (a line with fewer quiet moves may hold it).
    for (int q = 0; q <= quietUsed && out.move == MOVE_NONE; ++q)
        if (const Entry* e = Lookup(pos_.Key() ^ ModeKey(q)); e && e->minTrue <= found) out.move = e->move;
    if (out.move == MOVE_NONE) out.move = RootMove(found, quietUsed);  // the entry was overwritten
    if (out.move == MOVE_NONE) {
        out.complete = out.fastest = false;
        return out;
    }
    out.moves = found;
    const bool wasAborted = aborted_;
    StateInfo st;
    pos_.DoMove(out.move, st);
    out.ponder = LongestReply(found - 1, quietUsed);
    pos_.UndoMove(out.move, st);
    aborted_ = wasAborted;
    out.nodes = nodes_;
    return out;
}

MateOutcome MateSearch::FindDefence(const Position& pos, const MateLimits& limits) {
    Begin(pos, limits);
    MateOutcome out;
    MoveList legal;
    GenerateLegal(pos_, GenType::ALL, legal);
    if (legal.size == 0) return out;
    int lost = 0, quietUsed = 0;
    bool capturesUsed = false;
    for (int n = 1; n <= limits_.maxMoves && !lost; ++n)
        if (DefenderLoses(n, 0)) lost = n;
    // The finer facts (quiet moves, then every move) replace the coarser once a search ran to
    // its end: a defence that the coarse search holds long may fall sooner to a quiet move.
    auto sooner = [&](int quiet, int upTo) {
        freeCaptures_ = quiet != EXHAUSTIVE;
        if (lost && upTo > 1) {  // as in FindMate: most often no defence falls sooner
            const bool loses = DefenderLoses(upTo, quiet);
            if (aborted_) return;
            if (!loses) {
                quietUsed = quiet;
                capturesUsed = freeCaptures_;
                return;
            }
        }
        for (int n = 1; n <= upTo; ++n) {
            const bool loses = DefenderLoses(n, quiet);
            if (aborted_) return;
            if (loses) {
                lost = n;
                break;
            }
        }
        quietUsed = quiet;
        capturesUsed = freeCaptures_;
    };
    if (lost != 1 && !aborted_ && limits_.quietMoves > 0) {
        const int upTo = lost ? lost - 1 : std::min(limits_.maxMoves, limits_.maxQuietMate);
        if (upTo > limits_.exhaustiveUpTo) sooner(limits_.quietMoves, upTo);
    }
    if (lost != 1 && !aborted_) {
        const int upTo = lost ? lost - 1 : limits_.exhaustiveUpTo;
        if (upTo <= limits_.exhaustiveUpTo) sooner(EXHAUSTIVE, upTo);
    }
    out.fastest = quietUsed == EXHAUSTIVE || lost == 1;
    out.complete = !aborted_;
    freeCaptures_ = capturesUsed;
    if (!lost) {
        out.nodes = nodes_;
        return out;
    }
    // Longest defences: after them the attacker does not mate within lost - 1. The search above
    // left one as the escape from lost - 1; look for a capture of a bigger attacking piece, so
    // the defender keeps the most material.
    Move best = MOVE_NONE;
    int bestValue = -1;
    if (lost > 1)
        if (const Entry* e = Lookup(pos_.Key() ^ ModeKey(quietUsed) ^ DEFENDER_KEY);
            e && e->maxFalse >= lost - 1 && e->move != MOVE_NONE) {
            best = e->move;
            bestValue = CaptureValue(pos_, best);
        }
    aborted_ = false;
    StateInfo st;
    for (Move m : legal) {
        const int value = CaptureValue(pos_, m);
        if (value <= bestValue) continue;
        pos_.DoMove(m, st);
        const bool longest = lost == 1 || !AttackerWins(lost - 1, quietUsed);
        pos_.UndoMove(m, st);
        if (aborted_) break;
        if (longest) {
            best = m;
            bestValue = value;
        }
    }
    if (best == MOVE_NONE) {  // cut short before any was proven: the first move, still mated in `lost`
        out.complete = false;
        best = legal.moves[0];
    }
    out.moves = lost;
    out.move = best;
    pos_.DoMove(best, st);
    for (int q = 0; q <= quietUsed && out.ponder == MOVE_NONE; ++q)
        if (const Entry* e = Lookup(pos_.Key() ^ ModeKey(q)); e && e->minTrue <= lost) out.ponder = e->move;
    pos_.UndoMove(best, st);
    out.nodes = nodes_;
    return out;
}

}  // namespace vexaquz::analysis
