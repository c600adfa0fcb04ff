#pragma once

#include <string>

namespace vexaquz {

// The puzzle the next puzzle screen plays: screens that start a puzzle set it and then open
// "LGamePuzzle", which reads it when it is shown and asks for "vexaDetail" with it. An empty id
// lets the backend choose; a daily puzzle costs no energy.
struct PuzzleSelection {
    static inline std::string _puzzleId;
    static inline bool _isDaily = false;

    static void Select(std::string puzzleId, bool isDaily) {
        _puzzleId = std::move(puzzleId);
        _isDaily = isDaily;
    }
};

}  // namespace vexaquz
