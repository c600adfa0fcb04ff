#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// One entry of the events list. `type` is a GameEventType value; other types open `link`.
struct DEventItem {
    std::string id_even_config;  // "nativeAd" marks an advertisement placeholder row
    std::string even_name;       // may begin with a rich-text colour tag
    std::string item;
    std::string gold;
    std::string status;
    std::string type;
    std::string img;  // a full address (with "://") or a file name of the game's storage
    std::string start_day;
    std::string end_day;
    std::string link;

    // The period as "HH:mm dd/MM/yyyy - HH:mm dd/MM/yyyy", or the one end that is readable,
    // or empty.
    std::string GetTime() const;
};

VX_JSON_RECORD(DEventItem, id_even_config, even_name, item, gold, status, type, img, start_day, end_day, link)

// The events list; "eventList" answers with a bare array, wrapped into this record.
struct DEventList {
    std::vector<DEventItem> events;

    // The "eventList" payload (a JSON array of events) wrapped into a list.
    static vx::JsonResult<DEventList> FromAnswer(std::string_view data);
};

VX_JSON_RECORD(DEventList, events)

// Answer of "eventDailyRewardCheck".
struct DEventDailyReward {
    std::string item;          // one reward entry per day, in day order
    std::int32_t current = 0;  // days already claimed; index of today's gift
    bool received = false;     // today's gift has been claimed
};

VX_JSON_RECORD(DEventDailyReward, item, current, received)

// Answer of "eventFirstPayCheck".
struct DEventFisrtPurchase {
    std::string item;
    bool isReceived = false;
    bool isFirstPurchase = false;  // the player is eligible
};

VX_JSON_RECORD(DEventFisrtPurchase, item, isReceived, isFirstPurchase)

}  // namespace vexaquz
