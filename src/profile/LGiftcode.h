#pragma once

#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxInputField;
}

namespace vexaquz {

// The gift-code popup (layer "LGiftcode"): a code field and the submit button. The backend has
// no gift-code call yet, so a submit sends nothing and tells the player the feature is coming.
class LGiftcode : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LGiftcode";
    static constexpr size_t CODE_UNITS = 32;

    explicit LGiftcode(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    bool OnSubmitKey() override;
    void BtSubmitClickListener();

    NxSdk::NxInputField* inputCode = nullptr;

private:
    vx::Connection submit_, enter_, close_;
};

}  // namespace vexaquz
