/*
 * Holds the text of each backend key as a compile-time constant, together with a table for walking
 * through them all. A key's text is the contract: the same string selects the path in the API list
 * and labels the answer, so changing its spelling or letter case breaks the match. The constants
 * are plain character pointers, so compare their contents, for example through std::string_view,
 * because == on two pointers compares addresses. Each key is declared once and listed once in ALL.
 */
#pragma once

#include <array>
#include <string_view>

namespace vexaquz {

// The backend's API keys. The API list document maps each key to a path; the web service
// client raises every answer under the key it was sent with.
struct APICode {
    // Accounts
    static constexpr const char* PLAYNOW = "playNow";
    // Also the beginning of longer keys such as "signInQuz", so match whole keys and not prefixes.
    static constexpr const char* SIGNIN = "signIn";
    static constexpr const char* SIGNIN_FACEBOOK = "signInFacebook";
    static constexpr const char* SIGNIN_APPLE = "signInApple";  // reserved: heard, never sent
    static constexpr const char* SIGNUP = "signUp";
    // The spelling is part of the key; correcting it here alone would no longer match an API list
    // that uses it.
    static constexpr const char* CAPCHA_QUZ = "capchaQuz";
    static constexpr const char* SIGNIN_QUZ = "signInQuz";
    static constexpr const char* SIGNUP_QUZ = "signUpQuz";
    static constexpr const char* RESETPASS_QUZ = "resetPassQuz";
    static constexpr const char* UPDATEPASS_QUZ = "updatePassQuz";
    // Reserved keys are listed in ALL as well, so code that walks the table meets them too.
    static constexpr const char* SIGNIN_GAPO = "signInGapo";               // reserved
    static constexpr const char* SIGNIN_FB_INSTANCE = "signInFBInstance";  // reserved
    // The text differs from the constant's name: search data and logs for "updateInfo".
    static constexpr const char* UPDATE_DISPLAYNAME = "updateInfo";
    static constexpr const char* LINK_OLVAREN = "linkOlvaren";
    // The link keys are shorter than their constants: "linkQuz" here, then "linkFb", "linkApple"
    // and "linkGuest".
    static constexpr const char* LINK_QUZID = "linkQuz";
    static constexpr const char* LINK_FACEBOOK = "linkFb";
    static constexpr const char* LINK_APPLEID = "linkApple";  // reserved
    static constexpr const char* LINK_PLAYNOW = "linkGuest";

    // Bag, mail, shop and free gifts
    static constexpr const char* USER_BAG = "userBag";
    static constexpr const char* MAIL_CHECK = "mailCheck";
    static constexpr const char* MAIL_LIST = "mailList";
    static constexpr const char* MAIL_READ = "mailRead";
    // A prefix of "shopBuyPack", which is a separate key.
    static constexpr const char* SHOP_BUY = "shopBuy";
    static constexpr const char* SHOP_BUY_PACK = "shopBuyPack";
    static constexpr const char* SHOP_LIST = "shopList";
    static constexpr const char* BAG_USE_ITEM = "bagUseItem";
    static constexpr const char* FREE_GOLD_CHECK = "freeGoldCheck";
    // Separate from "freeGoldCheck", although it is the beginning of that text.
    static constexpr const char* FREE_GOLD = "freeGold";
    static constexpr const char* FREE_HEART = "freeHeart";

    // Events and level rewards
    static constexpr const char* LEVELUPREWARD_CHECK = "levelupRewardCheck";
    // The "up" is lower case in both level-up keys, so "levelUpRewardReceive" would not match.
    static constexpr const char* LEVELUPREWARD_RECEIVE = "levelupRewardReceive";
    static constexpr const char* EVENT_LIST = "eventList";
    static constexpr const char* EVENT_FIRSTPAY_CHECK = "eventFirstPayCheck";
    static constexpr const char* EVENT_FIRSTPAY_RECEIVED = "eventFirstPayReceived";
    static constexpr const char* EVENT_DAILYREWARD_CHECK = "eventDailyRewardCheck";
    static constexpr const char* EVENT_DAILYREWARD_RECEIVED = "eventDailyRewardReceived";
    static constexpr const char* CHANGE_AVATAR = "changeAvatar";  // reserved

    // Puzzles
    static constexpr const char* VEXA_DAILY = "vexaDaily";
    static constexpr const char* VEXA_DETAIL = "vexaDetail";
    static constexpr const char* USER_GIAITHE = "userGiaiThe";
    static constexpr const char* VEXA_RANK_DAILY = "vexaRankDaily";
    // "vexaRankDaily" and "vexaRankThe" both begin with this text, so a prefix test would mix up
    // three keys.
    static constexpr const char* VEXA_RANK = "vexaRank";
    static constexpr const char* VEXA_RANKTHE = "vexaRankThe";
    static constexpr const char* VEXA_DONE = "vexaDone";
    static constexpr const char* VEXA_USEITEM = "vexaUseItem";
    static constexpr const char* VEXA_ENERGIE = "vexaEnergie";
    static constexpr const char* VEXA_FREEITEM = "vexaFreeItem";
    // A key added after this one also needs an entry in ALL and a larger array size. The groups
    // hold 18, 11, 8 and 11 keys, 48 in total. A size that is too small does not compile, while
    // one that is too large leaves null pointers at the end.
    static constexpr const char* VEXA_ADSBONUS = "vexaAdsBonus";

    // Every key, in the order above; the default API list maps each of them.
    static constexpr std::array<const char*, 48> ALL = {
        PLAYNOW,
        SIGNIN,
        SIGNIN_FACEBOOK,
        SIGNIN_APPLE,
        SIGNUP,
        CAPCHA_QUZ,
        SIGNIN_QUZ,
        SIGNUP_QUZ,
        RESETPASS_QUZ,
        UPDATEPASS_QUZ,
        SIGNIN_GAPO,
        SIGNIN_FB_INSTANCE,
        UPDATE_DISPLAYNAME,
        LINK_OLVAREN,
        LINK_QUZID,
        LINK_FACEBOOK,
        LINK_APPLEID,
        LINK_PLAYNOW,
        USER_BAG,
        MAIL_CHECK,
        MAIL_LIST,
        MAIL_READ,
        SHOP_BUY,
        SHOP_BUY_PACK,
        SHOP_LIST,
        BAG_USE_ITEM,
        FREE_GOLD_CHECK,
        FREE_GOLD,
        FREE_HEART,
        LEVELUPREWARD_CHECK,
        LEVELUPREWARD_RECEIVE,
        EVENT_LIST,
        EVENT_FIRSTPAY_CHECK,
        EVENT_FIRSTPAY_RECEIVED,
        EVENT_DAILYREWARD_CHECK,
        EVENT_DAILYREWARD_RECEIVED,
        CHANGE_AVATAR,
        VEXA_DAILY,
        VEXA_DETAIL,
        USER_GIAITHE,
        VEXA_RANK_DAILY,
        VEXA_RANK,
        VEXA_RANKTHE,
        VEXA_DONE,
        VEXA_USEITEM,
        VEXA_ENERGIE,
        VEXA_FREEITEM,
        VEXA_ADSBONUS,
    };
};

}  // namespace vexaquz
