/*
 * Carries one display-name change from the typed input to the stored name. Send checks the input,
 * marks the change as pending and sends the request; OnAnswer takes the matching answer, ends the
 * pending state and on success updates the store. The owning screen has to pass web answers to
 * OnAnswer, since nothing here listens for them.
 */
#include "accounts/DisplayNameChange.h"

#include "accounts/SigninRules.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "common/NxAnalytics.h"
#include "common/NxTrackCode.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"

namespace vexaquz {

using NxSdk::WebService::NxWebServiceStatus;

bool DisplayNameChange::Send(const std::string& input, NxSdk::NxLayerController* layers) {
    if (pending_) return false;
    const SigninRules::DisplayName name = SigninRules::CheckDisplayName(input);
    if (!name.notice.empty()) {
        if (auto* toasts = NxSdk::NxNotifyController::Instance())
            toasts->AddNotify(name.notice, NxSdk::TypeNotify::Error);
        return false;
    }
    pending_ = true;
    // The request carries the filtered name while the trimmed one is kept for the store, so the
    // two may differ.
    sentName_ = name.trimmed;
    if (layers) layers->ShowLoading();
    GameWebService::SendUpdateDisplaynameRequest(name.filtered);
    return true;
}

std::optional<bool> DisplayNameChange::OnAnswer(const std::string& code, NxWebServiceStatus status,
                                                NxSdk::NxLayerController* layers) {
    if (code != APICode::UPDATE_DISPLAYNAME || !pending_) return std::nullopt;
    pending_ = false;
    if (layers) layers->HideLoading();
    // A failed answer leaves the stored name alone, and a new Send is possible again.
    if (status != NxWebServiceStatus::OK) return false;
    if (auto* toasts = NxSdk::NxNotifyController::Instance())
        toasts->AddNotify("50_PopupContents/UD_SUCCESS", NxSdk::TypeNotify::Success);
    if (DatabaseManager* store = DatabaseManager::Instance()) store->UpdateUserDisplayname(sentName_);
    NxSdk::NxAnalytics::TrackFirst(NxSdk::NxTrackCode::FIRST_RENAME);
    return true;
}

}  // namespace vexaquz
