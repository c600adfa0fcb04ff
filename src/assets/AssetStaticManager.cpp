/*
 * Holds the assets built into the game and extends the main UI font's fallback chain with the
 * catalogue's Chinese font. That step needs a registered AssetManager whose font set is already in
 * place; AssetManager::SetAssetFont triggers it. The font goes from memory to a file, then to the
 * font registry, and its name joins the chain last.
 */
#include "assets/AssetStaticManager.h"

#include <algorithm>
#include <cctype>

#include "assets/AssetManager.h"
#include "common/NxCommon.h"
#include "platform/SdlFontRegistry.h"
#include "runtime/DataFolder.h"
#include "runtime/Log.h"

namespace NxSdk {

namespace {
AssetStaticManager* g_instance = nullptr;

// Every character except letters, digits, '-' and '.' becomes '_': "PingFang-SC-Bold SDF-a.otf"
// turns into "PingFang-SC-Bold_SDF-a.otf". Slashes are replaced too, so the name adds no folder
// level.
std::string SafeFileName(const std::string& name) {
    std::string out;
    for (char c : name)
        out.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_');
    return out.empty() ? "font" : out;
}
}  // namespace

AssetStaticManager::AssetStaticManager(Deps deps)
    : uiFontBlackAsset(std::move(deps.uiFont)),
      cBgRanks{{0.98F, 0.93F, 0.80F, 1},
               {0.93F, 0.85F, 0.68F, 1},
               {0.24F, 0.13F, 0.07F, 1},
               {0.62F, 0.11F, 0.11F, 1}},
      iconSizes{{120, 120}, {150, 150}, {96, 96}},
      fonts_(deps.fonts),
      dataFolder_(deps.dataFolder),
      fallbacks_(std::move(deps.uiFallbacks)) {
    // The first instance keeps the slot until it is destroyed; a later one does not take over.
    if (!g_instance)
        g_instance = this;
    else
        vx::LogWarning("assets", "a second static asset manager stays unregistered");
}

AssetStaticManager::~AssetStaticManager() {
    if (g_instance == this) g_instance = nullptr;
}

AssetStaticManager* AssetStaticManager::Instance() {
    return g_instance;
}

const NxSprite& AssetStaticManager::GetSpriteGameType(bool isCoUp) const {
    // Static, because the method returns a reference that has to outlive the call when the list is
    // too short.
    static const NxSprite none;
    const size_t i = isCoUp ? 0 : 1;
    return i < sprGameTypes.size() ? sprGameTypes[i] : none;
}

bool AssetStaticManager::LoadUIFontBlackAssetFallback() {
    AssetManager* catalogue = AssetManager::Instance();
    const NxFontAsset* font =
        catalogue ? catalogue->GetTextFontByName(AssetManager::CHINESE_TEXT_FONT) : nullptr;
    if (!font || !*font) return false;
    // A name already in the chain counts as success, which makes repeated calls harmless.
    if (std::find(fallbacks_.begin(), fallbacks_.end(), font->name) != fallbacks_.end()) return true;
    if (fonts_ && dataFolder_) {
        // A path that is already set means the file was written before, so only the registration
        // is repeated.
        if (font->installedPath->empty()) {
            const std::string name =
                "AssetFonts/" + SafeFileName(font->name + "-" + font->file.substr(font->file.rfind('/') + 1));
            std::string error;
            auto path = dataFolder_->PathOf(name);
            if (!path || !dataFolder_->Write(name, *font->bytes, &error, {.mode = 0600, .sync = false})) {
                vx::LogWarning("assets", "cannot install font " + font->name + ": " + error);
                return false;
            }
            *font->installedPath = path->string();
        }
        fonts_->RegisterFont(font->name, *font->installedPath, font->faceIndex);
        // Added only after the install worked, so a failed attempt can be tried again. The
        // registry then gets the whole chain, with the new font at its end.
        fallbacks_.push_back(font->name);
        fonts_->SetFallbacks(uiFontBlackAsset, fallbacks_);
    } else {
        fallbacks_.push_back(font->name);
    }
    return true;
}

}  // namespace NxSdk
