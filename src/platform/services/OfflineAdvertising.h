#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/services/ServiceCallQueue.h"
#include "runtime/services/AdvertisingSdk.h"

namespace vx {

// Simulated creatives: a load succeeds on the next Poll (unit ids starting "fail" fail), a shown
// full-screen ad opens at once and closes after `showFrames` polls, a rewarded one earns its
// reward just before it closes.
class OfflineAdvertising : public AdvertisingSdk {
public:
    explicit OfflineAdvertising(int showFrames = 3) : showFrames_(showFrames) {}
    void Initialize(std::function<void()> done) override;
    void SetListener(std::function<void(const AdEvent&)> listener) override {
        listener_ = std::move(listener);
    }
    void Load(AdFormat format, const std::string& unitId) override;
    bool IsLoaded(AdFormat format, const std::string& unitId) const override;
    bool Show(AdFormat format, const std::string& unitId) override;
    void Hide(const std::string& unitId) override;
    void Destroy(AdFormat format, const std::string& unitId) override;
    std::pair<int, int> BannerSize(const std::string& unitId) const override;
    void Poll() override;

private:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Unit {
        State state = State::Idle;
        int framesLeft = 0;
    };
    void Emit(AdEvent event) { queue_.push_back(std::move(event)); }

    int showFrames_;
    std::map<std::pair<AdFormat, std::string>, Unit> units_;
    std::deque<AdEvent> queue_;
    ServiceCallQueue pendingCalls_;
    std::function<void(const AdEvent&)> listener_;
};

}  // namespace vx
