#pragma once

// Search: iterative deepening PVS over Position with a transposition table, quiescence on
// captures (all evasions when in check), a check extension and move ordering by TT move,
// MVV/LVA captures, killers and history. There is no forward pruning, so a mate score is only
// ever reported when every defence was searched: mates are proven, never guessed.
// A side with no legal move has lost, in check or not. One Search object runs one query at a
// time; Stop() may be called from another thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "analysis/MoveGen.h"
#include "analysis/Position.h"
#include "analysis/TT.h"

namespace vexaquz::analysis {

struct SearchLimits {
    int depth = 10;               // nominal depth in plies (checks extend it)
    double timeCapSeconds = 1.5;  // after this the deepest completed iteration answers; <= 0: none
    std::uint64_t maxNodes = 0;   // 0: no limit (fixed-work runs such as bench)
};

struct SearchResult {
    Move bestMove = MOVE_NONE;
    Move ponderMove = MOVE_NONE;
    int score = 0;             // side to move's view; MATE - n: mates in n plies, -(MATE - n): mated
    int depth = 0;             // deepest completed iteration
    bool noLegalMove = false;  // the side to move is checkmated or stalemated (both lose)
    bool mateProven = false;   // score is a mate and no faster mate / longer defence exists
    std::uint64_t nodes = 0;
    double seconds = 0;
    std::vector<Move> pv;
};

class Search {
public:
    explicit Search(std::size_t ttMegabytes = 16);
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    SearchResult Run(const Position& pos, const SearchLimits& limits);
    void Stop() { stop_.store(true, std::memory_order_relaxed); }

private:
    int Negamax(int alpha, int beta, int depth, int ply, bool pvNode, bool inCheck);
    int Quiesce(int alpha, int beta, int ply, bool inCheck);
    void ScoreMoves(const MoveList& list, Move ttMove, int ply, int* scores) const;
    bool ShouldStop();
    bool IsRepetition(int ply) const;

    Position pos_;
    TT tt_;
    Move killers_[MAX_PLY][2] = {};
    int history_[PIECE_NB][SQUARE_NB] = {};
    std::uint64_t pathKeys_[MAX_PLY + 1] = {};
    Move pv_[MAX_PLY + 1][MAX_PLY + 1] = {};
    int pvLen_[MAX_PLY + 1] = {};
    int rootDepth_ = 0;
    std::uint64_t nodes_ = 0;
    std::uint64_t maxNodes_ = 0;
    bool hasDeadline_ = false;
    bool aborted_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
};

// Mate distance in moves of the winner for a mate score (1 = mates next move), 0 otherwise.
int MateInMoves(int score);

}  // namespace vexaquz::analysis
