/*
 * Small nodes that hold a size, a sibling index or a single instance per name steady while the
 * scene changes. The two size followers do their first measuring in Begin, run through
 * ShownNextFrame, and later only repeat Apply. The order keeper works from an end-of-frame hook,
 * and the surviving nodes find each other through one static list.
 */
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
    // started_ is set only once autoDetect is on, so a node shown with it off tries again at its
    // next showing.
    if (!autoDetect || started_) return;
    started_ = true;
    Apply();
    // The second pass picks up a target whose size changes after the first one, either after the
    // set delay or at the end of the frame.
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

namespace {
vx::Vec2 InsetSums(const vx::Node* n) {
    vx::Insets i = n ? n->StretchInsets() : vx::Insets{};
    return {i.left + i.right, i.top + i.bottom};
}
bool SameInsets(vx::Insets a, vx::Insets b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

void NxFollowOffset::OnShown() {
    ShownNextFrame(ui_.GetScheduler(), [this] { Begin(); });
}

void NxFollowOffset::Begin() {
    if (!rectTarget) return;
    if (!recorded_) {
        // Recorded once, so later showings keep the same relation. A width of 500 with insets
        // summing to 40 stores 460; when they grow to 60, the width becomes 520.
        difference_ = Follow().Size() - InsetSums(rectTarget);
        recorded_ = true;
    }
    Apply();
    if (!autoDetect || secondDetect <= 0) return;
    // Looks again while shown; hiding drops the check with the rest of the shown work.
    ui_.GetScheduler().Every(ShownLife(), secondDetect, [this] {
        if (rectTarget && !SameInsets(rectTarget->StretchInsets(), seen_)) Apply();
    });
}

void NxFollowOffset::Apply() {
    if (!rectTarget || !recorded_) return;
    // Remembered so that the periodic check resizes only after the insets have changed.
    seen_ = rectTarget->StretchInsets();
    Follow().SetSize(difference_ + InsetSums(rectTarget));
}

NxAlwayChildOrder::NxAlwayChildOrder(NxUiContext& ui, std::string name) : vx::Node(std::move(name)) {
    hook_ = ui.Loop().AddEndOfFrameHook([this](const vx::FrameTime&) {
        if (Parent() && SiblingIndex() != order) SetSiblingIndex(order);
    });
}

namespace {
// Holds plain pointers without owning the nodes, so each node removes itself in its destructor.
std::vector<NxDonotDestroy*>& Survivors() {
    static std::vector<NxDonotDestroy*> all;
    return all;
}
}  // namespace

NxDonotDestroy::~NxDonotDestroy() {
    std::erase(Survivors(), this);
}

void NxDonotDestroy::OnStageChanged(vx::Stage* stage) {
    // Without the registered_ test, a node whose stage changes again would find its own name in
    // the list and destroy itself. Among equal names the first one registered stays.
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
    // Iterates over a copy, because a node's destructor erases it from the shared list and would
    // disturb the loop.
    std::vector<NxDonotDestroy*> all = Survivors();
    for (NxDonotDestroy* n : all)
        n->Destroy();
}

}  // namespace NxSdk
