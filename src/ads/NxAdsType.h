#pragma once

namespace NxSdk {

// Kinds of advertisement; the numbers are those of the unit list and of the house-ad fetch.
enum class NxAdsType : int { BANNER = 1, INTERSTITIAL = 2, VIDEO = 3, NATIVE = 4 };

}  // namespace NxSdk
