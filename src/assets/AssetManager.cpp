/*
 * Holds the game's pictures, clips and styles, and fetches what is not there yet. Avatars are
 * looked for in memory, then in the data folder, and are downloaded last; the result reaches the
 * caller's callback at once or later. LoadStyle serves both board styles and backgrounds: it hands
 * out what is at hand and swaps in the requested style when its bundle answers. Downloads do not
 * fill the memory caches; CacheAvatar and CacheSpriteDownload do that when called. Font lookups go
 * to the AssetFont set, and setting a new one makes AssetStaticManager extend its fallback chain.
 */
#include "assets/AssetManager.h"

#include <algorithm>
#include <exception>

#include "assets/AssetStaticManager.h"
#include "assets/FileHelper.h"
#include "assets/NxAssetBundleController.h"
#include "common/NxCommon.h"
#include "runtime/Log.h"

namespace NxSdk {

namespace {

AssetManager* g_instance = nullptr;

// The source names that let one LoadStyle serve two kinds. Both live as long as the program, which
// matters because a pending load keeps a pointer to its kind.
const AssetManager::StyleKind CHESS{"Chess/default1", "Chess/", "chess_"};
const AssetManager::StyleKind BACKGROUND{"Background/default1", "Background/", "background_"};

// Matches "default" anywhere in the name. Such a style is built in and has no bundle to load or
// unload.
bool IsDefaultName(std::string_view name) {
    return name.find("default") != std::string_view::npos;
}

// Runs a caller's callback; what it throws stays here.
template <class F>
void Guarded(const char* what, F&& f) {
    // An exception here would skip the caller's remaining steps or unwind into the loader that
    // delivered the answer, so it ends as a warning.
    try {
        f();
    } catch (const std::exception& e) {
        vx::LogWarning("assets", std::string(what) + " callback failed: " + e.what());
    } catch (...) {
        vx::LogWarning("assets", std::string(what) + " callback failed");
    }
}

}  // namespace

AssetManager::AssetManager(Deps deps)
    : bundles_(deps.bundles), http_(deps.http), renderer_(deps.renderer), builtIn_(std::move(deps.builtIn)) {
    // The first catalogue takes the slot. One made while the slot is taken is not promoted later,
    // even after the first is destroyed.
    if (!g_instance)
        g_instance = this;
    else
        vx::LogWarning("assets", "a second asset catalogue stays unregistered");
    Initialize();
}

AssetManager::~AssetManager() {
    if (g_instance == this) g_instance = nullptr;
}

AssetManager* AssetManager::Instance() {
    return g_instance;
}

void AssetManager::LoadCatalogue(const NxAssetObject& c) {
    chessTexts = c.GetObjects("chessTexts");
    sprPuzzles = c.GetSprites("sprPuzzles");
    sprPackages = c.GetSprites("sprPackages");
    sprOthers = c.GetSprites("sprOthers");
    sprAvatars = c.GetSprites("sprAvatars");
    sprAvatarBorders = c.GetSprites("sprAvatarBorders");
    sprStickers = c.GetSprites("sprStickers");
    sprGolds = c.GetSprites("sprGolds");
    sprTables = c.GetSprites("sprTables");
    sprBackgrounds = c.GetSprites("sprBackgrounds");
    sprRanks = c.GetSprites("sprRanks");
    sprGameTypes = c.GetSprites("sprGameTypes");
    // The game-type pictures ship in the catalogue; the static manager shows them.
    if (AssetStaticManager* statics = AssetStaticManager::Instance();
        statics && statics->sprGameTypes.empty())
        statics->sprGameTypes = sprGameTypes;
    musicBackgrounds = c.GetClips("musicBackgrounds");
    musicBattles = c.GetClips("musicBattles");
    strColorPlayers = c.GetStrings("strColorPlayers");
    // Cleared first, so loading again does not append to the old sizes. Only pairs of numbers are
    // kept: [[120, 80], [5], "x"] gives the single size {120, 80}.
    itemSizeOther.clear();
    if (auto it = c.values.find("itemSizeOther"); it != c.values.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
                itemSizeOther.push_back({v[0].get<float>(), v[1].get<float>()});
}

NxSprite AssetManager::ById(const std::vector<NxSprite>& list, std::string_view id) {
    for (const auto& s : list)
        if (s.name == id) return s;
    return list.empty() ? NxSprite{} : list.front();
}

NxAudioClipPtr AssetManager::RandomOf(const std::vector<NxAudioClipPtr>& list) {
    if (list.empty()) return nullptr;
    // The index is not checked again, so RandomInt has to leave out its upper bound: three clips
    // need 0 to 2.
    return list[static_cast<size_t>(NxCommon::RandomInt(0, static_cast<int>(list.size())))];
}

NxAssetObjectPtr AssetManager::GetChessTextName(std::string_view ctname) const {
    for (const auto& t : chessTexts)
        if (t && t->name == ctname) return t;
    return nullptr;
}

NxSprite AssetManager::GetRankIcon(int index) const {
    // The sign is tested before the cast, since -1 as size_t would be a huge index. With five
    // icons, 0 to 4 give a picture and other values an empty sprite.
    if (index < 0 || static_cast<size_t>(index) >= sprRanks.size()) return {};
    return sprRanks[static_cast<size_t>(index)];
}

// The font lookups give null while no set is held. Their pointers belong to assetFont, so do not
// keep one past a change of the set.
const NxFontAsset* AssetManager::GetFontByName(std::string_view fname) const {
    return assetFont ? assetFont->FindFont(fname) : nullptr;
}

const NxFontAsset* AssetManager::GetTextFontByName(std::string_view fname) const {
    return assetFont ? assetFont->FindTextFont(fname) : nullptr;
}

const NxTextMaterial* AssetManager::GetTextFontMaterialByName(std::string_view mname) const {
    return assetFont ? assetFont->FindTextMaterial(mname) : nullptr;
}

void AssetManager::SetAssetFont(std::shared_ptr<AssetFont> font) {
    // Stored first, because the fallback step below finds its font by asking the registered
    // catalogue, which reads assetFont.
    assetFont = std::move(font);
    if (AssetStaticManager* statics = AssetStaticManager::Instance()) statics->LoadUIFontBlackAssetFallback();
}

// --- Avatars ---

void AssetManager::DeliverAvatar(const AvatarCallback& cb, const std::string& link,
                                 const NxSprite& sprite) const {
    // A caller may pass no callback; a download then still leaves its file in the data folder.
    if (cb) Guarded("avatar", [&] { cb(link, sprite); });
}

// Memory and file hits call back before this method returns, a download later. A failed download
// makes no call, while an empty link is answered with "#" and the first avatar of the catalogue.
void AssetManager::GetAvatarByLink(const std::string& link, AvatarCallback callback, bool isMe) {
    const NxSprite fallback = sprAvatars.empty() ? NxSprite{} : sprAvatars.front();
    const size_t slash = link.rfind('/');
    // Sprites and files are keyed by the last part of the link: "pics/u/12.png" gives "12.png",
    // and a link without a slash is used whole. Links that end alike therefore share one entry.
    const std::string filename = slash == std::string::npos ? link : link.substr(slash + 1);
    if (link.empty()) return DeliverAvatar(callback, "#", fallback);

    // The player's own avatar has a slot apart from the list, so other players' pictures cannot
    // push it out.
    if (!isMe) {
        for (const auto& s : sprAvatarCaches)
            if (s.name == filename) return DeliverAvatar(callback, link, s);
    } else if (sprAvatarMeCache && sprAvatarMeCache.name == filename) {
        return DeliverAvatar(callback, link, sprAvatarMeCache);
    }
    // A name the data folder does not accept, or an empty one, skips the disk both ways; the
    // picture is then downloaded each time memory has no match.
    const bool cacheable = !filename.empty() && FileHelper::IsSafeName(filename);
    if (cacheable && FileHelper::CheckFileExists(filename)) {
        NxTexture2D tex = FileHelper::LoadTexture(renderer_, filename);
        if (tex) return DeliverAvatar(callback, link, NxCommon::ConvertTexture2DSprite(tex, filename));
        FileHelper::DeleteFile(filename);  // a damaged file is fetched again
    }
    // The lambda runs after this method has returned, so it holds copies of the arguments. It also
    // holds a raw this and must not run once the catalogue is gone.
    NxCommon::DownloadImageFromURL(
        http_, renderer_, link, life_, [this, link, filename, cacheable, callback](NxTexture2D tex) {
            if (!tex) return;  // the caller keeps its current picture
            if (cacheable) FileHelper::SaveTextureToFile(tex, filename);
            DeliverAvatar(callback, link, NxCommon::ConvertTexture2DSprite(tex, filename));
        });
}

// Unlike avatars, this neither searches memory nor has a fallback picture: an empty link ends
// without a callback.
void AssetManager::GetPictureByLink(const std::string& link, const std::string& filename,
                                    AvatarCallback callback) {
    if (link.empty()) return;
    const bool cacheable = !filename.empty() && FileHelper::IsSafeName(filename);
    if (cacheable && FileHelper::CheckFileExists(filename)) {
        NxTexture2D tex = FileHelper::LoadTexture(renderer_, filename);
        if (tex) return DeliverAvatar(callback, link, NxCommon::ConvertTexture2DSprite(tex, filename));
        FileHelper::DeleteFile(filename);  // a damaged file is fetched again
    }
    NxCommon::DownloadImageFromURL(
        http_, renderer_, link, life_, [this, link, filename, cacheable, callback](NxTexture2D tex) {
            if (!tex) return;
            if (cacheable) FileHelper::SaveTextureToFile(tex, filename);
            DeliverAvatar(callback, link, NxCommon::ConvertTexture2DSprite(tex, filename));
        });
}

void AssetManager::CacheAvatar(const NxSprite& sprAvatar, bool isMe) {
    if (isMe) {
        sprAvatarMeCache = sprAvatar;
        return;
    }
    // Dropping the oldest at 21 entries leaves 20, and the push below makes 21 again, so the list
    // stays within AVATAR_CACHE_MAX.
    if (sprAvatarCaches.size() > AVATAR_CACHE_MAX - 1) sprAvatarCaches.pop_front();
    sprAvatarCaches.push_back(sprAvatar);
}

bool AssetManager::DestroyAvatar(NxSprite& spr) {
    if (!spr || spr.name.rfind("default", 0) == 0) return false;
    // Compares textures, not names, because several sprites can share one texture. A match in
    // either cache or in the catalogue's avatars means the picture is still needed.
    auto same = [&](const NxSprite& s) { return s.texture == spr.texture; };
    if (same(sprAvatarMeCache) || std::any_of(sprAvatarCaches.begin(), sprAvatarCaches.end(), same) ||
        std::any_of(sprAvatars.begin(), sprAvatars.end(), same))
        return false;
    spr = {};  // the texture goes with its last holder
    return true;
}

// --- Board styles and backgrounds ---

NxAssetObjectPtr AssetManager::BuiltIn(const std::string& path) const {
    if (!builtIn_) return nullptr;
    NxAssetObjectPtr obj;
    // A loader that throws leaves obj null, the same result as having no loader.
    Guarded("built-in resource", [&] { obj = builtIn_(path); });
    return obj;
}

// The callback can run twice: now with the style at hand, which may be null, and again when the
// bundle answers. A style that is already held, or a built-in one, gets a single call.
void AssetManager::LoadStyle(const StyleKind& kind, NxAssetObjectPtr& cache, const std::string& cname,
                             StyleCallback cb) {
    auto call = [&cb](const NxAssetObjectPtr& style) {
        if (cb) Guarded("style", [&] { cb(style); });
    };
    if (cache) {
        if (cache->name == cname) return call(cache);
    } else if (!IsDefaultName(cname)) {
        // Something to draw while waiting. With nothing held and "wood" asked for,
        // "Chess/default1" fills the cache until bundle "chess_wood" delivers its object "wood".
        cache = BuiltIn(kind.builtInDefault);
    }
    if (IsDefaultName(cname)) {
        // The old style is unloaded before the cache is overwritten, since its name is what tells
        // which bundle to close.
        UnloadStyle(kind, cache);
        cache = BuiltIn(std::string(kind.builtInFolder) + cname);
        return call(cache);
    }
    // Draw at once with what we have, then again when the requested style arrives.
    call(cache);
    // Points at a member, not a local, so it stays usable after this method returns.
    NxAssetObjectPtr* slot = &cache;
    const StyleKind* k = &kind;
    bundles_.LoadObject(
        std::string(kind.bundlePrefix) + cname, cname, nullptr,
        [this, slot, k, cb](const std::string&, NxAssetObjectPtr style) {
            // A failed load leaves the slot alone, and the style from the first call stays in use.
            if (!style) return;
            // The same style arriving twice (two loads raced) must not close its own bundle.
            if (!*slot || (*slot)->name != style->name) UnloadStyle(*k, *slot);
            *slot = style;
            // Uses the captured copy: call refers to this method's own parameter, which no longer
            // exists by now.
            if (cb) Guarded("style", [&] { cb(style); });
        },
        true, &life_);
}

void AssetManager::UnloadStyle(const StyleKind& kind, NxAssetObjectPtr& cache) {
    if (!cache) return;
    // The bundle name is rebuilt from the style's own name, so that name has to match the one it
    // was loaded under.
    if (!IsDefaultName(cache->name)) bundles_.UnloadAsset(std::string(kind.bundlePrefix) + cache->name, true);
    cache.reset();
}

void AssetManager::LoadChessResource(const std::string& cname, StyleCallback calback) {
    LoadStyle(CHESS, chessResourceCache, cname, std::move(calback));
}

void AssetManager::UnLoadChessResource() {
    UnloadStyle(CHESS, chessResourceCache);
}

void AssetManager::LoadBackgroundResource(const std::string& cname, StyleCallback calback) {
    LoadStyle(BACKGROUND, backgroundResourceCache, cname, std::move(calback));
}

void AssetManager::UnLoadBackgroundResource() {
    UnloadStyle(BACKGROUND, backgroundResourceCache);
}

// --- Downloaded pictures ---

NxSprite AssetManager::GetCacheSpriteDownload(const std::string& filename) const {
    auto it = dictSprDowloadCaches.find(filename);
    return it == dictSprDowloadCaches.end() ? NxSprite{} : it->second;
}

NxSprite AssetManager::CacheSpriteDownload(const std::string& filename, const NxSprite& spr) {
    // emplace does not replace: if the file name is already known, the earlier sprite stays and is
    // returned. Callers should go on with the returned sprite, not the one they passed.
    auto [it, added] = dictSprDowloadCaches.emplace(filename, spr);
    return it->second;
}

void AssetManager::RemoveCacheSpriteDownload(const std::string& filename) {
    dictSprDowloadCaches.erase(filename);
}

}  // namespace NxSdk
