/*
 * Keeps a player's day memory as text: server times become day keys through FormatDayKey and are
 * compared as strings, while the first sign-in date alone is parsed back for counting. Both
 * setters go through GetEventByType, so marking a type that has no entry yet creates one.
 */
#include "backend/SUserCache.h"

namespace vexaquz {

bool SUserCacheEvent::IsReceived(DateTime timeServer, bool checkDay) const {
    if (!checkDay) return !lastReceived.empty();
    return lastReceived == FormatDayKey(timeServer);
}

bool SUserCacheEvent::IsReceivedOrShowPopuped(DateTime timeServer, bool checkDay) const {
    if (lastShowPopup == FormatDayKey(timeServer)) return true;
    return IsReceived(timeServer, checkDay);
}

void SUserCache::AddFirstSignInTime(DateTime timeServer) {
    // Later calls keep the stored date, so the count in CheckSignInTimeEnough does not restart.
    if (firstSignInTime.empty()) firstSignInTime = FormatDayKey(timeServer);
}

bool SUserCache::CheckSignInTimeEnough(DateTime timeServer, int day) const {
    if (firstSignInTime.empty()) return false;
    // An unreadable date cannot prove the player has been here long enough.
    auto first = ParseDayKey(firstSignInTime);
    if (!first) return false;
    // The parsed date is midnight: from "01032024" to 3 March 2024 23:00 is 255600 s, which gives
    // 2 whole days.
    std::int64_t seconds = SecondsBetween(*first, timeServer);
    // Whole days, truncated toward zero like a time span's day count.
    std::int64_t wholeDays = seconds / 86400;
    return wholeDays >= day;
}

SUserCacheEvent& SUserCache::GetEventByType(std::string_view eventType) {
    for (SUserCacheEvent& event : events)
        if (event.eventType == eventType) return event;
    SUserCacheEvent& added = events.emplace_back();
    added.eventType = std::string(eventType);
    return added;
}

void SUserCache::SetEventReceivedByType(std::string_view eventType, DateTime timeServer) {
    GetEventByType(eventType).lastReceived = FormatDayKey(timeServer);
}

void SUserCache::SetEventShowPopupedByType(std::string_view eventType, DateTime timeServer) {
    GetEventByType(eventType).lastShowPopup = FormatDayKey(timeServer);
}

}  // namespace vexaquz
