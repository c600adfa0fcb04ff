#pragma once

#include <string>

#include "puzzle/PuzzleDailyState.h"

namespace vexaquz {

// Which puzzle the puzzle screen opens, set by the screen that starts one (the main menu's daily
// and play buttons, a row of the solved list) just before it opens "LGamePuzzle", and replaced
// by the screen with the id of every puzzle it loads. Also the day's daily record that the main
// menu keeps and the puzzle screen reads (free items, the next daily puzzle). Main loop only.
struct PuzzleSelection {
    static inline std::string _puzzleId;  // empty: the backend chooses
    static inline bool _isDaily = false;

    // The daily record of the run (absent until the first "vexaDaily" answer).
    static PuzzleDailyState& Daily() {
        static PuzzleDailyState daily;
        return daily;
    }

    static void Select(std::string id, bool isDaily) {
        _puzzleId = std::move(id);
        _isDaily = isDaily;
    }
};

}  // namespace vexaquz
