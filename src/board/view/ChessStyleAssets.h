#pragma once

#include <memory>
#include <string>

#include "assets/AssetManager.h"
#include "assets/NxAssetObject.h"
#include "board/view/ChessStyle.h"
#include "runtime/Lifetime.h"

namespace vexaquz {

class BuiltinChessStyles;

// Bundle objects that carry the board's style records. The generic members (sprites, values)
// stay readable; `record` is what the board applies. Release drops both.
struct ChessResourceAsset : NxSdk::NxAssetObject {
    std::shared_ptr<const ChessResource> record;
    void Release() override;
};
struct ChessTextResourceAsset : NxSdk::NxAssetObject {
    std::shared_ptr<const ChessTextResource> record;
    void Release() override;
};
struct BackgroundResourceAsset : NxSdk::NxAssetObject {
    std::shared_ptr<const BackgroundResource> record;
    void Release() override;
};

// Manifest types of the board's bundle objects.
inline constexpr const char* TYPE_CHESS_RESOURCE = "ChessResource";
inline constexpr const char* TYPE_CHESS_TEXT_RESOURCE = "ChessTextResource";
inline constexpr const char* TYPE_BACKGROUND_RESOURCE = "BackgroundResource";

// The records read from a generic object: members as named in the records; a missing or
// mistyped member keeps the record's default.
std::shared_ptr<ChessResource> ChessResourceFromAsset(const NxSdk::NxAssetObject& generic);
std::shared_ptr<ChessTextResource> ChessTextResourceFromAsset(const NxSdk::NxAssetObject& generic);
std::shared_ptr<BackgroundResource> BackgroundResourceFromAsset(const NxSdk::NxAssetObject& generic);

// Makes LoadAsset<ChessResourceAsset> (and the glyph sets nested in the catalogue, and
// backgrounds) hand the board's records. Register before the catalogue bundle is loaded.
void RegisterChessStyleAssets(NxSdk::NxAssetTypes& types);

// The catalogue's built-in styles ("Chess/default1", "Background/default1") as bundle objects
// wrapping the built-in records. `styles` must outlive the loader. A path outside "Chess/" and
// "Background/" gives null.
NxSdk::AssetManager::ResourceLoader BuiltinStyleLoader(BuiltinChessStyles& styles);

// The board's style source backed by the asset catalogue: board styles and backgrounds from
// their bundles (the built-in default first, then the requested one), glyph sets from the
// catalogue's list, then from the built-in styles when given. Names may carry the built-in
// folder ("Chess/wood" and "wood" are the same style).
class AssetChessStyleCatalog : public ChessStyleCatalog {
public:
    AssetChessStyleCatalog(NxSdk::AssetManager& assets, BuiltinChessStyles* builtIn);

    void LoadChessResource(const std::string& name, ChessLoaded onLoaded) override;
    void LoadBackgroundResource(const std::string& name, BackgroundLoaded onLoaded) override;
    std::shared_ptr<const ChessTextResource> GetChessTextName(const std::string& name) override;

private:
    NxSdk::AssetManager& assets_;
    BuiltinChessStyles* builtIn_;
    vx::Lifetime life_;
};

}  // namespace vexaquz
