#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/NxAudioClip.h"
#include "common/NxColor.h"
#include "common/NxPicture.h"
#include "runtime/JsonRecord.h"

namespace NxSdk {

// A font file carried by a bundle: found by its object name; the bytes stay in memory until a
// font registry installs them (it writes them to the data folder and records the path).
struct NxFontAsset {
    std::string name;
    std::string file;  // path inside the bundle, e.g. "fonts/NotoSansCJK-Bold.ttc"
    int faceIndex = 0;
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<std::string> installedPath = std::make_shared<std::string>();

    explicit operator bool() const { return bytes && !bytes->empty(); }
};

// A text style that a translation or a text may switch to: the font family and its colours.
struct NxTextMaterial {
    std::string name;
    std::string font;  // font family; empty keeps the text's own
    NxColor face{1, 1, 1, 1};
    bool outline = false;
    NxColor outlineColor{0, 0, 0, 1};
    float outlineThickness = 0;
};

// One object loaded out of an asset bundle (a board style, a background, the catalogue, a font
// set). Its manifest names pictures, clips, fonts and nested objects by member; all of them are
// decoded when the object is loaded, so the object outlives the bundle it came from.
// Typed objects (a board style of the board module, AssetFont) derive from it and are made by the
// factory registered for their manifest "type" (NxAssetTypes); without one, the object stays
// this generic record, which is also what typed factories read from.
class NxAssetObject {
public:
    NxAssetObject() = default;
    virtual ~NxAssetObject() = default;
    NxAssetObject(const NxAssetObject&) = default;
    NxAssetObject& operator=(const NxAssetObject&) = default;

    std::string name;
    std::string type;
    vx::Json values = vx::Json::object();
    std::map<std::string, NxSprite> sprites;
    std::map<std::string, std::vector<NxSprite>> spriteLists;
    std::map<std::string, NxAudioClipPtr> clips;
    std::map<std::string, std::vector<NxAudioClipPtr>> clipLists;
    std::map<std::string, std::vector<NxFontAsset>> fontLists;
    std::map<std::string, std::vector<NxTextMaterial>> materialLists;
    std::map<std::string, std::vector<std::shared_ptr<NxAssetObject>>> objectLists;

    // Typed reads of `values`; a missing member or one of another type gives the fallback.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    // "#RRGGBB[AA]" text, or [r, g, b(, a)] numbers 0..1.
    NxColor GetColor(std::string_view key, NxColor fallback = {}) const;
    // [x, y(, z)]; missing components are 0.
    std::vector<float> GetVector(std::string_view key) const;
    std::vector<std::string> GetStrings(std::string_view key) const;

    // The sprite of a member, or an empty sprite.
    NxSprite GetSprite(std::string_view key) const;
    const std::vector<NxSprite>& GetSprites(std::string_view key) const;
    NxAudioClipPtr GetClip(std::string_view key) const;
    const std::vector<NxAudioClipPtr>& GetClips(std::string_view key) const;
    const std::vector<std::shared_ptr<NxAssetObject>>& GetObjects(std::string_view key) const;

    // Drops every picture, clip and font this object holds (their memory goes with the last user):
    // what "destroying the objects loaded from a bundle" means here.
    virtual void Release();
    bool Released() const { return released_; }

private:
    bool released_ = false;
};

using NxAssetObjectPtr = std::shared_ptr<NxAssetObject>;

// Makes typed objects from generic ones, by manifest type. A type without a factory stays generic.
class NxAssetTypes {
public:
    using Factory = std::function<NxAssetObjectPtr(const NxAssetObject& generic)>;

    NxAssetTypes();
    void Register(std::string type, Factory factory);
    bool Has(std::string_view type) const;
    // The typed object for generic.type, or a shared copy of the generic object. A factory that
    // throws or returns null gives null.
    NxAssetObjectPtr Make(const NxAssetObject& generic) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace NxSdk
