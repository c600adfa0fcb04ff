#include "analysis/Evaluate.h"

#include "analysis/Position.h"

namespace vexaquz::analysis {

int Evaluate(const Position& pos) {
    const int score = pos.PsqScore();
    return (pos.SideToMove() == RED ? score : -score) + 10;  // small bonus for the move
}

}  // namespace vexaquz::analysis
