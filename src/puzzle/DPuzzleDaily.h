#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/DPuzzleItem.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

// Answer of "vexaDaily": today's daily puzzles in playing order and the player's progress.
// `current_done` is both the number solved today and the index in `data` of the next one.
struct DPuzzleDaily {
    std::vector<DPuzzleItem> data;
    std::int32_t user_done = 0;  // argument of "2_Puzzle/PZ_DAILY_DESC1"
    std::string current_done;    // integer text; unparsable counts as 0
    std::string username_top;    // the day's best solver; empty shows "..."
    std::string time_top;        // integer text, seconds; empty shows "..."
    std::string idrandom;        // the puzzle the main menu's play button opens
    std::int32_t freeHint = 0;   // left today for watching a video
    std::int32_t freeUndo = 0;
    std::int32_t freeHeart = 0;

    // `current_done` as a number, 0 when it does not parse.
    std::int32_t GetCurrentDone() const;
    // The id of the next daily puzzle; empty when today's list is done (or the count is
    // negative, which names no puzzle either).
    std::string GetCurrentId() const;
    // Whether a daily puzzle follows the one with id `curid` (an id not in the list counts as
    // position -1, so any non-empty list has a next one).
    bool HasNext(std::string_view curid) const;
    // One more daily puzzle solved.
    void AddDoneDaily();
};
VX_JSON_RECORD(DPuzzleDaily, data, user_done, current_done, username_top, time_top, idrandom, freeHint,
               freeUndo, freeHeart)

}  // namespace vexaquz
