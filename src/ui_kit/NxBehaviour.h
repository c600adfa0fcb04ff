#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Node.h"
#include "runtime/Scheduler.h"

namespace NxSdk {

// Base of the kit's behaviour components: a node that hears when it is shown (on a stage and
// active in the hierarchy) and hidden again, each change once, including when it is first
// added to a shown tree and when it leaves one.
//
// Components that act on their settings start on the frame after they are shown (through
// ShownNextFrame), so a screen that adds one and then sets its fields in the same frame gets
// what it set; hiding before then cancels the start.
class NxBehaviour : public vx::Node {
public:
    explicit NxBehaviour(std::string name = {}) : vx::Node(std::move(name)) {}
    bool Shown() const { return shown_; }

protected:
    virtual void OnShown() {}
    virtual void OnHidden() {}
    // Runs `start` at the next scheduler pass unless the component is hidden first.
    void ShownNextFrame(vx::Scheduler& scheduler, std::function<void()> start) {
        scheduler.After(*shownLife_, 0, std::move(start));
    }
    // Owner of work that ends when the component is hidden.
    const vx::Lifetime& ShownLife() const { return *shownLife_; }
    void OnActiveChanged(bool) override { Update(); }
    void OnStageChanged(vx::Stage*) override { Update(); }

private:
    void Update() {
        bool now = GetStage() && ActiveInHierarchy();
        if (now == shown_) return;
        shown_ = now;
        if (!now) shownLife_ = std::make_unique<vx::Lifetime>();
        if (now)
            OnShown();
        else
            OnHidden();
    }
    bool shown_ = false;
    std::unique_ptr<vx::Lifetime> shownLife_ = std::make_unique<vx::Lifetime>();
};

}  // namespace NxSdk
