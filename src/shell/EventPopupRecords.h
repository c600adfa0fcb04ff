#pragma once

#include <optional>

#include "backend/DEventList.h"

namespace vexaquz {

// The record an event popup shows, left here by whoever opens it by key ("LEventFirstPurchase",
// "LEventDailyReward") and read by the popup when it is shown.
struct EventPopupRecords {
    static inline std::optional<DEventFisrtPurchase> firstPurchase;
    static inline std::optional<DEventDailyReward> dailyReward;
};

}  // namespace vexaquz
