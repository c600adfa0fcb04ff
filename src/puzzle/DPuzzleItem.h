#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// One puzzle as the backend sends it. `fen` carries at least the placement and the side to move.
struct DPuzzleItem {
    std::string id;     // sent back in every request about this puzzle
    std::string title;  // carried, not shown
    std::string fen;
};
VX_JSON_RECORD(DPuzzleItem, id, title, fen)

// Answer of "vexaDetail": the puzzle to play and the player's energy after the request.
struct DPuzzleDetail {
    DPuzzleItem data;
    std::string current_item;  // integer text

    // The new energy count; nothing when the text does not parse or is negative (the local count
    // is then left as it is).
    std::optional<std::int32_t> GetEnergy() const;
};
VX_JSON_RECORD(DPuzzleDetail, data, current_item)

// Answer of "vexaUseItem": how many of the used item are left.
struct DPuzzleUseItem {
    std::string current_item;  // integer text

    // The count left; 0 when the text does not parse or is negative.
    std::int32_t GetCount() const;
};
VX_JSON_RECORD(DPuzzleUseItem, current_item)

// Answer of "userGiaiThe", the report of a solved puzzle.
struct DPuzzleDone {
    std::string id;         // after a non-daily puzzle it becomes the daily record's idrandom
    std::string list_item;  // reward list ("shopid-count" or a bare gold amount, comma-separated)
    std::int32_t exp = 0;   // the player's new total experience
    std::string money;      // integer text: the new gold total
    std::string moneyAdd;   // carried, not used

    // The gold total as a 32-bit integer; nothing when `money` is not a decimal integer in range,
    // in which case the gold is left as it is.
    std::optional<std::int32_t> GetMoney() const;
};
VX_JSON_RECORD(DPuzzleDone, id, list_item, exp, money, moneyAdd)

}  // namespace vexaquz
