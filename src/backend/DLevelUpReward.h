#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// One level gift.
struct DLevelUpRewardItem {
    std::string level;          // threshold as text
    std::int32_t ilevel = 0;    // `level` parsed by LoadILevel; 9999 when unreadable
    std::string rewards;        // reward string
    std::string reward_ads;     // carried, not used
    std::int32_t received = 0;  // 1 when claimed
};

VX_JSON_RECORD(DLevelUpRewardItem, level, ilevel, rewards, reward_ads, received)

// The level gifts; "levelupRewardCheck" answers with a bare array, wrapped into this record.
struct DLevelUpReward {
    static constexpr std::int32_t UNREADABLE_LEVEL = 9999;

    std::vector<DLevelUpRewardItem> rewards;

    // Drops entries without rewards and parses every level.
    void LoadILevel();
    // Some unclaimed gift is open at `level`.
    bool HaveReward(std::int32_t level) const;
};

VX_JSON_RECORD(DLevelUpReward, rewards)

}  // namespace vexaquz
