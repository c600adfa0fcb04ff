#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/DPaymentDone.h"

namespace vexaquz {

class DatabaseManager;

// The display parser of reward strings ("1-7, 5000": shop id "-" days or units, or a bare gold
// amount, entries separated by ","). It only reads the store's shop catalogue; the bag is
// changed by DatabaseManager::AddUserItemFromReward, never here.
class RewardStrings {
public:
    RewardStrings() = delete;

    // One position per piece, in order. A position stays empty for a shop id missing from the
    // catalogue, an empty piece, or a bare amount that is not a whole number; screens skip empty
    // positions. Without a store every shop entry is empty.
    static std::vector<std::optional<DRewardItem>> GetRewardsFromString(std::string_view items,
                                                                        DatabaseManager* store);
    static std::vector<std::optional<DRewardItem>> GetRewardsFromString(std::string_view items);

    static std::optional<DRewardItem> GetRewardFromString(std::string_view strItem, DatabaseManager* store);
    static std::optional<DRewardItem> GetRewardFromString(std::string_view strItem);

    // A gold reward of `gold`, shown with imgId ("gold3" when empty).
    static DRewardItem GetRewardGold(std::string_view gold, std::string_view imgId = "");

    // The gold picture for an amount: "goldFree" below 30000 up to "gold6" from 1500000.
    static std::string GetRewardGoldImage(std::int64_t gold);
    // The same for an amount in text; "gold3" when it is not a whole number.
    static std::string GetRewardGoldImage(std::string_view gold);
};

}  // namespace vexaquz
