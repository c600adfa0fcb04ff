/*
 * Prepares the level gifts and tells whether one can be claimed; LoadILevel has to run before
 * HaveReward, which compares the parsed levels.
 */
#include "backend/DLevelUpReward.h"

#include <algorithm>

namespace vexaquz {

void DLevelUpReward::LoadILevel() {
    std::erase_if(rewards, [](const DLevelUpRewardItem& item) { return item.rewards.empty(); });
    for (DLevelUpRewardItem& item : rewards)
        item.ilevel = vx::IntegerTextOr<std::int32_t>(item.level, UNREADABLE_LEVEL);
}

bool DLevelUpReward::HaveReward(std::int32_t level) const {
    return std::any_of(rewards.begin(), rewards.end(), [&](const DLevelUpRewardItem& item) {
        // An unreadable level became 9999, so that gift stays closed at lower levels.
        return item.ilevel <= level && item.received == 0;
    });
}

}  // namespace vexaquz
