/*
 * Fills one house-ad slot in steps: Fetch sends the request, OnFetched unpacks the answer, and
 * LoadPicture takes the picture from memory, disk or the network. Each step that fails returns
 * with isAdsLoaded still false, and the slot stays unloaded until another Fetch. The request and
 * the download both hang on fetchLife_.
 */
#include "ads/NxAdsCustom.h"

#include <algorithm>

#include "assets/FileHelper.h"
#include "backend/NxWebServiceRecords.h"
#include "common/NxCommon.h"
#include "runtime/Log.h"

namespace NxSdk {

NxAdsCustom::NxAdsCustom(vx::HttpClient& http, vx::Renderer& renderer, NxAdsType type)
    : adsType(type), http_(http), renderer_(renderer) {}

// Missing, unreadable, negative or short times are raised to the minimum: "3" gives 5, "30" stays
// 30.
int NxAdsCustom::GetCountDown() const {
    if (adsType == NxAdsType::INTERSTITIAL) return 0;
    const int seconds = adsData ? adsData->GetTimeClose() : 0;
    return std::max(seconds, MIN_REWARD_SECONDS);
}

void NxAdsCustom::Fetch(const std::string& fetchUrl) {
    isAdsLoaded = false;
    activated_ = true;
    fetching_ = true;
    // Replacing the lifetime drops the callbacks of the previous fetch, which would otherwise
    // write into this slot.
    fetchLife_ = std::make_unique<vx::Lifetime>();
    vx::HttpRequest request;
    request.url = fetchUrl + "?type=" + std::to_string(static_cast<int>(adsType));
    request.timeout = std::chrono::seconds(TIME_OUT);
    http_.Send(std::move(request), *fetchLife_, [this](const vx::HttpResponse& r) { OnFetched(r); });
}

void NxAdsCustom::OnFetched(const vx::HttpResponse& response) {
    // Cleared as soon as the answer arrives, so Fetching() is false while a picture is still
    // downloading.
    fetching_ = false;
    if (!response.ok) {
        vx::LogInfo(
            "ads", "custom ads get error: " + (response.errorMessage.empty() ? std::to_string(response.status)
                                                                             : response.errorMessage));
        return;
    }
    auto envelope = vx::ParseRecord<WebService::NxBaseResponseData>(response.body);
    if (!envelope || envelope->error != 0) {
        vx::LogInfo("ads", "custom ads get error: json error");
        return;
    }
    // The ad is itself JSON text inside the envelope's data member, hence the second parse.
    auto data = vx::ParseRecord<NxAdsCustomData>(envelope->data);
    if (!data || data->img_link.empty()) {
        vx::LogInfo("ads", "custom ads get error: json error");
        return;
    }
    const std::string link = data->img_link;
    adsData = std::move(*data);
    LoadPicture(link);
}

void NxAdsCustom::LoadPicture(const std::string& link) {
    // The same link with its picture still held needs neither disk nor network.
    if (!cacheLink.empty() && cacheLink == link && sprAds) {
        isAdsLoaded = true;
        return;
    }
    cacheLink = link;
    sprAds = {};  // the previous ad's picture must not stand for this one
    const size_t slash = link.rfind('/');
    const std::string fileName = slash == std::string::npos ? link : link.substr(slash + 1);
    // A name that IsSafeName refuses is neither read from nor written to disk; its picture is
    // downloaded each time it has to be loaded.
    const bool cacheable = FileHelper::IsSafeName(fileName);
    if (cacheable && FileHelper::CheckFileExists(fileName)) {
        if (NxTexture2D texture = FileHelper::LoadTexture(renderer_, fileName)) {
            sprAds = NxCommon::ConvertTexture2DSprite(texture, fileName);
            isAdsLoaded = true;
            return;
        }
        FileHelper::DeleteFile(fileName);  // a damaged file is fetched again
    }
    NxCommon::DownloadImageFromURL(http_, renderer_, link, *fetchLife_,
                                   [this, fileName, cacheable](NxTexture2D texture) {
                                       if (!texture) {
                                           // Forgets the link, so that cacheLink does not name a
                                           // picture that was never loaded.
                                           cacheLink.clear();
                                           return;
                                       }
                                       if (cacheable) FileHelper::SaveTextureToFile(texture, fileName);
                                       sprAds = NxCommon::ConvertTexture2DSprite(texture, fileName);
                                       isAdsLoaded = true;
                                   });
}

}  // namespace NxSdk
