#pragma once

// MateSearch: the engine's fast proof search for forced mates, run before the main search.
// An AND/OR search by iterative deepening on n, the attacker's moves left: the attacker's
// checking moves come first, ordered by how few replies they leave; a quiet attacker move is
// tried only where the line still has quiet moves to spend and only when it threatens mate
// (were the defender to pass, the attacker would mate by checks within the moves left); a
// capture that threatens so spends none, and evasions out of check are always tried. Every
// defence is searched, so each mate it reports is proven. Proven and refuted (position, n)
// facts live in a table, as the smallest n proven and the largest n refuted, first for checks
// alone, whose quick length bounds the slower search with quiet moves.
// Not exhaustive: a mate that needs more quiet moves, or a quiet move without a mating threat,
// is not found here, except in short mates, which are also searched among every move (an
// exhaustive proof); the main search still looks for the rest within its horizon.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "analysis/LazyTable.h"
#include "analysis/MoveGen.h"
#include "analysis/Position.h"

namespace vexaquz::analysis {

struct MateLimits {
    int maxMoves = 15;             // longest mate looked for, in attacker moves
    int quietMoves = 3;            // quiet attacker moves allowed in one line
    int maxQuietMate = 5;          // longest mate looked for with quiet moves when checks find none
    int exhaustiveUpTo = 3;        // mates this short are also looked for among every move
    std::uint64_t nodeBudget = 0;  // 0: none
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

struct MateOutcome {
    // Attacker view (FindMate): mate in `moves` (0: none found). Defender view (FindDefence):
    // mated in `moves` whatever it plays (0: no forced mate found against it).
    int moves = 0;
    Move move = MOVE_NONE;    // the mating move, or the longest defence
    Move ponder = MOVE_NONE;  // the expected reply
    bool complete = true;     // false when the budget or the deadline cut the search short
    bool fastest = false;     // proven among every move: no faster mate / no longer defence
    std::uint64_t nodes = 0;
};

class MateSearch {
public:
    explicit MateSearch(std::size_t megabytes = 16);
    MateSearch(const MateSearch&) = delete;
    MateSearch& operator=(const MateSearch&) = delete;

    // The fastest mate of the side to move that this search can prove.
    MateOutcome FindMate(const Position& pos, const MateLimits& limits);
    // For a side to move that is mated whatever it plays: the number of moves it can hold out
    // and a move that holds out that long; among equally long defences, a capture of an
    // attacking piece that leaves it the most material.
    MateOutcome FindDefence(const Position& pos, const MateLimits& limits);
    void Stop() { stop_.store(true, std::memory_order_relaxed); }

    // Single proof questions (tests, tools): does the side to move mate within n, with up to
    // `quiet` quiet moves in a line? Does the side to move lose within n whatever it plays?
    bool Mates(const Position& pos, int n, int quiet);
    bool Loses(const Position& pos, int n, int quiet);
    std::uint64_t Nodes() const { return nodes_; }

private:
    struct Entry {
        std::uint64_t key;
        Move move;  // the mating move, or the defender's refutation
        std::int8_t minTrue;
        std::int8_t maxFalse;
        std::uint8_t generation;
    };

    void Begin(const Position& pos, const MateLimits& limits);
    bool Aborted();
    bool AttackerWins(int n, int quiet);
    bool DefenderLoses(int n, int quiet);
    // Facts of the current generation about the key: n at and above minTrue hold, at and below
    // maxFalse do not. An empty entry has minTrue 127, maxFalse -1.
    Entry* Lookup(std::uint64_t key);
    void Record(std::uint64_t key, int n, bool holds, Move move);
    // Longest first move of the defender when it loses within n: one after which the attacker
    // does not mate within n - 1 (MOVE_NONE when the search was cut short).
    Move LongestReply(int n, int quiet);
    // A first move of a mate within n found again move by move (most facts are still cached).
    Move RootMove(int n, int quiet);
    // Table key of a search mode: the quiet moves left, and whether captures are free.
    std::uint64_t ModeKey(int quiet) const;

    Position pos_;
    LazyTable<Entry> table_;
    std::uint8_t generation_ = 0;
    MateLimits limits_;
    // In the search with quiet moves, a capture that threatens mate spends no quiet move.
    bool freeCaptures_ = false;
    Move escapes_[MAX_PLY] = {};  // the latest defender escape by attacker moves left
    std::uint64_t nodes_ = 0;
    bool aborted_ = false;
    std::atomic<bool> stop_{false};
};

}  // namespace vexaquz::analysis
