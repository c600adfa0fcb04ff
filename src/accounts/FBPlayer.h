#pragma once

#include <cstdint>
#include <string>

#include "common/NxPicture.h"

namespace NxSdk {

// What the social network result event reports.
enum class FacebookAction : int {
    Init = 0,
    Login = 1,
    Logout = 2,
    GetMyData = 3,
    GetAvatar = 4,
    GetFriend = 5
};

// The signed-in social network player, filled by the profile and avatar queries.
struct FBPlayer {
    std::string id;
    std::string name;
    std::string first_name;
    std::string last_name;
    std::string gender;
    std::string birthday;
    std::int32_t age_range_min = 0;
    std::int32_t age_range_max = 0;
    NxTexture2D avatar;  // empty until a picture arrived
};

}  // namespace NxSdk
