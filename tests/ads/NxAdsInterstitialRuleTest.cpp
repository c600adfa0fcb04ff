// The interstitial decision alone: what is asked before any unit is.
#include "ads/NxAdsInterstitialRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using NxSdk::NxAdsInterstitialRule;

// The rule holds whether the player is spared, the cap, the gap in seconds, the day's count and
// the seconds since the last showing, empty if there was none in this run.
TEST(NxAdsInterstitialRuleTest, CapGapRateAndTheDraw) {
    struct Case {
        const char* what;
        NxAdsInterstitialRule rule;
        int rate;
        int drawn;  // what the draw gives; -1: the draw must not be made
        bool allowed;
    };
    const std::optional<double> none;
    // With a gap of 60, 59.5 seconds refuses and 60.0 allows. A cap of 0 means no cap, so a count
    // of 50 passes. A count of 0 skips the draw even at rate 9, but a count of 1 with no earlier
    // showing in this run still draws.
    const std::vector<Case> cases = {
        {"a player without interstitials", {true, 3, 60, 0, none}, 0, -1, false},
        {"first of the day, whatever the rate", {false, 3, 60, 0, none}, 9, -1, true},
        {"daily cap reached", {false, 3, 60, 3, none}, 0, -1, false},
        {"over the cap", {false, 3, 60, 4, 1000.0}, 2, -1, false},
        {"no cap", {false, 0, 60, 50, 61.0}, 2, -1, true},
        {"within the gap", {false, 3, 60, 1, 59.5}, 0, -1, false},
        {"the gap just over", {false, 3, 60, 1, 60.0}, 0, -1, true},
        {"later one, the draw gives 0", {false, 3, 60, 1, 100.0}, 2, 0, true},
        {"later one, the draw gives 1", {false, 3, 60, 2, 100.0}, 2, 1, false},
        {"rate 0 skips the draw", {false, 3, 60, 2, 100.0}, 0, -1, true},
        {"negative rate skips the draw", {false, 3, 60, 2, 100.0}, -4, -1, true},
        {"first of a run on a day already counted", {false, 3, 60, 1, none}, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int draws = 0;
        int asked = 0;
        const bool allowed = c.rule.Allows(c.rate, [&](int n) {
            ++draws;
            asked = n;
            return c.drawn;
        });
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(draws, c.drawn < 0 ? 0 : 1);
        if (draws) {
            EXPECT_EQ(asked, c.rate) << "the draw is over [0, rate)";
        }
    }
}

}  // namespace
