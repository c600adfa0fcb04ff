#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/ServerDate.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

// Per-event-type memory of popups and claims; dates are server days written "ddMMyyyy".
struct SUserCacheEvent {
    std::string eventId;
    std::string eventType;  // a GameEventType value
    std::string lastShowPopup;
    std::string lastReceived;

    // Without the day check: claimed ever. With it: claimed on the day of `timeServer`.
    bool IsReceived(DateTime timeServer, bool checkDay = false) const;
    // Popup shown on the day of `timeServer`, or IsReceived.
    bool IsReceivedOrShowPopuped(DateTime timeServer, bool checkDay = false) const;
};

VX_JSON_RECORD(SUserCacheEvent, eventId, eventType, lastShowPopup, lastReceived)

// The per-player cache, stored in the file "user_<userid>.vexaquz" of the data folder.
struct SUserCache {
    std::string userId;
    std::string avatarLocal;  // uploaded avatar whose picture is cached locally
    std::string board = "default1";
    std::string background = "default1";
    std::string freeSpinLastTime;
    std::string firstSignInTime;  // "ddMMyyyy": server date of the first guest entry
    std::vector<std::string> tutorials;
    std::vector<SUserCacheEvent> events;

    void AddFirstSignInTime(DateTime timeServer);
    // Whole days from the first sign-in date to `timeServer` are at least `day`.
    bool CheckSignInTimeEnough(DateTime timeServer, int day) const;
    // The entry of that type, appended empty when there is none. The reference stays valid
    // until the next entry is appended.
    SUserCacheEvent& GetEventByType(std::string_view eventType);
    void SetEventReceivedByType(std::string_view eventType, DateTime timeServer);
    void SetEventShowPopupedByType(std::string_view eventType, DateTime timeServer);
};

VX_JSON_RECORD(SUserCache, userId, avatarLocal, board, background, freeSpinLastTime, firstSignInTime,
               tutorials, events)

}  // namespace vexaquz
