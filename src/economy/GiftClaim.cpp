#include "economy/GiftClaim.h"

#include "ads/NxAdsManager.h"

namespace vexaquz {

using NxSdk::WebService::NxWebServiceStatus;

void GiftClaim::Listen(std::function<void()> watched, Answered answered) {
    watched_ = std::move(watched);
    answered_ = std::move(answered);
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                       const std::string& data,
                                       const std::string&) { OnAnswer(code, status, data); });
    if (auto* ads = NxSdk::NxAdsManager::Instance())
        ads_ =
            ads->AddListener([this](const std::string& code, bool rewarded) { OnVideoEnd(code, rewarded); });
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

void GiftClaim::OnAnswer(const std::string& code, NxWebServiceStatus status, const std::string& data) {
    if (code != answerCode_ || !claiming_) return;
    claiming_ = false;
    if (answered_) answered_(status, data);
}

void GiftClaim::OnVideoEnd(const std::string& code, bool rewarded) {
    if (code != videoCode_ || !watching_) return;
    watching_ = false;
    if (rewarded && watched_) watched_();
}

}  // namespace vexaquz
