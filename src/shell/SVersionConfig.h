#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assets/NxAssetBundleConfig.h"
#include "backend/SGameConfig.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

// One build's entry of the version document.
struct SVersionItem {
    std::string version;   // newest published version, dotted digits
    std::string link;      // store page the update popup opens
    std::string linkApi;   // base address of the backend; empty keeps the API list's domain
    std::string maintain;  // not empty: under maintenance, shown verbatim
    bool isAds = false;
};

VX_JSON_RECORD(SVersionItem, version, link, linkApi, maintain, isAds)

// The version document of the static storage, also cached byte for byte in VERSION_CACHE_FILE.
// Absent entries stay empty; only `android` is read by this build.
struct SVersionConfig {
    static constexpr const char* VERSION_CACHE_FILE = "VEXAQUZ_VERSION";

    std::optional<SVersionItem> android;
    std::optional<SVersionItem> ios;
    std::optional<SVersionItem> window;
    std::optional<SVersionItem> macos;
    std::optional<SVersionItem> webgl;
    std::optional<SGameConfig> gameConfig;
    std::optional<NxSdk::NxAssetBundleConfig> assetConfig;

    // The document, or an error for empty text, text that is not a JSON object, or a member of
    // the wrong type. Never throws.
    static vx::JsonResult<SVersionConfig> Parse(std::string_view text);

    // Why the document cannot start the game, or empty when it can: it needs an asset
    // configuration with an http(s) base and at least one bundle, and a backend link, when it
    // gives one, must be http(s). Only a usable document replaces the cached copy.
    std::string Unusable() const;
};

VX_JSON_RECORD(SVersionConfig, android, ios, window, macos, webgl, gameConfig, assetConfig)

}  // namespace vexaquz
