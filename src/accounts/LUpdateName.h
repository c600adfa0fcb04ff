#pragma once

#include <string>

#include "accounts/DisplayNameChange.h"
#include "backend/NxWebServiceRecords.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace vexaquz {

class UIAccountField;

// The name change (layer "LUpdateName"): one field for a new display name, the change button
// and the close button. Opened after sign-in while the account still carries a generated name
// ("guest_…"); the post-sign-in sequence waits until it closes. The name is checked
// (SigninRules::CheckDisplayName) before "updateInfo" sends it; the store takes it on success.
class LUpdateName : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LUpdateName";

    explicit LUpdateName(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    void HideLayer() override;

    void BtChangeClickListener();
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status);

    UIAccountField* inputName = nullptr;

private:
    DisplayNameChange change_;
    vx::Connection web_, changeClick_, close_;
};

}  // namespace vexaquz
