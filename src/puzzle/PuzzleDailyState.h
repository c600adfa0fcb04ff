#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "puzzle/DPuzzleDaily.h"
#include "puzzle/DPuzzleItem.h"

namespace vexaquz {

// The daily puzzle record that the main menu holds (absent until the first "vexaDaily" answer,
// then replaced whole by each answer) and the rules read from it: which free items a video may
// still bring today, and the progress after a solve. Every query is false, and every change does
// nothing, while the record is absent.
class PuzzleDailyState {
public:
    static constexpr std::string_view KEY_HINT = "hint";
    static constexpr std::string_view KEY_UNDO = "undo";
    static constexpr std::string_view KEY_ENERGY = "energie";

    std::optional<DPuzzleDaily> _puzzleDaily;

    // A "vexaDaily" answer replaces the record.
    void SetPuzzleDaily(DPuzzleDaily daily) { _puzzleDaily = std::move(daily); }

    bool IsHaveFreeHint() const { return _puzzleDaily && _puzzleDaily->freeHint > 0; }
    bool IsHaveFreeUndo() const { return _puzzleDaily && _puzzleDaily->freeUndo > 0; }
    bool IsHaveFreeHeart() const { return _puzzleDaily && _puzzleDaily->freeHeart > 0; }

    // Takes `num` off the free allowance of "hint", "undo" or "energie"; any other key does
    // nothing. There is no lower bound: the backend's next answer replaces the figures anyway.
    void ReduceFreeItem(std::string_view key, std::int32_t num);

    // After "userGiaiThe" succeeded: a daily solve advances today's progress, any other solve
    // makes the answer's puzzle the one the play button opens next.
    void ApplyPuzzleDone(const DPuzzleDone& done, bool isDaily);

    // The next daily puzzle's id; empty without a record or when today's list is done.
    std::string GetCurrentId() const { return _puzzleDaily ? _puzzleDaily->GetCurrentId() : std::string(); }
};

}  // namespace vexaquz
