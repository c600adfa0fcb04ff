#pragma once

#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
}

namespace vexaquz {

// The game's own rate prompt (layer "LRateApp"), shown when the store's in-app review cannot be:
// OK opens the store page and never asks again, Later asks again in a week, No thanks never
// asks again.
class LRateApp : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LRateApp";

    explicit LRateApp(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    void BtOkClickListener();
    void BtLaterClickListener();
    void BtNoThanksClickListener();

    NxSdk::NxButton* btOk = nullptr;
    NxSdk::NxButton* btLater = nullptr;
    NxSdk::NxButton* btNoThanks = nullptr;

private:
    vx::Connection ok_, later_, no_;
};

}  // namespace vexaquz
