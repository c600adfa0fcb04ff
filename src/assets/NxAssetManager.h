#pragma once

#include <string_view>

#include "assets/NxAssetObject.h"

namespace NxSdk {

// Base of the asset catalogue: the font lookups the localization package uses (through
// `singleton`, so the lower layers need not know the catalogue). The base finds nothing.
class NxAssetManager {
public:
    NxAssetManager() = default;
    virtual ~NxAssetManager();
    NxAssetManager(const NxAssetManager&) = delete;
    NxAssetManager& operator=(const NxAssetManager&) = delete;

    // The registered catalogue, or null. Initialize() registers this one; destruction unregisters.
    static NxAssetManager* singleton;
    void Initialize() { singleton = this; }

    virtual const NxFontAsset* GetFontByName(std::string_view /*fname*/) const { return nullptr; }
    virtual const NxFontAsset* GetTextFontByName(std::string_view /*fname*/) const { return nullptr; }
    virtual const NxTextMaterial* GetTextFontMaterialByName(std::string_view /*mname*/) const {
        return nullptr;
    }
};

}  // namespace NxSdk
