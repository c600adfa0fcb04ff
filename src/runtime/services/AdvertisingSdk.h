#pragma once

#include <functional>
#include <string>
#include <utility>

namespace vx {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdEventKind { Loaded, FailedToLoad, FailedToShow, Opening, Closed, EarnedReward };

struct AdEvent {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    AdEventKind kind = AdEventKind::Loaded;
    std::string message;  // failures
    std::string rewardType;
    double rewardAmount = 0;
};

class AdvertisingSdk {
public:
    virtual ~AdvertisingSdk() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void SetListener(std::function<void(const AdEvent&)> listener) = 0;
    virtual void Load(AdFormat format, const std::string& unitId) = 0;
    virtual bool IsLoaded(AdFormat format, const std::string& unitId) const = 0;
    // Starts showing a loaded unit; false (and a FailedToShow event for rewarded) when not loaded.
    virtual bool Show(AdFormat format, const std::string& unitId) = 0;
    virtual void Hide(const std::string& unitId) = 0;  // banners
    virtual void Destroy(AdFormat format, const std::string& unitId) = 0;
    // Pixel size of a loaded banner; {0, 0} otherwise.
    virtual std::pair<int, int> BannerSize(const std::string& unitId) const = 0;
    // Delivers queued events (and ends simulated full-screen ads).
    virtual void Poll() = 0;
};

}  // namespace vx
