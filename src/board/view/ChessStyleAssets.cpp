/*
 * Turns generic bundle objects into the style records the board applies, and serves those records
 * by name. Registration ties one converter to each manifest type, so that a loaded object arrives
 * as an asset with its record attached; it has to happen before loading. The built-in styles are
 * wrapped in the same asset types, so the catalogue handles both sources alike. It strips the
 * folder from a name, asks the asset manager and passes on the record it finds in an answer.
 */
#include "board/view/ChessStyleAssets.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "board/view/BuiltinChessStyles.h"
#include "runtime/Log.h"

namespace vexaquz {

namespace {

constexpr const char* LOG_TAG = "board-style";
constexpr std::string_view CHESS_FOLDER = "Chess/";
constexpr std::string_view BACKGROUND_FOLDER = "Background/";

uint8_t Channel(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return static_cast<uint8_t>(std::lround(std::min(v, 1.0F) * 255.0F));
}

vx::Color ToColor(const NxSdk::NxColor& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// The fallback goes to floats and back through ToColor. Rounding in Channel restores the same
// byte, for example 58 / 255 * 255 gives 58 again, so a missing member leaves the colour
// unchanged.
vx::Color ReadColor(const NxSdk::NxAssetObject& o, std::string_view key, vx::Color fallback) {
    const NxSdk::NxColor none{fallback.r / 255.0F, fallback.g / 255.0F, fallback.b / 255.0F,
                              fallback.a / 255.0F};
    return ToColor(o.GetColor(key, none));
}

// A nested settings object read with the generic typed getters.
NxSdk::NxAssetObject Section(const NxSdk::NxAssetObject& o, std::string_view key) {
    // Stays empty when the key is missing or does not hold an object. The callers' getters then
    // fall back to the defaults passed to them, so no caller has to test for the section.
    NxSdk::NxAssetObject section;
    auto it = o.values.find(key);
    if (it != o.values.end() && it->is_object()) section.values = *it;
    return section;
}

// Strips the folder only at the very front and with exact case; a name without it comes back
// unchanged.
std::string WithoutFolder(const std::string& name, std::string_view folder) {
    return name.starts_with(folder) ? name.substr(folder.size()) : name;
}

// Joins a typed asset with its finished record, whose ownership is shared from here on.
template <class Asset, class Record>
NxSdk::NxAssetObjectPtr Wrap(const NxSdk::NxAssetObject& generic, std::shared_ptr<Record> record) {
    auto asset = std::make_shared<Asset>();
    // The cast selects the base part's assignment: name, type, sprites and values are copied from
    // the generic object, while the record is set separately on the next line.
    static_cast<NxSdk::NxAssetObject&>(*asset) = generic;
    asset->record = std::move(record);
    return asset;
}

}  // namespace

// Gives up this asset's share of the record before the base releases its own data. A board that
// was handed the record holds a share too, so the record itself lives on until that is dropped.
void ChessResourceAsset::Release() {
    record.reset();
    NxAssetObject::Release();
}

void ChessTextResourceAsset::Release() {
    record.reset();
    NxAssetObject::Release();
}

void BackgroundResourceAsset::Release() {
    record.reset();
    NxAssetObject::Release();
}

// Starts from a record with its defaults and overwrites what the object supplies. goBackground is
// a function and is not read from the object, so it stays empty in records made here.
std::shared_ptr<ChessResource> ChessResourceFromAsset(const NxSdk::NxAssetObject& o) {
    auto r = std::make_shared<ChessResource>();
    r->name = o.name;
    r->sprTable = o.GetSprite("sprTable");
    r->sprChessRed = o.GetSprite("sprChessRed");
    r->sprChessBlack = o.GetSprite("sprChessBlack");
    r->sprNoneRed = o.GetSprite("sprNoneRed");
    r->sprNoneBlack = o.GetSprite("sprNoneBlack");
    r->chessTextName = o.GetString("chessTextName");
    const std::vector<float> pos = o.GetVector("posText");
    // Two numbers are needed for a position: a shorter list keeps the default, and numbers after
    // the second are ignored.
    if (pos.size() >= 2) r->posText = {pos[0], pos[1]};
    r->musicBG = o.GetString("musicBG");
    r->sprBackground = o.GetSprite("sprBackground");
    r->hideChair = o.GetBool("hideChair");
    // The record's own value is passed as the fallback, so the defaults are kept in one place, the
    // struct.
    r->cName = ReadColor(o, "cName", r->cName);
    r->cOutline = ReadColor(o, "cOutline", r->cOutline);
    r->cShadow = ReadColor(o, "cShadow", r->cShadow);
    r->cWaiting = ReadColor(o, "cWaiting", r->cWaiting);
    r->cLastMove1 = ReadColor(o, "cLastMove1", r->cLastMove1);
    r->cLastMove2 = ReadColor(o, "cLastMove2", r->cLastMove2);
    r->cCanMove = ReadColor(o, "cCanMove", r->cCanMove);
    r->cAttack = ReadColor(o, "cAttack", r->cAttack);

    // The three text settings are nested objects with repeated member names such as "color" and
    // "softness", so each is read through its own section.
    const NxSdk::NxAssetObject face = Section(o, "faceSetting");
    r->faceSetting.color = face.GetColor("color", r->faceSetting.color);
    r->faceSetting.softness = face.GetFloat("softness", r->faceSetting.softness);
    r->faceSetting.dilate = face.GetFloat("dilate", r->faceSetting.dilate);
    const NxSdk::NxAssetObject outline = Section(o, "outlineSetting");
    r->outlineSetting.outlineActive = outline.GetBool("outlineActive", r->outlineSetting.outlineActive);
    r->outlineSetting.color = outline.GetColor("color", r->outlineSetting.color);
    r->outlineSetting.thickness = outline.GetFloat("thickness", r->outlineSetting.thickness);
    const NxSdk::NxAssetObject under = Section(o, "underlaySetting");
    r->underlaySetting.underlayActive = under.GetBool("underlayActive", r->underlaySetting.underlayActive);
    r->underlaySetting.color = under.GetColor("color", r->underlaySetting.color);
    r->underlaySetting.offsetX = under.GetFloat("offsetX", r->underlaySetting.offsetX);
    r->underlaySetting.offsetY = under.GetFloat("offsetY", r->underlaySetting.offsetY);
    r->underlaySetting.dilate = under.GetFloat("dilate", r->underlaySetting.dilate);
    r->underlaySetting.softness = under.GetFloat("softness", r->underlaySetting.softness);
    return r;
}

std::shared_ptr<ChessTextResource> ChessTextResourceFromAsset(const NxSdk::NxAssetObject& o) {
    auto r = std::make_shared<ChessTextResource>();
    r->name = o.name;
    // Lists shorter than the seven kinds leave the rest without a glyph; extra entries are ignored.
    const auto& reds = o.GetSprites("sprChessReds");
    const auto& blacks = o.GetSprites("sprChessBlacks");
    for (size_t i = 0; i < r->sprChessReds.size(); ++i) {
        if (i < reds.size()) r->sprChessReds[i] = reds[i];
        if (i < blacks.size()) r->sprChessBlacks[i] = blacks[i];
    }
    r->tintRed = ReadColor(o, "tintRed", r->tintRed);
    r->tintBlack = ReadColor(o, "tintBlack", r->tintBlack);
    return r;
}

std::shared_ptr<BackgroundResource> BackgroundResourceFromAsset(const NxSdk::NxAssetObject& o) {
    auto r = std::make_shared<BackgroundResource>();
    r->name = o.name;
    r->sprBackground = o.GetSprite("sprBackground");
    r->musicBG = o.GetString("musicBG");
    r->hideChair = o.GetBool("hideChair");
    return r;
}

// The callbacks capture nothing, so they may be kept for as long as the registry likes. Each reads
// the record from the generic object and then wraps both together.
void RegisterChessStyleAssets(NxSdk::NxAssetTypes& types) {
    types.Register(TYPE_CHESS_RESOURCE, [](const NxSdk::NxAssetObject& g) {
        return Wrap<ChessResourceAsset>(g, ChessResourceFromAsset(g));
    });
    types.Register(TYPE_CHESS_TEXT_RESOURCE, [](const NxSdk::NxAssetObject& g) {
        return Wrap<ChessTextResourceAsset>(g, ChessTextResourceFromAsset(g));
    });
    types.Register(TYPE_BACKGROUND_RESOURCE, [](const NxSdk::NxAssetObject& g) {
        return Wrap<BackgroundResourceAsset>(g, BackgroundResourceFromAsset(g));
    });
}

NxSdk::AssetManager::ResourceLoader BuiltinStyleLoader(BuiltinChessStyles& styles) {
    // Holds the styles by reference and tells the two kinds apart by the path's folder.
    return [&styles](const std::string& path) -> NxSdk::NxAssetObjectPtr {
        NxSdk::NxAssetObject generic;
        if (path.starts_with(CHESS_FOLDER)) {
            // The callback writes to this local, so the built-in styles have to answer before the
            // call returns. If they answer more than once, the last answer is the one used.
            std::shared_ptr<const ChessResource> found;
            styles.LoadChessResource(
                path, [&found](std::shared_ptr<const ChessResource> s) { found = std::move(s); });
            if (!found) return nullptr;
            // Named as the catalogue asks for it ("default1"), so a second ask finds it cached.
            generic.name = WithoutFolder(path, CHESS_FOLDER);
            generic.type = TYPE_CHESS_RESOURCE;
            auto asset = std::make_shared<ChessResourceAsset>();
            static_cast<NxSdk::NxAssetObject&>(*asset) = generic;
            asset->record = std::move(found);
            return asset;
        }
        if (path.starts_with(BACKGROUND_FOLDER)) {
            std::shared_ptr<const BackgroundResource> found;
            styles.LoadBackgroundResource(
                path, [&found](std::shared_ptr<const BackgroundResource> b) { found = std::move(b); });
            if (!found) return nullptr;
            generic.name = WithoutFolder(path, BACKGROUND_FOLDER);
            generic.type = TYPE_BACKGROUND_RESOURCE;
            auto asset = std::make_shared<BackgroundResourceAsset>();
            static_cast<NxSdk::NxAssetObject&>(*asset) = generic;
            asset->record = std::move(found);
            return asset;
        }
        return nullptr;
    };
}

AssetChessStyleCatalog::AssetChessStyleCatalog(NxSdk::AssetManager& assets, BuiltinChessStyles* builtIn)
    : assets_(assets), builtIn_(builtIn) {}

// May call onLoaded several times, once for each usable answer from the asset manager, so the
// callback has to accept repeats.
void AssetChessStyleCatalog::LoadChessResource(const std::string& name, ChessLoaded onLoaded) {
    if (!onLoaded) return;
    // An answer may come after this catalogue is gone; the watch lets the callback notice that and
    // drop it.
    const vx::Lifetime::Weak alive = life_.Watch();
    assets_.LoadChessResource(WithoutFolder(name, CHESS_FOLDER),
                              [alive, onLoaded](NxSdk::NxAssetObjectPtr style) {
                                  if (!alive.Alive() || !style) return;
                                  // The cast fails for an object of another type, and a matching
                                  // asset may have lost its record through Release. Both end in a
                                  // warning without calling onLoaded, so the caller keeps the
                                  // style it has.
                                  auto typed = std::dynamic_pointer_cast<ChessResourceAsset>(style);
                                  if (!typed || !typed->record) {
                                      vx::LogWarning(LOG_TAG, "\"" + style->name + "\" is not a board style");
                                      return;
                                  }
                                  onLoaded(typed->record);
                              });
}

// Follows the same path as LoadChessResource: a late or null answer is dropped quietly, and an
// object without a background record is logged.
void AssetChessStyleCatalog::LoadBackgroundResource(const std::string& name, BackgroundLoaded onLoaded) {
    if (!onLoaded) return;
    const vx::Lifetime::Weak alive = life_.Watch();
    assets_.LoadBackgroundResource(
        WithoutFolder(name, BACKGROUND_FOLDER), [alive, onLoaded](NxSdk::NxAssetObjectPtr bg) {
            if (!alive.Alive() || !bg) return;
            auto typed = std::dynamic_pointer_cast<BackgroundResourceAsset>(bg);
            if (!typed || !typed->record) {
                vx::LogWarning(LOG_TAG, "\"" + bg->name + "\" is not a background");
                return;
            }
            onLoaded(typed->record);
        });
}

// The cast passes a null result through, so an unknown name and an object of the wrong type both
// reach the built-in styles. Without those the answer is null.
std::shared_ptr<const ChessTextResource> AssetChessStyleCatalog::GetChessTextName(const std::string& name) {
    if (auto typed = std::dynamic_pointer_cast<ChessTextResourceAsset>(assets_.GetChessTextName(name));
        typed && typed->record)
        return typed->record;
    return builtIn_ ? builtIn_->GetChessTextName(name) : nullptr;
}

}  // namespace vexaquz
