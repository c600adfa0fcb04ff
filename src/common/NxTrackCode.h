#pragma once

#include <string>
#include <string_view>

namespace NxSdk {

// The analytics events the game sends, their categories and parameter names. Senders pass these
// to NxAnalytics; the texts are what the dashboards know, letter for letter.
class NxTrackCode {
public:
    NxTrackCode() = delete;

    // --- Categories of the web hits ---
    static constexpr std::string_view CATEGORY_FIRST = "first";
    static constexpr std::string_view CATEGORY_COUNT = "count";
    static constexpr std::string_view CATEGORY_COMMON = "common";
    static constexpr std::string_view CATEGORY_TIMEONLINE = "timeonline";
    static constexpr std::string_view CATEGORY_NUMBERPARAM = "numberparam";

    // --- Sign-in (TrackSignIn / TrackSignUp carry the login platform = the sign-in kind) ---
    static constexpr std::string_view SIGNIN = "signin";
    static constexpr std::string_view SIGNUP = "signup";
    static constexpr std::string_view FIRST_SIGNIN = "first_signin";
    static constexpr std::string_view FIRST_SIGNIN_PLAYNOW = "first_signin_playnow";
    static constexpr std::string_view FIRST_SIGNIN_OLVAREN = "first_signin_olvaren";
    static constexpr std::string_view FIRST_SIGNIN_QUZ = "first_signin_quz";
    static constexpr std::string_view FIRST_SIGNIN_FACEBOOK = "first_signin_facebook";
    static constexpr std::string_view FIRST_SIGNIN_APPLEID = "first_signin_appleid";
    static constexpr std::string_view FIRST_SIGNIN_GAPO = "first_signin_gapo";

    // --- Start of the main scene ---
    static constexpr std::string_view VERSION = "version";
    static constexpr std::string_view PARAM_PLATFORM = "platform";
    static constexpr std::string_view PARAM_VERSION = "version";
    static constexpr std::string_view PLATFORM_RUNNING = "platformrunning";
    static constexpr std::string_view GAME_LOBBY = "gamelobby";
    static constexpr std::string_view PARAM_GAMETYPE = "gametype";
    static constexpr std::string_view PARAM_USERID = "userid";

    // --- Advertising: the reward code = "rewarded" ---
    static constexpr std::string_view ADS_REWARD = "ads_reward";
    static constexpr std::string_view VALUE_REWARDED = "rewarded";

    // --- Opened from a local notification or a link ---
    static constexpr std::string_view LOCAL_NOTIFICATION = "local_notification";
    static constexpr std::string_view PARAM_NOTIFY = "notify";
    static constexpr std::string_view OPEN_DYNAMICLINK = "open_dynamiclink";
    static constexpr std::string_view PARAM_ACTION = "action";

    // --- Sharing: "action" = the shared content's type in lower case ---
    static constexpr std::string_view SHARE_OLVAREN = "share_olvaren";
    static constexpr std::string_view FIRST_SHARE_REPLAY = "first_share_replay";
    static constexpr std::string_view FIRST_SHARE_BATTLE_DUEL = "first_share_battle_duel";
    static constexpr std::string_view FIRST_SHARE_BATTLE_VIEW = "first_share_battle_view";
    static constexpr std::string_view FIRST_SHARE_LESSON = "first_share_lesson";

    // --- Events and rewards ---
    static constexpr std::string_view LEVELUP_RECEIVED = "levelup_received";  // category "common"
    static constexpr std::string_view FIRST_LEVELUP_GIFT = "first_levelup_gift";
    static constexpr std::string_view FIRST_EVENT_DAILYREWARD = "first_event_dailyreward";
    static constexpr std::string_view DAILYREWARD_RECEIVED = "dailyreward_received";  // counted
    static constexpr int DAILYREWARD_RECEIVED_MAX = 30;
    static constexpr int DAILYREWARD_RECEIVED_DIVISOR = 2;
    static constexpr std::string_view FIRST_EVENT_FIRSTPURCHASE = "first_event_firstpurchase";

    // --- Shop ---
    static constexpr std::string_view FIRST_BUY_BOARD = "first_buy_board";
    static constexpr std::string_view FIRST_BUY_BACKGROUND = "first_buy_background";
    static constexpr std::string_view FIRST_BUY_BORDER = "first_buy_border";
    static constexpr std::string_view FIRST_BUY_AVATAR = "first_buy_avatar";

    // --- Accounts and the rate prompt ---
    static constexpr std::string_view FIRST_RENAME = "first_rename";
    static constexpr std::string_view FIRST_OPEN_RATEPOPUP = "first_open_ratepopup";
    static constexpr std::string_view FIRST_RATE_OK_CLICK = "first_rate_ok_click";
    static constexpr std::string_view FIRST_RATE_NO_CLICK = "first_rate_no_click";
    static constexpr std::string_view FIRST_OPEN_RATENATIVE = "first_open_ratenative";

    // --- Native advertisement popup ---
    static constexpr std::string_view SHOW_NATIVEADPOPUP = "show_nativeadpopup";  // category "common"
    static constexpr std::string_view FIRST_SHOW_NATIVEADPOPUP = "first_show_nativeadpopup";

    // --- Play time: every 900 seconds of real time, N = 15, 30, ... 450, then again from 15 ---
    static constexpr double TIMEONLINE_INTERVAL_SECONDS = 900;
    static constexpr int TIMEONLINE_MAX_QUARTERS = 30;
    // The event for the quarter-th quarter hour (1-based): 1 → "15min", 30 → "450min". Quarters
    // past the last start again from 1.
    static std::string TimeOnlineEvent(int quarter) {
        if (quarter < 1) quarter = 1;
        quarter = (quarter - 1) % TIMEONLINE_MAX_QUARTERS + 1;
        return std::to_string(quarter * 15) + "min";
    }

    // --- Screen views ---
    static constexpr std::string_view SCREEN_CAPPED = "MainGame200";  // the last one of a run
    static constexpr std::string_view SESSION_START = "game-start";
    static constexpr std::string_view SESSION_END = "game-end";
};

}  // namespace NxSdk
