#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/services/ServiceCallQueue.h"
#include "runtime/services/AdvertisingSdk.h"

namespace vx {

// The advertising service of a desktop, which has no ad network: every load fails with "no
// fill" on the next Poll, nothing is ever loaded, a show is refused (a rewarded one with its
// FailedToShow event) and no reward is ever earned. The game's house ads stand in.
class OfflineAdvertising : public AdvertisingSdk {
public:
    static constexpr const char* NO_FILL = "no fill";

    void Initialize(std::function<void()> done) override;
    void SetListener(std::function<void(const AdEvent&)> listener) override {
        listener_ = std::move(listener);
    }
    void Load(AdFormat format, const std::string& unitId) override;
    bool IsLoaded(AdFormat, const std::string&) const override { return false; }
    bool Show(AdFormat format, const std::string& unitId) override;
    void Hide(const std::string&) override {}
    void Destroy(AdFormat, const std::string&) override {}
    std::pair<int, int> BannerSize(const std::string&) const override { return {0, 0}; }
    void Poll() override;

private:
    void Emit(AdFormat format, const std::string& unitId, AdEventKind kind, std::string message);

    std::deque<AdEvent> queue_;
    ServiceCallQueue pendingCalls_;
    std::function<void(const AdEvent&)> listener_;
};

}  // namespace vx
