/*
 * Interprets the bag's text fields and keeps a running estimate of server time. LoadData must come
 * before UpdateServerTime, because it sets the local moment from which elapsed time is measured.
 */
#include "backend/DBagList.h"

#include <limits>

namespace vexaquz {

std::int32_t DBagItem::GetNumber() const {
    auto value = vx::ParseIntegerText<std::int64_t>(time_expire);
    if (!value || *value < 0) return 0;
    // Caps instead of wrapping: "5000000000" gives 2147483647.
    if (*value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(*value);
}

void DBagItem::SetNumber(std::optional<std::int64_t> number) {
    if (number) time_expire = std::to_string(*number);
}

std::optional<std::int64_t> DBagItem::GetSecondsExpire(DateTime timeServer) const {
    auto expiry = ParseDateTime(time_expire);
    if (!expiry) return std::nullopt;
    // Negative once the expiry date has passed.
    return SecondsBetween(timeServer, *expiry);
}

void DBagList::LoadData(LocalTime localNow) {
    if (auto parsed = ParseDateTime(time_server)) timeServer = *parsed;
    timeLocal = localNow;
    for (DBagItem& item : data)
        item.productType = vx::IntegerTextOr<std::int32_t>(item.product_type_id, 0);
}

void DBagList::UpdateServerTime(LocalTime localNow) {
    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(localNow - timeLocal).count();
    if (elapsed > 0) {
        // Only whole seconds are added: after 2.7 s the server time moves by 2 and 0.7 s waits for
        // the next call.
        timeServer = AddSeconds(timeServer, elapsed);
        // Keep the fraction that was not added, so repeated calls do not lose time.
        timeLocal += std::chrono::seconds(elapsed);
    } else if (localNow < timeLocal) {
        // Restarts measuring from the earlier clock, so time counts again at once.
        timeLocal = localNow;
    }
}

}  // namespace vexaquz
