#include "analysis/Search.h"

#include <algorithm>

#include "analysis/Evaluate.h"

namespace vexaquz::analysis {

namespace {

constexpr int SCORE_TT_MOVE = 1 << 30;
constexpr int SCORE_CAPTURE = 1 << 24;
constexpr int SCORE_KILLER_1 = 1 << 23;
constexpr int SCORE_KILLER_2 = SCORE_KILLER_1 - 1;
constexpr int HISTORY_MAX = 1 << 20;
constexpr int MATE_CONFIRM_ITERATIONS = 2;

// Moves the best-scored remaining move to index i (selection sort: cut nodes rarely need all).
Move PickNext(MoveList& list, int* scores, int i) {
    int best = i;
    for (int j = i + 1; j < list.size; ++j)
        if (scores[j] > scores[best]) best = j;
    std::swap(list.moves[i], list.moves[best]);
    std::swap(scores[i], scores[best]);
    return list.moves[i];
}

}  // namespace

int MateInMoves(int score) {
    if (score >= MATE_BOUND) return (MATE - score + 1) / 2;
    if (score <= -MATE_BOUND) return -((MATE + score) / 2);
    return 0;
}

Search::Search(std::size_t ttMegabytes) : tt_(ttMegabytes) {}

bool Search::ShouldStop() {
    if (aborted_) return true;
    if (stop_.load(std::memory_order_relaxed) || (maxNodes_ && nodes_ >= maxNodes_)) {
        aborted_ = true;
    } else if (hasDeadline_ && (nodes_ & 1023) == 0 && std::chrono::steady_clock::now() >= deadline_) {
        aborted_ = true;
    }
    return aborted_;
}

bool Search::IsRepetition(int ply) const {
    // The same position with the same side to move earlier on this path (no game history is
    // known to the service, so only repetitions inside the search count). Scored as a draw.
    for (int i = ply - 4; i >= 0; i -= 2)
        if (pathKeys_[i] == pathKeys_[ply]) return true;
    return false;
}

void Search::ScoreMoves(const MoveList& list, Move ttMove, int ply, int* scores) const {
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        const Piece victim = pos_.PieceOn(ToSq(m));
        if (m == ttMove)
            scores[i] = SCORE_TT_MOVE;
        else if (victim != NO_PIECE)  // MVV/LVA
            scores[i] = SCORE_CAPTURE + PieceValue(TypeOf(victim)) * 8 - TypeOf(pos_.PieceOn(FromSq(m)));
        else if (m == killers_[ply][0])
            scores[i] = SCORE_KILLER_1;
        else if (m == killers_[ply][1])
            scores[i] = SCORE_KILLER_2;
        else
            scores[i] = history_[pos_.PieceOn(FromSq(m))][ToSq(m)];
    }
}

int Search::Quiesce(int alpha, int beta, int ply, bool inCheck) {
    ++nodes_;
    pvLen_[ply] = ply;
    if (ShouldStop()) return 0;
    if (ply >= MAX_PLY) return inCheck ? 0 : Evaluate(pos_);

    int best = -INFINITE_SCORE;
    if (!inCheck) {
        // Stand pat: the side to move may decline every capture.
        best = Evaluate(pos_);
        if (best >= beta) return best;
        alpha = std::max(alpha, best);
    }
    MoveList list;
    GenerateLegal(pos_, inCheck ? GenType::ALL : GenType::CAPTURES, list, inCheck);
    if (inCheck && list.size == 0) return -MATE + ply;  // every evasion was tried: a proven mate

    int scores[MAX_MOVES];
    ScoreMoves(list, MOVE_NONE, ply, scores);
    StateInfo st;
    for (int i = 0; i < list.size; ++i) {
        const Move m = PickNext(list, scores, i);
        pos_.DoMove(m, st);
        const int score = -Quiesce(-beta, -alpha, ply + 1, pos_.InCheck());
        pos_.UndoMove(m, st);
        if (aborted_) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                if (score >= beta) break;
            }
        }
    }
    return best;
}

int Search::Negamax(int alpha, int beta, int depth, int ply, bool pvNode, bool inCheck) {
    // Step 1. Horizon, abort and draw checks
    pvLen_[ply] = ply;
    pathKeys_[ply] = pos_.Key();
    if (depth <= 0) return Quiesce(alpha, beta, ply, inCheck);
    ++nodes_;
    if (ShouldStop()) return 0;
    if (ply > 0 && IsRepetition(ply)) return 0;
    if (ply >= MAX_PLY - 1) return Evaluate(pos_);

    // Step 2. Mate distance pruning: no line from here can beat a mate already found nearer
    if (ply > 0) {
        alpha = std::max(alpha, -MATE + ply);
        beta = std::min(beta, MATE - ply - 1);
        if (alpha >= beta) return alpha;
    }

    // Step 3. Transposition table
    const std::uint64_t key = pos_.Key();
    const TTEntry* entry = tt_.Probe(key);
    const Move ttMove = entry ? entry->move : MOVE_NONE;
    if (entry && !pvNode && entry->depth >= depth) {
        const int ttScore = TT::FromTT(entry->score, ply);
        if ((entry->bound == BOUND_EXACT) || (entry->bound == BOUND_LOWER && ttScore >= beta) ||
            (entry->bound == BOUND_UPPER && ttScore <= alpha))
            return ttScore;
    }

    // Step 4. Generate; no legal move is a loss (checkmate and stalemate alike)
    MoveList list;
    GenerateLegal(pos_, GenType::ALL, list, inCheck);
    if (list.size == 0) return -MATE + ply;
    int scores[MAX_MOVES];
    ScoreMoves(list, ttMove, ply, scores);

    // Step 5. Principal variation search over the ordered moves
    const int alphaOrig = alpha;
    int best = -INFINITE_SCORE;
    Move bestMove = MOVE_NONE;
    StateInfo st;
    for (int i = 0; i < list.size; ++i) {
        const Move m = PickNext(list, scores, i);
        const bool capture = pos_.PieceOn(ToSq(m)) != NO_PIECE;
        pos_.DoMove(m, st);
        // Check extension: forcing lines (mating attacks) are followed to their end.
        const bool givesCheck = pos_.InCheck();
        const int newDepth = depth - 1 + (givesCheck && ply < 2 * rootDepth_ ? 1 : 0);
        int score;
        if (i == 0) {
            score = -Negamax(-beta, -alpha, newDepth, ply + 1, pvNode, givesCheck);
        } else {
            score = -Negamax(-alpha - 1, -alpha, newDepth, ply + 1, false, givesCheck);
            if (score > alpha && score < beta && pvNode)
                score = -Negamax(-beta, -alpha, newDepth, ply + 1, true, givesCheck);
        }
        pos_.UndoMove(m, st);
        if (aborted_) return 0;

        if (score > best) {
            best = score;
            bestMove = m;
            if (score > alpha) {
                alpha = score;
                pv_[ply][ply] = m;
                for (int j = ply + 1; j < pvLen_[ply + 1]; ++j)
                    pv_[ply][j] = pv_[ply + 1][j];
                pvLen_[ply] = std::max(pvLen_[ply + 1], ply + 1);
                if (score >= beta) {
                    // Step 6. Remember quiet refutations for ordering elsewhere
                    if (!capture) {
                        if (killers_[ply][0] != m) {
                            killers_[ply][1] = killers_[ply][0];
                            killers_[ply][0] = m;
                        }
                        int& h = history_[pos_.PieceOn(FromSq(m))][ToSq(m)];
                        h += depth * depth;
                        if (h > HISTORY_MAX)
                            for (auto& row : history_)
                                for (int& v : row)
                                    v /= 2;
                    }
                    break;
                }
            }
        }
    }

    // Step 7. Store the result
    const Bound bound = best >= beta ? BOUND_LOWER : best > alphaOrig ? BOUND_EXACT : BOUND_UPPER;
    tt_.Store(key, bestMove, TT::ToTT(best, ply), depth, bound);
    return best;
}

SearchResult Search::Run(const Position& pos, const SearchLimits& limits) {
    const auto start = std::chrono::steady_clock::now();
    SearchResult result;
    pos_ = pos;
    tt_.NewSearch();
    std::fill(&killers_[0][0], &killers_[0][0] + MAX_PLY * 2, MOVE_NONE);
    std::fill(&history_[0][0], &history_[0][0] + PIECE_NB * SQUARE_NB, 0);
    nodes_ = 0;
    maxNodes_ = limits.maxNodes;
    aborted_ = false;
    stop_.store(false, std::memory_order_relaxed);
    hasDeadline_ = limits.timeCapSeconds > 0;
    if (hasDeadline_)
        deadline_ =
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(limits.timeCapSeconds * 0.98));  // leave time to answer

    const bool rootInCheck = pos_.InCheck();
    MoveList rootMoves;
    GenerateLegal(pos_, GenType::ALL, rootMoves);
    if (rootMoves.size == 0) {
        result.noLegalMove = true;
        result.mateProven = true;
        result.score = -MATE;
        return result;
    }
    result.bestMove = rootMoves.moves[0];  // answered even if not one iteration completes

    const int maxDepth = std::clamp(limits.depth, 1, MAX_PLY / 2 - 1);
    int firstMateDepth = 0;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        rootDepth_ = depth;
        const int score = Negamax(-INFINITE_SCORE, INFINITE_SCORE, depth, 0, true, rootInCheck);
        if (aborted_) break;
        result.depth = depth;
        result.score = score;
        result.pv.assign(pv_[0], pv_[0] + pvLen_[0]);
        if (!result.pv.empty()) result.bestMove = result.pv[0];
        // A mate inside the full-width horizon is exact: no faster mate, no longer defence.
        const int matePlies = score >= MATE_BOUND ? MATE - score : score <= -MATE_BOUND ? MATE + score : 0;
        if (matePlies > 0 && matePlies <= depth) {
            result.mateProven = true;
            break;
        }
        // A mate beyond the horizon: a faster one (or a longer defence) needs quiet moves that
        // deeper iterations may still find. A few more iterations settle nearly all.
        firstMateDepth = matePlies == 0 ? 0 : firstMateDepth ? firstMateDepth : depth;
        if (firstMateDepth && depth >= firstMateDepth + MATE_CONFIRM_ITERATIONS) break;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The next iteration costs several times this one: do not start what cannot finish.
        if (hasDeadline_ && elapsed > limits.timeCapSeconds * 0.4) break;
    }
    result.ponderMove = result.pv.size() > 1 ? result.pv[1] : MOVE_NONE;
    result.nodes = nodes_;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace vexaquz::analysis
