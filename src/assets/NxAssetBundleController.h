#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/NxAssetBundle.h"
#include "assets/NxAssetBundleCache.h"
#include "assets/NxAssetBundleConfig.h"
#include "assets/NxAssetNotifier.h"
#include "runtime/HttpClient.h"
#include "runtime/Lifetime.h"

namespace vx {
class DataFolder;
class Preferences;
class Renderer;
class Scheduler;
}  // namespace vx

namespace NxSdk {

// Resolves bundles by name from the remote configuration, downloads them through the versioned
// cache (a bundle cached under its URL and version is read from the data folder without a
// transfer; any other version is downloaded again), shows the progress of a fresh download, keeps
// opened bundles on request and loads one named object out of a bundle for a callback.
//
// Stores: the configuration, the kept bundles by name (with weak references to the objects loaded
// from each, so closing a bundle "with its objects" can release them), and the running loads, each
// with its own lifetime: stopping a load drops its scheduler work and its HTTP transfer.
// Stored preferences: one int per bundle name, the version last downloaded successfully.
// Main thread only. Callbacks are never run from inside LoadAsset except for a bundle name the
// configuration lacks (then the toast shows and the callback runs at once).
class NxAssetBundleController {
public:
    static constexpr const char* PLATFORM_FOLDER = "android";
    static constexpr const char* TEXT_LOAD_FAILED = "Tải Asset bị lỗi xin thử lại sau!";
    static constexpr const char* TEXT_NOT_A_BUNDLE = "Asset được tải không đúng! Xin vui lòng thử lại!";
    static constexpr const char* KEY_ASSET_MISSING = "50_PopupContents/SYS_ASSET_MISSING";
    // A bundle whose size the document does not give may not be larger than this.
    static constexpr size_t MAX_BUNDLE_BYTES = size_t{128} << 20;
    // A download that moves no byte for this long fails (the whole transfer may take longer).
    static constexpr std::chrono::seconds STALL_TIMEOUT{15};

    struct Deps {
        vx::HttpClient& http;
        vx::Scheduler& scheduler;
        vx::Preferences& prefs;
        const vx::DataFolder& dataFolder;
        vx::Renderer* renderer = nullptr;     // null: pictures load without textures (tools)
        NxAssetNotifier* notifier = nullptr;  // null: errors are only logged
    };
    using ObjectCallback = std::function<void(const std::string& mainAssetName, NxAssetObjectPtr object)>;

    // appVersion: the game configuration's `androidVersion`, part of every bundle URL.
    NxAssetBundleController(Deps deps, std::string appVersion);
    ~NxAssetBundleController();
    NxAssetBundleController(const NxAssetBundleController&) = delete;
    NxAssetBundleController& operator=(const NxAssetBundleController&) = delete;

    // The first controller made and still alive (a second one stays unregistered); null when none.
    static NxAssetBundleController* Instance();

    // Parses the configuration; false (configuration left as it was) when it does not parse.
    bool Init(std::string_view json);
    void SetConfig(NxAssetBundleConfig config) { assetConfig = std::move(config); }
    void SetAppVersion(std::string version) { appVersion_ = std::move(version); }
    NxAssetTypes& Types() { return types_; }

    // link/appVersion/android/name, and its form for messages with "*/" for the base and its slash.
    std::string BundleUrl(const NxAssetBundleItem& item) const;
    std::string DisplayPath(const NxAssetBundleItem& item) const;

    // Loads object mainAssetName of bundle assetName; callback(mainAssetName, object or null).
    // An owner that is gone by then gets no callback; a progress display that is gone is skipped.
    template <typename T>
    void LoadAsset(const std::string& assetName, const std::string& mainAssetName,
                   NxProgressView* progressBar,
                   std::function<void(const std::string&, std::shared_ptr<T>)> callback, bool isCache,
                   const vx::Lifetime* owner = nullptr) {
        LoadObject(assetName, mainAssetName, progressBar, Typed<T>(std::move(callback)), isCache, owner);
    }
    template <typename T>
    void LoadAsset(const NxAssetBundleItem& assetItem, const std::string& mainAssetName,
                   NxProgressView* progressBar,
                   std::function<void(const std::string&, std::shared_ptr<T>)> callback, bool isCache,
                   const vx::Lifetime* owner = nullptr) {
        LoadObject(assetItem, mainAssetName, progressBar, Typed<T>(std::move(callback)), isCache, owner);
    }
    void LoadObject(const std::string& assetName, const std::string& mainAssetName,
                    NxProgressView* progressBar, ObjectCallback callback, bool isCache,
                    const vx::Lifetime* owner = nullptr);
    void LoadObject(const NxAssetBundleItem& assetItem, const std::string& mainAssetName,
                    NxProgressView* progressBar, ObjectCallback callback, bool isCache,
                    const vx::Lifetime* owner = nullptr);

    // Closes a kept bundle; with isUnloadLoaded also releases the objects loaded from it.
    void UnloadAsset(const std::string& assetName, bool isUnloadLoaded);
    // Stops every running load and closes the kept bundle `key` with its objects.
    void ClearAssetBundleByKey(const std::string& key);
    // Stops every running load and closes every kept bundle with its objects.
    void ClearAssetBundle();
    // Forgets assetMainGame, keeping what was loaded from it.
    void ClearAssetBundleMainGame() { assetMainGame.reset(); }

    bool IsKept(const std::string& assetName) const { return asset.count(assetName) > 0; }
    size_t RunningLoads() const { return loads_.size(); }
    // Bundles downloaded over the network (not served from the cache) since start.
    int Transfers() const { return transfers_; }

    NxAssetBundleConfig assetConfig;
    std::map<std::string, std::unique_ptr<NxAssetBundle>> asset;
    std::unique_ptr<NxAssetBundle> assetMainGame;

private:
    struct Load;
    template <typename T>
    static ObjectCallback Typed(std::function<void(const std::string&, std::shared_ptr<T>)> cb) {
        return [cb = std::move(cb)](const std::string& name, NxAssetObjectPtr obj) {
            if (cb) cb(name, std::dynamic_pointer_cast<T>(obj));
        };
    }

    Load& NewLoad(const std::string& mainAssetName, ObjectCallback callback, const vx::Lifetime* owner,
                  NxProgressView* progress);
    void StartDownload(uint64_t id, const NxAssetBundleItem& item, bool isCache);
    void OnBundleBytes(uint64_t id, const NxAssetBundleItem& item, std::shared_ptr<const std::string> bytes,
                       bool fromCache, bool isCache);
    // Whether the bytes are the bundle the item describes (its size and SHA-256, when given).
    static bool MatchesItem(const NxAssetBundleItem& item, const std::string& bytes, std::string* why);
    void DeliverFromBundle(uint64_t id, const NxAssetBundle& bundle, const std::string& keptName);
    // Ends a load: runs its callback (unless its owner is gone) and forgets it.
    void Finish(uint64_t id, NxAssetObjectPtr object);
    void SetProgress(Load& load, float percent);
    void StopAllLoads();
    void ReleaseLoadedFrom(const std::string& assetName);

    vx::HttpClient& http_;
    vx::Scheduler& scheduler_;
    vx::Preferences& prefs_;
    vx::Renderer* renderer_;
    NxAssetNotifier* notifier_;
    NxAssetBundleCache cache_;
    NxAssetTypes types_;
    std::string appVersion_;
    std::map<uint64_t, std::unique_ptr<Load>> loads_;
    std::map<std::string, std::vector<std::weak_ptr<NxAssetObject>>> loadedFrom_;
    uint64_t nextLoad_ = 1;
    int transfers_ = 0;
    vx::Lifetime life_;
};

}  // namespace NxSdk
