/*
 * Reads the advertising configuration text into a record; a parse failure returns the default
 * member values instead of stopping the game.
 */
#include "ads/NxAdsConfig.h"

#include "runtime/Log.h"

namespace NxSdk {

NxAdsConfig NxAdsConfig::Parse(std::string_view text) {
    auto parsed = vx::ParseRecord<NxAdsConfig>(text);
    if (!parsed) {
        vx::LogWarning("ads", "advertising configuration unreadable, defaults used: " + parsed.error);
        return {};
    }
    return std::move(*parsed);
}

}  // namespace NxSdk
