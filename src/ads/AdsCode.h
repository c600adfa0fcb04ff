#pragma once

namespace vexaquz {

// Reward codes: passed to NxAdsManager::ShowAdReward and handed back with its result, so each
// listener acts only on the code it asked for.
struct AdsCode {
    static constexpr const char* FREE_GOLD = "freegold";
    static constexpr const char* FREE_HEART = "freeheart";
    static constexpr const char* FREE_FZHINT = "freefzhint";
    static constexpr const char* FREE_FZUNDO = "freefzundo";
    static constexpr const char* FREE_FZHEART = "freefzheart";
    static constexpr const char* PUZZLEFIRST_X2 = "puzzlefirstx2";
    static constexpr const char* DAILYGIFT_X2 = "dailygiftx2";
    static constexpr const char* LEVELUPGIFT_X2 = "levelupgiftx2";
    // Defined for the server's catalogue; no screen asks for them.
    static constexpr const char* FREE_SPIN = "freespin";
    static constexpr const char* FREE_SPIN_ALL = "freespinall";
    static constexpr const char* FREE_GOLDMIN = "freegoldmin";
};

}  // namespace vexaquz
