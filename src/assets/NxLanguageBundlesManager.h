#pragma once

#include <string_view>
#include <variant>

#include "assets/NxAssetObject.h"

namespace NxSdk {

// The source of assets that translations name by path ("fonts/<name>", "textfonts/<name>",
// "materials/<name>"): fonts and text materials of the catalogue's font set, through
// NxAssetManager::singleton.
class NxLanguageBundlesManager {
public:
    static constexpr std::string_view FOLDER_FONTS = "fonts";
    static constexpr std::string_view FOLDER_TEXT_FONTS = "textfonts";
    static constexpr std::string_view FOLDER_TEXT_MATERIALS = "materials";

    enum class AssetType { Any, Font, TextMaterial };
    using Result = std::variant<std::monostate, const NxFontAsset*, const NxTextMaterial*>;

    // The asset, or monostate for any other path, an asset of another type than asked, or no catalogue.
    static Result LoadFromBundle(std::string_view path, AssetType assetType = AssetType::Any);
};

}  // namespace NxSdk
