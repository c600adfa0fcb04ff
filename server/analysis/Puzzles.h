#pragma once

// Mate puzzles: the catalogue records (data/puzzles/puzzles.json), a random generator of
// positions where Red mates, and the verifier that proves each record with MateSolver.
// A record's mate_in counts Red's moves of the fastest mate, proven full width: Red mates
// within mate_in and does not within mate_in - 1.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/MateSearch.h"
#include "analysis/MateSolver.h"
#include "analysis/Position.h"

namespace vexaquz::analysis {

struct PuzzleRecord {
    std::string id;
    std::string fen;
    int mate_in = 0;
    int pieces = 0;
    std::string source = "generated";  // "generated" or "composed"
};

// Reads a JSON array of records. False with *error on a missing file or malformed content.
bool LoadPuzzles(const std::string& path, std::vector<PuzzleRecord>& out, std::string* error);
// Writes atomically (temporary file, then rename).
bool SavePuzzles(const std::string& path, const std::vector<PuzzleRecord>& records, std::string* error);

struct PuzzleGenOptions {
    int minPieces = 6;
    int maxPieces = 16;
    int maxMateIn = 7;
    std::uint64_t searchBudget = 300000;   // nodes for the checks-only first pass
    std::uint64_t proofBudget = 20000000;  // nodes for the full-width proof of no faster mate
};

// A random legal position with Red to move (Black not in check, Red not in check).
Position RandomPuzzlePosition(std::mt19937_64& rng, const PuzzleGenOptions& options);
// One attempt: a random position, kept when Red has a proven fastest mate within maxMateIn.
std::optional<PuzzleRecord> TryGeneratePuzzle(std::mt19937_64& rng, MateSolver& solver,
                                              const PuzzleGenOptions& options);

// Long mates (8 moves and more) are rare among random positions; they are grown backwards
// from shorter ones instead. A forcing predecessor of a position with Red to move is the
// position one move pair earlier where Red's move gives check (leaving Black at most
// maxEvasions replies) and Black's reply leads to it. With uncaptures, Black's reply may also
// have taken a Red piece (a sacrifice, put back on the square Black moved to) and Red's check
// may have taken a Black pawn, advisor or elephant, while the board keeps at most maxPieces.
struct BackwardStep {
    int maxEvasions = 4;
    bool uncaptures = true;
    int maxPieces = 18;
};
std::vector<Position> ForcingPredecessors(const Position& pos, const BackwardStep& step);

struct LongPuzzleOptions {
    int minMateIn = 8;
    int maxMateIn = 12;
    int maxEvasions = 4;
    bool uncaptures = true;
    int maxPieces = 18;
    int maxTriesPerStep = 120;              // predecessors measured before a walk gives up
    std::uint64_t stepBudget = 400000;      // mate search nodes to measure one predecessor
    std::uint64_t screenBudget = 20000000;  // mate search nodes looking for a faster mate first
    std::uint64_t proofBudget = 80000000;   // exact solver nodes to prove a record
    // Asked before a position's exact proof; false skips it (already proven or tried, perhaps
    // on another thread). None: every position is proven.
    std::function<bool(const std::string& fen)> claim;
};

// One walk back from `seed` (Red to move, a proven mate): predecessors whose checks-first mate is
// one move longer, tried in random order (plain steps before uncaptures), step by step. Every
// position of minMateIn..maxMateIn moves the walk reaches is screened by the mate search with
// quiet moves and then proven exactly with the solver; the walk ends at the first that has a
// faster mate or is not proven within the budget. The proven ones are returned.
std::vector<PuzzleRecord> GrowLongPuzzles(std::mt19937_64& rng, const Position& seed, int seedMateIn,
                                          MateSearch& search, MateSolver& solver,
                                          const LongPuzzleOptions& options);

// Proves a record: the FEN parses and validates, Red is to move, the piece count is right and
// mate_in is exactly the fastest mate. Empty text when proven, else what failed.
std::string VerifyPuzzle(const PuzzleRecord& record, MateSolver& solver, std::uint64_t budget);

// How good Red's first move is in a proven puzzle.
enum class AnswerQuality {
    FASTEST,     // Black still loses within mate_in - 1 Red moves
    SLOWER,      // still a forced mate, within mate_in + slack, but not the fastest
    LOSES_MATE,  // no forced mate within mate_in + slack (or an illegal move)
    UNKNOWN,     // the proof ran out of budget
};
AnswerQuality JudgeAnswer(const PuzzleRecord& record, Move move, MateSolver& solver, std::uint64_t budget,
                          int slack = 3);

}  // namespace vexaquz::analysis
