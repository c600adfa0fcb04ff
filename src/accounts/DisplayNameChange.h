#pragma once

#include <optional>
#include <string>

#include "backend/NxWebServiceController.h"

namespace NxSdk {
class NxLayerController;
}

namespace vexaquz {

// The display-name change every name screen makes ("LUpdateName", the account editor): the name
// checked (SigninRules::CheckDisplayName, a refusal shown as an error notice), "updateInfo" sent
// once at a time, and on its success the store's new name, the success notice and the
// first-rename event.
class DisplayNameChange {
public:
    // Checks and sends `input`; false when refused or while a change is in flight.
    bool Send(const std::string& input, NxSdk::NxLayerController* layers);
    // Nothing for an answer this change did not ask for; else whether the name changed.
    std::optional<bool> OnAnswer(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                                 NxSdk::NxLayerController* layers);
    // Forgets a change in flight (its screen closed).
    void Reset() { pending_ = false; }
    bool Pending() const { return pending_; }

private:
    bool pending_ = false;
    std::string sentName_;  // trimmed input of the request in flight
};

}  // namespace vexaquz
