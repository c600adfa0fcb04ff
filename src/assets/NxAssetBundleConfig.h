#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/JsonRecord.h"

namespace NxSdk {

// One bundle of the remote configuration: its name (the last element of its URL and the stored
// preference key of its version) and its version per platform; Android's is the one used.
struct NxAssetBundleItem {
    std::string name;
    int32_t android = 0;
    int32_t ios = 0;
    int32_t window = 0;
    int32_t webgl = 0;
    // The bundle file as the storage serves it: its length in bytes and its SHA-256 in hex. A
    // storage that gives them lets the client refuse a damaged transfer or cache file; 0 and ""
    // when not given.
    int64_t size = 0;
    std::string sha256{};

    int32_t GetVersion() const { return android; }
};
VX_JSON_RECORD(NxAssetBundleItem, name, android, ios, window, webgl, size, sha256)

// The bundles of the version document (its `assetConfig` member): base URL and items.
struct NxAssetBundleConfig {
    std::string link;
    std::optional<std::vector<NxAssetBundleItem>> assets;

    // The first item whose name equals name exactly; nullopt also when `assets` is missing.
    std::optional<NxAssetBundleItem> GetAssetByName(std::string_view name) const;
};
VX_JSON_RECORD(NxAssetBundleConfig, link, assets)

}  // namespace NxSdk
