#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/ServerDate.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

// One owned item. For PUZZLE items `time_expire` holds the count (energy, hints, undos); for
// the others the expiry date, or "0"/empty for an item owned for good.
struct DBagItem {
    std::string id;
    std::string userid;
    std::string shopid;
    std::string active;  // "1" when in use
    std::string time_expire;
    std::string product_type;  // name of the product type
    std::string display_name;
    std::string produc_name;
    std::string product_type_id;  // product type as a decimal number
    std::string img_id;           // identity within its type
    std::string is_expire;        // "1" for a timed item

    // Not in JSON.
    std::int32_t productType = 0;  // product_type_id parsed when the bag is loaded
    bool isDefault = false;        // a free default item added by the store

    // `time_expire` as a count; 0 when negative or not a number.
    std::int32_t GetNumber() const;
    // Replaces the count; nothing when no number is given.
    void SetNumber(std::optional<std::int64_t> number);
    // Seconds from `timeServer` to the expiry date; nothing when `time_expire` is not a date.
    std::optional<std::int64_t> GetSecondsExpire(DateTime timeServer) const;
    bool IsActive() const { return active == "1"; }
};

VX_JSON_RECORD(DBagItem, id, userid, shopid, active, time_expire, product_type, display_name, produc_name,
               product_type_id, img_id, is_expire)

// The bag (payload of "userBag"). `timeServer` is the store's notion of server now.
struct DBagList {
    using LocalTime = std::chrono::system_clock::time_point;

    std::vector<DBagItem> data;
    std::string time_server;

    // Not in JSON.
    DateTime timeServer{};  // time_server parsed, advanced by UpdateServerTime
    LocalTime timeLocal{};  // local clock when timeServer was last set

    // Parses `time_server` (an unreadable one keeps the previous server time), remembers
    // `localNow` and fills every item's productType.
    void LoadData(LocalTime localNow);
    // Moves timeServer forward by the local time elapsed since timeLocal. A local clock that
    // went backwards moves nothing: server time never runs back.
    void UpdateServerTime(LocalTime localNow);
};

VX_JSON_RECORD(DBagList, data, time_server)

}  // namespace vexaquz
