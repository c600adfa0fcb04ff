#pragma once

#include <cstdint>
#include <string>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// One granted thing as the reward popup shows it.
struct DRewardItem {
    std::string id;
    std::string shopid;
    std::string value;        // amount, for gold
    std::string time_expire;  // days or count
    std::string produc_name;
    std::string img_id;
    std::int32_t productType = 0;
};

VX_JSON_RECORD(DRewardItem, id, shopid, value, time_expire, produc_name, img_id, productType)

// Result of a gold spend or a gift ("shopBuy", "freeGold", "mailRead", reward claims, ...).
struct DPaymentDone {
    std::string money;      // the new gold balance
    std::string money_add;  // gold added by this call
    std::string gao;        // carried unchanged
    std::string list_item;  // reward string of the items granted
};

VX_JSON_RECORD(DPaymentDone, money, money_add, gao, list_item)

// Payload of "freeHeart".
struct DFreeHeartDone {
    std::string tim;      // energy now held
    std::string tim_add;  // energy added
};

VX_JSON_RECORD(DFreeHeartDone, tim, tim_add)

}  // namespace vexaquz
