/*
 * Matches web answers and video ends by code and by a waiting flag, then passes them to the
 * popup's callbacks. Listen has to run before a claim is sent or a video shown, because an answer
 * that comes with no listener is lost.
 */
#include "economy/GiftClaim.h"

#include "ads/NxAdsManager.h"

namespace vexaquz {

using NxSdk::WebService::NxWebServiceStatus;

void GiftClaim::Listen(std::function<void()> watched, Answered answered) {
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener(
            [this, answered = std::move(answered)](const std::string& code, NxWebServiceStatus status,
                                                   const std::string& data, const std::string&) {
                if (code != answerCode_ || !claiming_) return;
                // Cleared before the callback, so a popup that asks Claiming() inside it gets
                // false and can turn its buttons back on.
                claiming_ = false;
                answered(status, data);
            });
    if (auto* ads = NxSdk::NxAdsManager::Instance())
        ads_ = ads->AddListener([this, watched = std::move(watched)](const std::string& code, bool rewarded) {
            if (code != videoCode_ || !watching_) return;
            // A video left early ends the wait too, without a callback.
            watching_ = false;
            if (rewarded) watched();
        });
}

void GiftClaim::Stop() {
    web_.Disconnect();
    ads_.Disconnect();
    claiming_ = watching_ = false;
}

void GiftClaim::PlayVideo() {
    NxSdk::NxAdsManager* ads = NxSdk::NxAdsManager::Instance();
    if (!ads) return NxSdk::NxAdsManager::ShowNotLoadedNotice();
    if (ads->ShowAdRewardOrNotice(videoCode_)) watching_ = true;
}

}  // namespace vexaquz
