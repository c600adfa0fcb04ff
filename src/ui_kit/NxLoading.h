#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Node.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxAutoRotate;

// The full-screen loading indicator: a dimmed, touch-blocking backdrop with a spinning ring of
// gold dots on a dark lacquer card. Stores at most one callback.
//
// With auto-hide every ShowLoading starts its own 30-second wait; when one ends, the indicator
// hides (cancelling the other waits) and then the stored callback runs. HideLoading cancels every
// pending wait. The waits belong to the indicator: destroying it drops them.
class NxLoading : public vx::Node {
public:
    static constexpr double AUTO_HIDE_SECONDS = 30;

    explicit NxLoading(NxUiContext& ui, std::string name = "NxLoading");

    std::function<void()> actionCallback;

    void ShowLoading(bool autoHide, std::function<void()> actionAutoHide = {});
    void HideLoading();
    bool IsShowing() const { return ActiveSelf(); }

private:
    NxUiContext& ui_;
    vx::Node* backdrop_ = nullptr;
    NxAutoRotate* spinner_ = nullptr;
    std::unique_ptr<vx::Lifetime> waits_ = std::make_unique<vx::Lifetime>();
};

}  // namespace NxSdk
