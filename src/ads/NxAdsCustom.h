#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/NxAdsCustomData.h"
#include "ads/NxAdsType.h"
#include "common/NxPicture.h"
#include "runtime/HttpClient.h"
#include "runtime/Lifetime.h"

namespace vx {
class Renderer;
}

namespace NxSdk {

// One house-advertisement slot (interstitial or rewarded video): the backend's description of
// the ad and its picture, cached in the app's files under the last part of its link.
//
// One fetch at a time: a new fetch drops the one in flight and its picture download, so a late
// answer never puts an older ad's picture, link or id in the slot. Loaded means data and picture
// of the same fetch are there.
class NxAdsCustom {
public:
    static constexpr int TIME_OUT = 20;  // seconds, the fetch
    // A rewarded ad keeps its close button hidden this long when it gives no readable countdown.
    static constexpr int MIN_REWARD_SECONDS = 5;

    NxAdsCustom(vx::HttpClient& http, vx::Renderer& renderer, NxAdsType type);
    NxAdsCustom(const NxAdsCustom&) = delete;
    NxAdsCustom& operator=(const NxAdsCustom&) = delete;

    NxAdsType adsType;
    std::optional<NxAdsCustomData> adsData;
    NxSprite sprAds;
    bool isAdsLoaded = false;
    std::string cacheLink;  // the picture link last loaded

    bool IsAdsLoaded() const { return isAdsLoaded && adsData.has_value() && static_cast<bool>(sprAds); }
    // Seconds before the close button: 0 for an interstitial.
    int GetCountDown() const;

    // GET fetchUrl + "?type=" + the type; the first fetch activates the slot.
    void Fetch(const std::string& fetchUrl);
    bool Activated() const { return activated_; }
    bool Fetching() const { return fetching_; }

private:
    void OnFetched(const vx::HttpResponse& response);
    void LoadPicture(const std::string& link);

    vx::HttpClient& http_;
    vx::Renderer& renderer_;
    bool activated_ = false;
    bool fetching_ = false;
    // Owns the fetch in flight and its picture download; renewed by every fetch.
    std::unique_ptr<vx::Lifetime> fetchLife_ = std::make_unique<vx::Lifetime>();
};

}  // namespace NxSdk
