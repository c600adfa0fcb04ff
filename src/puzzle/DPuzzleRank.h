#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// One ranked player of "vexaRank" / "vexaRankDaily".
struct DPuzzleRankItem {
    std::string userid;
    std::string the;         // puzzles solved
    std::string totat_time;  // integer text, seconds
    std::string display_name;
    std::string avatar;
    std::string border;
    std::string elo;         // carried, not shown
    std::string elo_up;      // carried, not shown
    std::string gold_money;  // filled with the player's gold for the own line
    std::string user_vip;    // "1" marks a VIP

    // Not in JSON: the row's position from 0, set when the table arrives; -1 for an own line
    // without a position.
    std::int32_t index = 0;

    bool IsVip() const { return user_vip == "1"; }
};
VX_JSON_RECORD(DPuzzleRankItem, userid, the, totat_time, display_name, avatar, border, elo, elo_up,
               gold_money, user_vip)

// The player's own standing.
struct DPuzzleRankMe {
    std::int32_t sothe = 0;       // puzzles solved
    std::int32_t total_time = 0;  // seconds
    std::int32_t stt = 0;         // position as the backend gives it; 0 or less: none

    bool HasPosition() const { return stt > 0; }
};
VX_JSON_RECORD(DPuzzleRankMe, sothe, total_time, stt)

// Answer of "vexaRank" (all time) and "vexaRankDaily" (today).
struct DPuzzleRank {
    std::vector<DPuzzleRankItem> list_rank;  // best first
    DPuzzleRankMe user_rank;
};
VX_JSON_RECORD(DPuzzleRank, list_rank, user_rank)

}  // namespace vexaquz
