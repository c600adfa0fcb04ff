/*
 * Copies the summary fields out of the full account; lastTimeUpdate stays unset for the caller to
 * stamp when needed.
 */
#include "backend/DUserInfo.h"

namespace vexaquz {

DUserInfoShort DUserInfo::GetInfoShort() const {
    DUserInfoShort info;
    info.userid = userid;
    info.avatar = avatar;
    info.border = border;
    info.display_name = display_name;
    info.gold_money = gold_money;
    info.exp = exp;
    info.user_vip = user_vip;
    return info;
}

}  // namespace vexaquz
