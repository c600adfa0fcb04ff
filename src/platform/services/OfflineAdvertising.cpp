#include "platform/services/OfflineAdvertising.h"

#include <exception>

#include "runtime/Log.h"

namespace vx {
namespace {

AdEvent MakeEvent(AdFormat format, const std::string& unitId, AdEventKind kind, std::string message = {}) {
    AdEvent e;
    e.format = format;
    e.unitId = unitId;
    e.kind = kind;
    e.message = std::move(message);
    return e;
}

}  // namespace

void OfflineAdvertising::Initialize(std::function<void()> done) {
    if (done) pendingCalls_.push_back(std::move(done));
}

void OfflineAdvertising::Load(AdFormat format, const std::string& unitId) {
    Unit& u = units_[{format, unitId}];
    if (u.state != State::Idle) return;
    u.state = State::Loading;
}

bool OfflineAdvertising::IsLoaded(AdFormat format, const std::string& unitId) const {
    auto it = units_.find({format, unitId});
    return it != units_.end() && it->second.state == State::Loaded;
}

bool OfflineAdvertising::Show(AdFormat format, const std::string& unitId) {
    auto it = units_.find({format, unitId});
    if (it == units_.end() || (it->second.state != State::Loaded && format != AdFormat::Banner)) {
        if (format == AdFormat::Rewarded)
            Emit(MakeEvent(format, unitId, AdEventKind::FailedToShow, "ad not loaded"));
        return false;
    }
    if (format == AdFormat::Banner) {
        if (it->second.state == State::Idle) it->second.state = State::Loading;  // loads on first show
        return true;
    }
    it->second.state = State::Showing;
    it->second.framesLeft = showFrames_;
    Emit(MakeEvent(format, unitId, AdEventKind::Opening));
    return true;
}

void OfflineAdvertising::Hide(const std::string&) {}

void OfflineAdvertising::Destroy(AdFormat format, const std::string& unitId) {
    units_.erase({format, unitId});
}

std::pair<int, int> OfflineAdvertising::BannerSize(const std::string& unitId) const {
    return IsLoaded(AdFormat::Banner, unitId) ? std::pair{320, 50} : std::pair{0, 0};
}

void OfflineAdvertising::Poll() {
    RunQueued(pendingCalls_);
    for (auto& [key, u] : units_) {
        const auto& [format, unitId] = key;
        if (u.state == State::Loading) {
            if (unitId.starts_with("fail")) {
                u.state = State::Idle;
                Emit(MakeEvent(format, unitId, AdEventKind::FailedToLoad, "no fill"));
            } else {
                u.state = State::Loaded;
                Emit(MakeEvent(format, unitId, AdEventKind::Loaded));
            }
        } else if (u.state == State::Showing && --u.framesLeft <= 0) {
            u.state = State::Idle;  // a shown ad must be loaded again
            if (format == AdFormat::Rewarded) {
                AdEvent reward = MakeEvent(format, unitId, AdEventKind::EarnedReward);
                reward.rewardType = "coins";
                reward.rewardAmount = 1;
                Emit(std::move(reward));
            }
            Emit(MakeEvent(format, unitId, AdEventKind::Closed));
        }
    }
    std::deque<AdEvent> events;
    events.swap(queue_);
    for (const auto& e : events) {
        if (!listener_) break;
        try {
            listener_(e);
        } catch (const std::exception& ex) {
            LogError("services", std::string("an ad listener threw: ") + ex.what());
        }
    }
}

}  // namespace vx
