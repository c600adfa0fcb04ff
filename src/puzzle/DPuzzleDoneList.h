#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// One solve of a puzzle, in the player's list and in a puzzle's own table.
struct DPuzzleDoneItem {
    std::string id;
    std::string userid;
    std::string id_data;  // the puzzle id; empty marks the list's load-more entry
    std::string numberMoves;
    std::string time_play;  // integer text, seconds
    std::string datetime;   // carried
    std::string display_name;
    std::string avatar;
    std::string border;
    std::string user_vip;  // "1" marks a VIP

    bool IsNone() const { return id_data.empty(); }
    bool IsVip() const { return user_vip == "1"; }
};
VX_JSON_RECORD(DPuzzleDoneItem, id, userid, id_data, numberMoves, time_play, datetime, display_name, avatar,
               border, user_vip)

// Answer of "vexaDone": one page of the player's solved puzzles.
struct DPuzzleDoneList {
    std::vector<DPuzzleDoneItem> data;
    std::int32_t total_page = 0;
};
VX_JSON_RECORD(DPuzzleDoneList, data, total_page)

// Answer of "vexaRankThe": the table of one puzzle.
struct DPuzzleRankThe {
    std::vector<DPuzzleDoneItem> top_time;    // best by time, in the backend's order
    std::vector<DPuzzleDoneItem> top_movers;  // best by number of moves
    std::int32_t user_time = 0;               // the player's own seconds; 0 when none
    std::int32_t user_movers = 0;             // the player's own moves; 0 when none
};
VX_JSON_RECORD(DPuzzleRankThe, top_time, top_movers, user_time, user_movers)

}  // namespace vexaquz
