#pragma once

// MateSolver: an exact AND/OR proof search for forced wins, independent of Search's scoring.
// "Mates within n" means: the attacker (side to move) has a move after which the defender has
// no legal move (checkmate or stalemate, both lost), or, for n > 1, a move after which every
// defender reply leaves the attacker mating within n - 1. Full width by default; checksOnly
// restricts the attacker to checking moves (a quick first pass for puzzle generation).
// Results are cached per (position, mode) as the smallest n proven and the largest n refuted,
// so iterating n = 1, 2, ... re-uses all earlier work. A node budget bounds the effort: when it
// runs out the answer is "unknown", never a guess.

#include <cstdint>
#include <vector>

#include "analysis/Position.h"

namespace vexaquz::analysis {

class MateSolver {
public:
    struct Options {
        bool checksOnly = false;
        std::uint64_t nodeBudget = 0;  // 0: unlimited
    };
    static constexpr int UNKNOWN = -1;

    explicit MateSolver(int tableBits = 20);

    // Smallest n in 1..maxMoves with the side to move mating within n; 0 when there is none,
    // UNKNOWN when the budget ran out first.
    int ShortestMate(const Position& pos, int maxMoves, const Options& options);
    // The side to move loses within n moves of the opponent whatever it plays (true also when
    // it has no legal move now). UNKNOWN (as -1) when the budget ran out, else 0/1.
    int LosesWithin(const Position& pos, int n, const Options& options);
    // Every first move of a mate within n (n = the shortest mate gives the fastest moves).
    std::vector<Move> MatingMoves(const Position& pos, int n, const Options& options);

    std::uint64_t Nodes() const { return nodes_; }

private:
    struct Entry {
        std::uint64_t key = 0;
        std::int8_t minTrue = 127;  // mates (or loses) within this n
        std::int8_t maxFalse = -1;  // does not within this n
        Move move = MOVE_NONE;      // the mating move, or the defender's refutation
    };

    void Begin(const Options& options);
    bool AttackerWins(int n);
    bool DefenderLoses(int n);
    // Two slots per bucket: the matching entry, else none / the slot to overwrite.
    Entry* Find(std::uint64_t key);
    Entry& Store(std::uint64_t key);
    std::uint64_t ModeKey() const;

    Position pos_;
    std::vector<Entry> table_;
    std::uint64_t mask_;
    Options options_;
    std::uint64_t nodes_ = 0;
    bool aborted_ = false;
};

}  // namespace vexaquz::analysis
