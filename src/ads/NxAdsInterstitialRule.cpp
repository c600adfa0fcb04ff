/*
 * Checks the plain values its caller fills in and stops at the first refusal, keeping no state of
 * its own.
 */
#include "ads/NxAdsInterstitialRule.h"

namespace NxSdk {

bool NxAdsInterstitialRule::Allows(int rate, const std::function<int(int)>& draw) const {
    if (ignoreInterAds) return false;
    if (maxInters > 0 && curInters >= maxInters) return false;
    if (secondsSinceLast && *secondsSinceLast < static_cast<double>(maxTimeInters)) return false;
    // With maxInters 3, curInters 1 and rate 4, one draw in four passes; an absent draw function
    // refuses. Without a cap nothing is drawn, whatever the rate.
    if (rate > 0 && maxInters > 0 && curInters > 0 && curInters < maxInters) {
        if (!draw || draw(rate) != 0) return false;
    }
    return true;
}

}  // namespace NxSdk
