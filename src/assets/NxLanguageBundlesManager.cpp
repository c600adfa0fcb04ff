/*
 * Turns an asset path from a translation into a pointer from the catalogue. The path is split at
 * its first slash: "fonts/Title" gives folder "fonts" and name "Title". The folder picks the
 * lookup, and the requested type can only rule that lookup out.
 */
#include "assets/NxLanguageBundlesManager.h"

#include "assets/NxAssetManager.h"

namespace NxSdk {

NxLanguageBundlesManager::Result NxLanguageBundlesManager::LoadFromBundle(std::string_view path,
                                                                          AssetType assetType) {
    const NxAssetManager* catalogue = NxAssetManager::singleton;
    const size_t slash = path.find('/');
    if (!catalogue || slash == std::string_view::npos) return {};
    const std::string_view folder = path.substr(0, slash);
    const std::string_view name = path.substr(slash + 1);
    // Exactly one slash with a name after it is accepted, so "fonts/" and "fonts/a/b" both give
    // monostate.
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    const bool wantsFont = assetType == AssetType::Any || assetType == AssetType::Font;
    const bool wantsMaterial = assetType == AssetType::Any || assetType == AssetType::TextMaterial;
    if (folder == FOLDER_FONTS && wantsFont) {
        // A null lookup falls through to the final return, so a Result never holds a null asset
        // pointer.
        if (const NxFontAsset* f = catalogue->GetFontByName(name)) return f;
    } else if (folder == FOLDER_TEXT_FONTS && wantsFont) {
        if (const NxFontAsset* f = catalogue->GetTextFontByName(name)) return f;
    } else if (folder == FOLDER_TEXT_MATERIALS && wantsMaterial) {
        if (const NxTextMaterial* m = catalogue->GetTextFontMaterialByName(name)) return m;
    }
    return {};
}

}  // namespace NxSdk
