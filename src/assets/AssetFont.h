#pragma once

#include <string_view>
#include <vector>

#include "assets/NxAssetObject.h"

namespace NxSdk {

// The font set that Chinese needs ("assetfont" bundle, object "AssetFont"): fonts, text fonts
// and text materials, each found by its object name. Read from the manifest lists of the same names.
class AssetFont : public NxAssetObject {
public:
    static constexpr const char* TYPE = "AssetFont";

    AssetFont() = default;
    explicit AssetFont(const NxAssetObject& generic);

    std::vector<NxFontAsset> fonts;
    std::vector<NxFontAsset> textFonts;
    std::vector<NxTextMaterial> textMaterials;

    // The first entry of that name, or null.
    const NxFontAsset* FindFont(std::string_view fname) const;
    const NxFontAsset* FindTextFont(std::string_view fname) const;
    const NxTextMaterial* FindTextMaterial(std::string_view mname) const;

    void Release() override;
};

}  // namespace NxSdk
