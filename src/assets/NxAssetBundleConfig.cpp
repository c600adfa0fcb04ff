/*
 * Looks bundles up by scanning the configured list in order, returning a copy of the match.
 */
#include "assets/NxAssetBundleConfig.h"

namespace NxSdk {

std::optional<NxAssetBundleItem> NxAssetBundleConfig::GetAssetByName(std::string_view name) const {
    if (!assets) return std::nullopt;
    for (const auto& item : *assets)
        if (item.name == name) return item;
    return std::nullopt;
}

}  // namespace NxSdk
