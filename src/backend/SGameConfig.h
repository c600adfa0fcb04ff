#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// Advertising numbers, carried unchanged.
struct SGameAdsConfig {
    std::int32_t dailyGift = 10;
    std::int32_t minAdsGold = 6000;
};

VX_JSON_RECORD(SGameAdsConfig, dailyGift, minAdsGold)

// One local notification to schedule; `time` in seconds.
struct SGameConfigSystemNotify {
    std::string key;  // identity, also its analytics value
    std::string title;
    std::string sub;
    std::string content;
    double time = 0;
};

VX_JSON_RECORD(SGameConfigSystemNotify, key, title, sub, content, time)

// The game configuration: built in (data/Config/GameConfig.json) and replaced by the remote
// one at start-up. Link defaults are deployment values and live in that document.
struct SGameConfig {
    std::string gameName;
    std::string linkWebsite;
    std::string linkFanpage;
    std::string linkSupport;
    std::string linkPolicyQuz;
    std::string linkNews;
    std::string dynamicLink;
    std::string storageLink;
    std::string linkStoreAndroid;
    std::string linkStoreIos;
    bool isEvent = false;
    bool isAds = false;
    std::int32_t timeAddHeart = 1800;  // seconds to regain one unit of energy
    std::int32_t maxHeart = 5;
    SGameAdsConfig ads;
    std::vector<SGameConfigSystemNotify> systemNotifies;
    std::vector<std::string> defaultBachgrounds;
    std::vector<std::string> defaultAvatars;
    std::vector<std::string> defaultBorders;
    std::vector<std::string> defaultBoards;
};

VX_JSON_RECORD(SGameConfig, gameName, linkWebsite, linkFanpage, linkSupport, linkPolicyQuz, linkNews,
               dynamicLink, storageLink, linkStoreAndroid, linkStoreIos, isEvent, isAds, timeAddHeart,
               maxHeart, ads, systemNotifies, defaultBachgrounds, defaultAvatars, defaultBorders,
               defaultBoards)

}  // namespace vexaquz
