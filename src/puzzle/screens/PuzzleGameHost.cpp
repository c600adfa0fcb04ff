/*
 * Passes the puzzle screen's requests on to the global managers, looking each one up at the moment
 * of the call. A missing manager turns a query into false and a command into nothing. Ad results
 * travel the other way, from the manager's listener into onAdResult.
 */
#include "puzzle/screens/PuzzleGameHost.h"

#include "ads/NxAdsManager.h"
#include "menu/MenuBarController.h"
#include "social/NxRateAppController.h"

namespace vexaquz {

PuzzleGameHost::PuzzleGameHost() {
    // The lookup for the listener happens once, here: an ads manager created after this host can
    // still show ads for it, but its results do not reach onAdResult.
    if (auto* ads = NxSdk::NxAdsManager::Instance())
        adsHeard_ = ads->AddListener(
            [this](const std::string& code, bool rewarded) { onAdResult.Emit(code, rewarded); });
}

PuzzleGameHost::~PuzzleGameHost() = default;

bool PuzzleGameHost::HasRewardedVideo() const {
    const auto* ads = NxSdk::NxAdsManager::Instance();
    return ads && ads->IsHaveVideoAds();
}

bool PuzzleGameHost::ShowAdReward(const std::string& code) {
    auto* ads = NxSdk::NxAdsManager::Instance();
    return ads && ads->ShowAdReward(code);
}

bool PuzzleGameHost::ShowInterstitial(int rate) {
    auto* ads = NxSdk::NxAdsManager::Instance();
    return ads && ads->ShowAdInterstitial(rate);
}

bool PuzzleGameHost::HasNativeAd() const {
    const auto* ads = NxSdk::NxAdsManager::Instance();
    return ads && ads->IsHaveNativeAds();
}

void PuzzleGameHost::SetMenuBarClickable(bool clickable) {
    if (auto* bar = MenuBarController::Instance()) bar->SetSubtreeInput(clickable);
}

void PuzzleGameHost::OfferStoreReview() {
    if (auto* rate = NxSdk::NxRateAppController::Instance()) rate->ShowRate();
}

void PuzzleGameHost::HideMenuBar() {
    if (auto* bar = MenuBarController::Instance()) bar->HideMenu();
}

}  // namespace vexaquz
