#pragma once

#include <functional>
#include <optional>

namespace NxSdk {

// Whether an interstitial may be shown now, before any unit is asked:
//   1. never for a player without interstitials (ignore);
//   2. never once maxInters were counted today (maxInters <= 0: no cap);
//   3. never within maxTimeInters seconds of the last one counted in this run;
//   4. after the first of the day (and under the cap), only when a draw in [0, rate) gives 0.
// The first interstitial of a day is never lost to the draw; rate <= 0 draws nothing.
struct NxAdsInterstitialRule {
    bool ignoreInterAds = false;
    int maxInters = 0;
    int maxTimeInters = 0;
    int curInters = 0;
    std::optional<double> secondsSinceLast;  // none before the first of this run

    // `draw(n)` gives a uniform integer in [0, n).
    bool Allows(int rate, const std::function<int(int)>& draw) const;
};

}  // namespace NxSdk
