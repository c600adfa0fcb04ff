#pragma once

#include <string>
#include <vector>

#include "board/SfsMove.h"

namespace vexaquz {

// The engine's line from a puzzle's start: the best move at each step, as far as it went, and
// why it stopped. Positions are kept beside the moves: fens[k] is the board after k moves
// (fens[0] the start), so fens.size() == moves.size() + 1.
struct PuzzleSolution {
    enum class End {
        MATE,        // the side to move after the last move has none: the line is whole
        ILLEGAL,     // the engine named a move the rules refuse; the line stops before it
        UNREADABLE,  // the engine's answer was no answer; the line stops there
        TOO_LONG,    // no mate within the longest line we ask for
    };

    std::string fen;
    std::vector<SfsMove> moves;
    std::vector<std::string> fens;
    End end = End::MATE;

    bool Whole() const { return end == End::MATE; }
};

}  // namespace vexaquz
