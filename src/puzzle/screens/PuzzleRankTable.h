#pragma once

#include <optional>
#include <string>

#include "puzzle/DPuzzleRank.h"
#include "runtime/Math.h"

namespace vexaquz {

struct DUserInfo;

// What a ranking table shows for the signed-in player: the row of the table that is the player,
// or the pinned own row built from the table's `user_rank`.
class PuzzleRankTable {
public:
    // Position (from 0) of the player's row in `list_rank`, none when not listed.
    static std::optional<size_t> FindOwn(const DPuzzleRank& rank, const std::string& userid);
    // The pinned own row. The backend's `stt` counts from 1; the row's index counts from 0, so
    // the row shows the number the backend gave, -1 ("--") without a position.
    static DPuzzleRankItem OwnRow(const DPuzzleRankMe& me, const DUserInfo& user);
    // The rank text of a row: "--" without a position, else its position from 1.
    static std::string RankText(int index);
    // Rows from their table position from 0.
    static void Number(DPuzzleRank& rank);
    // A whole number of the backend's texts ("37"), none for anything else.
    static std::optional<int> ReadInt(const std::string& text);
    // The name colour of a ranked player: the catalogue's cBgRanks[3] for the player, [2] for
    // the others (the house colours when the catalogue has fewer).
    static vx::Color NameColor(bool own);
};

}  // namespace vexaquz
