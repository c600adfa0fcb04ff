#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/NxAssetObject.h"

typedef struct zip zip_t;

namespace vx {
class Renderer;
}

namespace NxSdk {

// An opened asset bundle: a zip archive held in memory with a manifest "bundle.json"
// ({"name": ..., "objects": [names]}) and one manifest per object, "objects/<name>.json":
//
//   {"name": "jade", "type": "ChessResource",
//    "values":      {"cName": "#F3E2C0", "posText": [0, 2, 0], "chessTextName": "classic"},
//    "sprites":     {"sprTable": "img/table.png"},          // or {"file", "name", "pivot", "rect"}
//    "spriteLists": {"sprAvatars": ["img/a1.png", ...]},
//    "clips":       {"musicBG": "audio/jade.wav"},            // or {"file", "name"}
//    "clipLists":   {"musicBackgrounds": [...]},
//    "fontLists":   {"textFonts": [{"name": ..., "file": "fonts/x.ttc", "index": 2}]},
//    "materialLists": {"textMaterials": [{"name", "font", "face", "outline", ...}]},
//    "objectLists": {"chessTexts": [{...an inline object manifest...}]}}
//
// A sprite is named after its file's stem unless it gives a name. Entries are read with size
// limits and only by plain relative paths, so a hostile archive can neither exhaust memory nor
// point outside itself. Not copyable; owns the archive handle.
class NxAssetBundle {
public:
    static constexpr size_t MAX_ENTRY_BYTES = size_t{96} << 20;
    // A clip's bytes are held whole while it can play: a few compressed bytes of a bundle may
    // not become hundreds of megabytes of silence.
    static constexpr size_t MAX_CLIP_BYTES = size_t{16} << 20;
    static constexpr int MAX_NESTING = 4;

    // Null (with *error) when the bytes are not a zip archive holding a bundle manifest.
    static std::unique_ptr<NxAssetBundle> Open(std::shared_ptr<const std::string> bytes, std::string* error);
    ~NxAssetBundle();
    NxAssetBundle(const NxAssetBundle&) = delete;
    NxAssetBundle& operator=(const NxAssetBundle&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<std::string>& ObjectNames() const { return objects_; }
    bool HasEntry(std::string_view path) const;
    // The entry's bytes; nullopt when missing, larger than maxBytes (refused before it is read),
    // unreadable or damaged (its checksum is checked as it is read).
    std::optional<std::string> ReadEntry(std::string_view path, size_t maxBytes = MAX_ENTRY_BYTES) const;

    // Every object the manifest lists is there and complete: its manifest parses, and every
    // picture, clip and font it names is in the archive, reads back intact and is within its
    // budget; pictures decode. For bundles from a storage that gives no checksum: only a complete
    // bundle is cached. False with *error naming the first fault.
    bool Verify(std::string* error = nullptr) const;

    // Loads the object named `name` (pictures decoded into textures of `renderer`; without a
    // renderer sprites keep their names but no texture). Null when the bundle has no such object
    // or its manifest is broken (*error says why). `types` makes typed objects (null: generic).
    NxAssetObjectPtr LoadObject(std::string_view name, vx::Renderer* renderer, const NxAssetTypes* types,
                                std::string* error = nullptr) const;

private:
    NxAssetBundle() = default;
    struct LoadContext;
    NxAssetObjectPtr Build(const vx::Json& manifest, LoadContext& ctx, int depth) const;

    std::shared_ptr<const std::string> bytes_;
    zip_t* zip_ = nullptr;
    std::string name_;
    std::vector<std::string> objects_;
};

// Writes bundles: the art tool and tests pack manifests and files with it.
class NxAssetBundleWriter {
public:
    explicit NxAssetBundleWriter(std::string name) : name_(std::move(name)) {}
    // An object manifest; written as objects/<name>.json and listed in bundle.json.
    void AddObject(const std::string& objectName, const vx::Json& manifest);
    // A file; stored uncompressed when `compress` is false (already compressed data, fonts).
    void AddFile(const std::string& path, std::string bytes, bool compress = true);
    // The zip archive bytes; nullopt on a libzip failure (*error).
    std::optional<std::string> Finish(std::string* error = nullptr) const;

private:
    struct File {
        std::string path;
        std::string bytes;
        bool compress;
    };
    std::string name_;
    std::vector<std::string> objects_;
    std::vector<File> files_;
};

}  // namespace NxSdk
