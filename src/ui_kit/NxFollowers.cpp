#include "ui_kit/NxFollowers.h"

#include <algorithm>
#include <vector>

#include "runtime/Steps.h"

namespace NxSdk {

void NxSizeFollow::OnShown() {
    if (started_) return;
    ShownNextFrame(ui_.GetScheduler(), [this] { Begin(); });
}

void NxSizeFollow::Begin() {
    if (!autoDetect || started_) return;
    started_ = true;
    Apply();
    if (secondDelay > 0) {
        ui_.GetScheduler().After(Life(), secondDelay, [this] { Apply(); });
    } else {
        ui_.GetScheduler().Start(Life(), [this]() -> vx::Steps {
            co_await vx::WaitEndOfFrame{};
            Apply();
        });
    }
}

void NxSizeFollow::Apply() {
    vx::Vec2 own = Size();
    vx::Vec2 of = target ? target->Size() : own;
    SetSize({(followWidth ? of.x : own.x) + offsetWidth, (followHeight ? of.y : own.y) + offsetHeight});
}

NxAlwayChildOrder::NxAlwayChildOrder(NxUiContext& ui, std::string name) : vx::Node(std::move(name)) {
    hook_ = ui.Loop().AddEndOfFrameHook([this](const vx::FrameTime&) {
        if (Parent() && SiblingIndex() != order) SetSiblingIndex(order);
    });
}

namespace {
std::vector<NxDonotDestroy*>& Survivors() {
    static std::vector<NxDonotDestroy*> all;
    return all;
}
}  // namespace

NxDonotDestroy::~NxDonotDestroy() {
    std::erase(Survivors(), this);
}

void NxDonotDestroy::OnStageChanged(vx::Stage* stage) {
    if (!stage || registered_) return;
    auto& all = Survivors();
    bool taken =
        std::any_of(all.begin(), all.end(), [this](const NxDonotDestroy* n) { return n->Name() == Name(); });
    if (taken) {
        Destroy();
        return;
    }
    registered_ = true;
    all.push_back(this);
}

void NxDonotDestroy::DestroyAll() {
    std::vector<NxDonotDestroy*> all = Survivors();
    for (NxDonotDestroy* n : all)
        n->Destroy();
}

}  // namespace NxSdk
