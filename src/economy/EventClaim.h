#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/DPaymentDone.h"

namespace NxSdk {
class NxLayerController;
}

namespace vexaquz {

class DatabaseManager;

// How the gift claims ("eventDailyRewardReceived", "levelupRewardReceive",
// "eventFirstPayReceived") and a message's reward ("mailRead") are applied: one rule for all of them, so a
// gift shows exactly what the server granted. The server sends the new balance in `money`, the gold of this
// claim in `money_add` and the items in `list_item` (or the gold alone when there are no items).
class EventClaim {
public:
    EventClaim() = delete;

    // The reward list the claim shows: `list_item`, with `money_add` appended when it is a whole
    // number above zero and not already one of the list's entries (a gold-only claim lists its
    // gold once, whichever field carries it).
    static std::string RewardList(const DPaymentDone& payment);

    // Sets the gold total from `money` (when above zero), adds the reward list to the bag and,
    // when it yields any reward, opens "LReward" with them under the default title. Returns the
    // rewards shown; nothing when the answer is unreadable.
    static std::optional<std::vector<DRewardItem>> Apply(std::string_view data, DatabaseManager& store,
                                                         NxSdk::NxLayerController* layers);
};

}  // namespace vexaquz
