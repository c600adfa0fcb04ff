#pragma once

#include <string>

#include "runtime/Signal.h"

namespace vexaquz {

// What the puzzle screen asks of the game around it that lives in other folders: the
// advertising manager (rewarded videos, interstitials), the main menu bar and the store-review
// prompt. The app wires one over those managers; without one (or where a manager is missing)
// the answers are the honest ones of an absent service: no video, no interstitial, nothing
// shown, so no reward is ever granted for a video nobody saw.
class PuzzleScreenHost {
public:
    virtual ~PuzzleScreenHost() = default;

    // --- Advertising ---
    virtual bool HasRewardedVideo() const { return false; }
    // Starts the rewarded video of a reward code ("freefzhint", ...); false when none can be
    // shown. A started video ends with onAdResult(code, rewarded).
    virtual bool ShowAdReward(const std::string& /*code*/) { return false; }
    // Asks for an interstitial at a rate; true when one is shown.
    virtual bool ShowInterstitial(int /*rate*/) { return false; }
    virtual bool HasNativeAd() const { return false; }
    vx::Signal<const std::string&, bool> onAdResult;

    // --- Menu bar ---
    virtual void SetMenuBarClickable(bool /*clickable*/) {}
    virtual void HideMenuBar() {}

    // --- Store review (its own counters decide whether it is offered) ---
    virtual void OfferStoreReview() {}
};

}  // namespace vexaquz
