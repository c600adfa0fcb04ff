#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetFont.h"
#include "assets/NxAssetManager.h"
#include "assets/NxAssetObject.h"
#include "common/NxPicture.h"
#include "runtime/Lifetime.h"
#include "runtime/Math.h"

namespace vx {
class HttpClient;
class Renderer;
}  // namespace vx

namespace NxSdk {

class NxAssetBundleController;

// The game's asset catalogue: the lists of pictures, clips and glyph sets that the "assetgame"
// bundle's "AssetManager" object carries (LoadCatalogue fills them), the current board style and
// background (each loaded from its own bundle, one of each held at a time), the avatar caches
// (the player's own and at most AVATAR_CACHE_MAX of other players, oldest out first), downloaded
// pictures by file name, and the Chinese font set.
// Board styles and backgrounds are objects of the bundle layer (NxAssetObject; the board module
// registers the factory that makes its typed records); the built-in ones ("Chess/default1",
// "Background/default1") come from the resource loader the wiring sets.
// Main thread only; not copyable.
class AssetManager : public NxAssetManager {
public:
    static constexpr size_t AVATAR_CACHE_MAX = 21;
    static constexpr const char* CHINESE_TEXT_FONT = "PingFang-SC-Bold SDF";

    using ResourceLoader = std::function<NxAssetObjectPtr(const std::string& path)>;
    using StyleCallback = std::function<void(NxAssetObjectPtr style)>;
    using AvatarCallback = std::function<void(const std::string& link, const NxSprite& sprite)>;

    struct Deps {
        NxAssetBundleController& bundles;
        vx::HttpClient& http;
        vx::Renderer& renderer;
        ResourceLoader builtIn;  // the app's own styles by path; may be empty
    };

    explicit AssetManager(Deps deps);
    ~AssetManager() override;
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    // The first catalogue made and still alive; null when none.
    static AssetManager* Instance();

    // Fills the lists from the catalogue object of the "assetgame" bundle.
    void LoadCatalogue(const NxAssetObject& catalogue);

    // The sprite of the list whose name equals id; the list's first when none does (empty list:
    // an empty sprite).
    NxSprite GetPuzzleById(std::string_view id) const { return ById(sprPuzzles, id); }
    NxSprite GetPackageById(std::string_view id) const { return ById(sprPackages, id); }
    NxSprite GetOtherById(std::string_view id) const { return ById(sprOthers, id); }
    NxSprite GetAvatarById(std::string_view id) const { return ById(sprAvatars, id); }
    NxSprite GetAvatarBorderById(std::string_view id) const { return ById(sprAvatarBorders, id); }
    NxSprite GetStickerById(std::string_view id) const { return ById(sprStickers, id); }
    NxSprite GetGoldById(std::string_view id) const { return ById(sprGolds, id); }
    NxSprite GetBoardById(std::string_view id) const { return ById(sprTables, id); }
    NxSprite GetBackgroundById(std::string_view id) const { return ById(sprBackgrounds, id); }
    NxAssetObjectPtr GetChessTextName(std::string_view ctname) const;
    NxSprite GetRankIcon(int index) const;
    NxAudioClipPtr GetRandomMusicBackground() const { return RandomOf(musicBackgrounds); }
    NxAudioClipPtr GetRandomMusicBattle() const { return RandomOf(musicBattles); }

    const NxFontAsset* GetFontByName(std::string_view fname) const override;
    const NxFontAsset* GetTextFontByName(std::string_view fname) const override;
    const NxTextMaterial* GetTextFontMaterialByName(std::string_view mname) const override;
    void SetAssetFont(std::shared_ptr<AssetFont> font);
    bool HasAssetFont() const { return assetFont != nullptr; }

    // Avatars by URL; the callback gets the link so a reused row can ignore a late answer.
    void GetAvatarByLink(const std::string& link, AvatarCallback callback, bool isMe);
    void CacheAvatar(const NxSprite& sprAvatar, bool isMe);
    // A downloaded picture (an event banner): the data folder's file `filename` when it is there
    // and decodes, else fetched from link and saved under filename. The callback gets the link so
    // a reused row can ignore a late answer; it is not called when the download fails.
    void GetPictureByLink(const std::string& link, const std::string& filename, AvatarCallback callback);
    // Frees an avatar that no cache holds (clears the sprite); false when it is kept.
    bool DestroyAvatar(NxSprite& sprAvatar);

    void LoadChessResource(const std::string& cname, StyleCallback calback);
    void UnLoadChessResource();
    void LoadBackgroundResource(const std::string& cname, StyleCallback calback);
    void UnLoadBackgroundResource();

    NxSprite GetCacheSpriteDownload(const std::string& filename) const;
    NxSprite CacheSpriteDownload(const std::string& filename, const NxSprite& spr);
    void RemoveCacheSpriteDownload(const std::string& filename);

    std::vector<NxAssetObjectPtr> chessTexts;
    std::vector<NxSprite> sprPuzzles, sprPackages, sprOthers, sprAvatars, sprAvatarBorders, sprStickers,
        sprGolds, sprTables, sprBackgrounds, sprRanks, sprGameTypes;
    std::vector<NxAudioClipPtr> musicBackgrounds, musicBattles;
    std::vector<vx::Vec2> itemSizeOther;
    std::vector<std::string> strColorPlayers;

    NxSprite sprAvatarMeCache;
    std::deque<NxSprite> sprAvatarCaches;
    std::map<std::string, NxSprite> dictSprDowloadCaches;
    NxAssetObjectPtr chessResourceCache;
    NxAssetObjectPtr backgroundResourceCache;
    std::shared_ptr<AssetFont> assetFont;

    // Where one kind of style comes from.
    struct StyleKind {
        const char* builtInDefault;  // "Chess/default1"
        const char* builtInFolder;   // "Chess/"
        const char* bundlePrefix;    // "chess_"
    };

private:
    static NxSprite ById(const std::vector<NxSprite>& list, std::string_view id);
    static NxAudioClipPtr RandomOf(const std::vector<NxAudioClipPtr>& list);
    void LoadStyle(const StyleKind& kind, NxAssetObjectPtr& cache, const std::string& cname,
                   StyleCallback cb);
    void UnloadStyle(const StyleKind& kind, NxAssetObjectPtr& cache);
    NxAssetObjectPtr BuiltIn(const std::string& path) const;
    void DeliverAvatar(const AvatarCallback& cb, const std::string& link, const NxSprite& sprite) const;

    NxAssetBundleController& bundles_;
    vx::HttpClient& http_;
    vx::Renderer& renderer_;
    ResourceLoader builtIn_;
    vx::Lifetime life_;
};

}  // namespace NxSdk
