/*
 * Caches search results for one search at a time: a generation number separates live entries from
 * leftovers, and mate scores are rebased on the way in and out.
 */
#include "analysis/TT.h"

#include <algorithm>

namespace vexaquz::analysis {

TT::TT(std::size_t megabytes)
    : entries_(std::max<std::size_t>(1, megabytes) * 1024 * 1024 / sizeof(TTEntry)) {}

void TT::NewSearch() {
    // Skipping 0 keeps never-written slots, whose generation is 0, from looking current.
    if (++generation_ == 0) {  // wrapped: really clear once every 255 searches
        entries_.Reset();
        generation_ = 1;
    }
}

const TTEntry* TT::Probe(std::uint64_t key) const {
    const TTEntry* e = entries_.Find(key);
    return e && e->key == key && e->generation == generation_ && e->bound != BOUND_NONE ? e : nullptr;
}

void TT::Store(std::uint64_t key, Move move, int score, int depth, Bound bound) {
    TTEntry& e = entries_.At(key);
    // Keep a deeper entry of the same position; anything older or of another key is replaced.
    if (e.generation == generation_ && e.key == key && e.depth > depth && bound != BOUND_EXACT) return;
    // A result without a move keeps the one already known for this position, so move ordering does
    // not lose it.
    if (move == MOVE_NONE && e.key == key && e.generation == generation_) move = e.move;
    e.key = key;
    e.move = move;
    e.score = std::int16_t(score);
    e.depth = std::int8_t(std::clamp(depth, -100, 127));
    e.bound = bound;
    e.generation = generation_;
}

// With MATE 30000, 29990 at ply 4 is stored as 29994, six plies from this node; FromTT at ply 8
// gives 29986.
int TT::ToTT(int score, int ply) {
    if (score >= MATE_BOUND) return score + ply;
    if (score <= -MATE_BOUND) return score - ply;
    return score;
}

int TT::FromTT(int score, int ply) {
    if (score >= MATE_BOUND) return score - ply;
    if (score <= -MATE_BOUND) return score + ply;
    return score;
}

}  // namespace vexaquz::analysis
