#pragma once

#include <string>

#include "runtime/Node.h"

namespace NxSdk {

// Base of the kit's behaviour components: a node that hears when it is shown (on a stage and
// active in the hierarchy) and hidden again, each change once, including when it is first
// added to a shown tree and when it leaves one.
class NxBehaviour : public vx::Node {
public:
    explicit NxBehaviour(std::string name = {}) : vx::Node(std::move(name)) {}
    bool Shown() const { return shown_; }

protected:
    virtual void OnShown() {}
    virtual void OnHidden() {}
    void OnActiveChanged(bool) override { Update(); }
    void OnStageChanged(vx::Stage*) override { Update(); }

private:
    void Update() {
        bool now = GetStage() && ActiveInHierarchy();
        if (now == shown_) return;
        shown_ = now;
        if (now)
            OnShown();
        else
            OnHidden();
    }
    bool shown_ = false;
};

}  // namespace NxSdk
