#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// Summary of the signed-in account, sent with every user-update event.
struct DUserInfoShort {
    std::string userid;
    std::string avatar;
    std::string border;
    std::string display_name;
    std::int64_t gold_money = 0;
    std::int64_t exp = 0;
    std::string user_vip;
    // Local time of the last gold or experience update; unset for other updates.
    std::optional<std::chrono::system_clock::time_point> lastTimeUpdate;

    bool IsVip() const { return user_vip == "1"; }
};

// The signed-in account: payload of every sign-in call.
struct DUserInfo {
    std::string userid;  // names the cache file
    std::string username;
    std::string fullname;
    std::string sex;
    std::string birthday;
    std::string address;
    std::string email;
    std::string phone;
    std::string avatar;       // image id of the avatar in use
    std::string avatar_link;  // address of an uploaded avatar picture
    std::string border;       // image id of the frame in use
    std::string token;        // carried unchanged
    std::string access_token;
    std::string display_name;
    std::string user_vip;  // "1" for a VIP account
    bool pass = false;     // the brand's account is linked
    std::string pid;       // linked maker account, empty when not linked
    std::string deviceid;  // linked guest account
    std::string apple_id;
    std::string fb_id;
    std::int64_t gold_money = 0;
    std::int64_t exp = 0;  // the level table reads its low 32 bits
    std::int32_t vip_point = 0;

    bool IsVip() const { return user_vip == "1"; }
    bool IsPurchased() const { return vip_point > 0; }
    DUserInfoShort GetInfoShort() const;
};

VX_JSON_RECORD(DUserInfo, userid, username, fullname, sex, birthday, address, email, phone, avatar,
               avatar_link, border, token, access_token, display_name, user_vip, pass, pid, deviceid,
               apple_id, fb_id, gold_money, exp, vip_point)

// A level computed from experience: the level, experience gained inside it, and what it spans.
struct DUserlevel {
    std::int32_t level = 0;
    std::int32_t expCur = 0;
    std::int32_t expMax = 0;

    friend bool operator==(const DUserlevel&, const DUserlevel&) = default;
};

}  // namespace vexaquz
