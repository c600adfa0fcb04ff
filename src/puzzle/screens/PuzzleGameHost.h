#pragma once

#include "puzzle/screens/PuzzleScreenHost.h"

namespace vexaquz {

// The puzzle screen's host in the game: rewarded videos, interstitials and the native slot of
// the advertising manager, the main menu bar and the rate prompt. A manager that is not there (a lone screen
// in a test) answers as an absent service does: no video, nothing shown.
class PuzzleGameHost final : public PuzzleScreenHost {
public:
    PuzzleGameHost();
    ~PuzzleGameHost() override;
    PuzzleGameHost(const PuzzleGameHost&) = delete;
    PuzzleGameHost& operator=(const PuzzleGameHost&) = delete;

    bool HasRewardedVideo() const override;
    bool ShowAdReward(const std::string& code) override;
    bool ShowInterstitial(int rate) override;
    bool HasNativeAd() const override;
    void SetMenuBarClickable(bool clickable) override;
    void HideMenuBar() override;
    void OfferStoreReview() override;

private:
    vx::Connection adsHeard_;
};

}  // namespace vexaquz
