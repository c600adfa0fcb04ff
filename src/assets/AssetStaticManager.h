#pragma once

#include <string>
#include <vector>

#include "common/NxColor.h"
#include "common/NxPicture.h"
#include "runtime/Math.h"

namespace vx {
class DataFolder;
class SdlFontRegistry;
}  // namespace vx

namespace NxSdk {

// Assets the game ships in itself and that the catalogue does not carry: the main UI font (and
// its fallback chain, to which the downloaded Chinese font is added), the two game-type pictures,
// the ranking row colours and the shop's icon sizes.
// Installing a font writes its bytes to the data folder once ("AssetFonts/") and registers the
// file with the font registry. Main thread only; not copyable.
class AssetStaticManager {
public:
    struct Deps {
        vx::SdlFontRegistry* fonts = nullptr;  // null: fonts are not installed (tools, tests)
        const vx::DataFolder* dataFolder = nullptr;
        std::string uiFont = "default";
        std::vector<std::string> uiFallbacks = {"cjk"};  // the registry's chain for uiFont
    };

    explicit AssetStaticManager(Deps deps);
    ~AssetStaticManager();
    AssetStaticManager(const AssetStaticManager&) = delete;
    AssetStaticManager& operator=(const AssetStaticManager&) = delete;

    static AssetStaticManager* Instance();

    // Appends the catalogue's "PingFang-SC-Bold SDF" text font to the main UI font's fallbacks,
    // once; false when there is no such font (or it cannot be installed).
    bool LoadUIFontBlackAssetFallback();
    const NxSprite& GetSpriteGameType(bool isCoUp) const;
    const std::vector<std::string>& Fallbacks() const { return fallbacks_; }

    std::string uiFontBlackAsset;
    std::vector<NxSprite> sprGameTypes;  // [0] face-down game, [1] the standard game
    std::vector<NxColor> cBgRanks;
    std::vector<vx::Vec2> iconSizes;

private:
    vx::SdlFontRegistry* fonts_;
    const vx::DataFolder* dataFolder_;
    std::vector<std::string> fallbacks_;
};

}  // namespace NxSdk
