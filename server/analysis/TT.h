#pragma once

// Transposition table: one entry per slot, indexed by the low bits of the Zobrist key and
// verified by the full key. Entries of an older generation count as empty, so NewSearch() is a
// constant-time clear and every query starts from the same state (deterministic answers).
// Mate scores are stored relative to the node (ToTT/FromTT) so they stay exact at any ply.
// Not shared between threads: each search owns its table. The memory is taken on the first
// store and its pages as they are touched, so a query that ends early costs no table at all.

#include <cstddef>
#include <cstdint>
#include "analysis/LazyTable.h"
#include "analysis/Types.h"

namespace vexaquz::analysis {

enum Bound : std::uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

struct TTEntry {
    std::uint64_t key = 0;
    Move move = MOVE_NONE;
    std::int16_t score = 0;
    std::int8_t depth = 0;
    Bound bound = BOUND_NONE;
    std::uint8_t generation = 0;
};

class TT {
public:
    explicit TT(std::size_t megabytes);
    TT(const TT&) = delete;
    TT& operator=(const TT&) = delete;

    void NewSearch();
    // The entry for the key of the current generation, or nullptr.
    const TTEntry* Probe(std::uint64_t key) const;
    void Store(std::uint64_t key, Move move, int score, int depth, Bound bound);

    static int ToTT(int score, int ply);
    static int FromTT(int score, int ply);

private:
    LazyTable<TTEntry> entries_;
    std::uint8_t generation_ = 1;
};

}  // namespace vexaquz::analysis
