/*
 * Takes a load from a bundle name or item to one callback with the loaded object or null.
 * LoadObject registers a Load under a numeric id, then uses a kept bundle or goes through
 * StartDownload, which hands cached or downloaded bytes to OnBundleBytes; DeliverFromBundle reads
 * the object and Finish runs the callback. The steps in between pass the id rather than a pointer
 * and look it up again in loads_, so a load that was stopped meanwhile is simply not found.
 * Destroying a Load ends its lifetime and with it the scheduled work and transfer tied to it.
 */
#include "assets/NxAssetBundleController.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "common/NxCommon.h"
#include "runtime/DataFolder.h"
#include "runtime/Log.h"
#include "runtime/Preferences.h"
#include "runtime/Renderer.h"
#include "runtime/Scheduler.h"

namespace NxSdk {

namespace {
// Not owned: the constructor sets it only when it is empty, and the destructor clears it only if
// it points to that same controller, so destroying an unregistered one changes nothing.
NxAssetBundleController* g_instance = nullptr;
}

// The state of one running load, owned by loads_ through a unique_ptr, so references to it stay
// valid while other loads are added or removed.
struct NxAssetBundleController::Load {
    std::string mainAssetName;
    ObjectCallback callback;
    // Tells a load started without an owner, whose callback runs regardless, from one whose owner
    // has gone, whose callback is dropped.
    bool hasOwner = false;
    vx::Lifetime::Weak owner;
    // A plain pointer that may be used only after progressAlive confirms that the display still
    // exists.
    NxProgressView* progress = nullptr;
    vx::Lifetime::Weak progressAlive;
    // True when the bundle's version differs from the stored preference; progress is shown only
    // then.
    bool fresh = false;
    vx::HttpRequestId request = 0;
    vx::Lifetime life;  // the load's scheduler work and transfer belong to it
};

NxAssetBundleController::NxAssetBundleController(Deps deps, std::string appVersion)
    : http_(deps.http),
      scheduler_(deps.scheduler),
      prefs_(deps.prefs),
      renderer_(deps.renderer),
      notifier_(deps.notifier),
      cache_(deps.dataFolder),
      appVersion_(std::move(appVersion)) {
    if (!g_instance)
        g_instance = this;
    else
        vx::LogWarning("assets", "a second bundle controller stays unregistered");
}

NxAssetBundleController::~NxAssetBundleController() {
    if (g_instance == this) g_instance = nullptr;
}

NxAssetBundleController* NxAssetBundleController::Instance() {
    return g_instance;
}

bool NxAssetBundleController::Init(std::string_view json) {
    auto parsed = vx::ParseRecord<NxAssetBundleConfig>(json);
    if (!parsed) {
        vx::LogWarning("assets", "asset configuration: " + parsed.error);
        return false;
    }
    assetConfig = std::move(*parsed);
    return true;
}

// The link should not end in a slash, because one is added here. The result is also the cache key,
// so a change in the link or app version makes earlier cache files unreachable.
std::string NxAssetBundleController::BundleUrl(const NxAssetBundleItem& item) const {
    return assetConfig.link + "/" + appVersion_ + "/" + PLATFORM_FOLDER + "/" + item.name;
}

std::string NxAssetBundleController::DisplayPath(const NxAssetBundleItem& item) const {
    return "*/" + appVersion_ + "/" + PLATFORM_FOLDER + "/" + item.name;
}

NxAssetBundleController::Load& NxAssetBundleController::NewLoad(const std::string& mainAssetName,
                                                                ObjectCallback callback,
                                                                const vx::Lifetime* owner,
                                                                NxProgressView* progress) {
    auto load = std::make_unique<Load>();
    load->mainAssetName = mainAssetName;
    load->callback = std::move(callback);
    if (owner) {
        load->hasOwner = true;
        load->owner = owner->Watch();
    }
    if (progress) {
        load->progress = progress;
        load->progressAlive = progress->ProgressLife().Watch();
    }
    // The reference is taken before the pointer moves into the map; the Load itself does not move.
    Load& ref = *load;
    loads_[nextLoad_++] = std::move(load);
    return ref;
}

void NxAssetBundleController::LoadObject(const std::string& assetName, const std::string& mainAssetName,
                                         NxProgressView* progressBar, ObjectCallback callback, bool isCache,
                                         const vx::Lifetime* owner) {
    std::optional<NxAssetBundleItem> item = assetConfig.GetAssetByName(assetName);
    if (!item) {
        vx::LogWarning("assets", "no bundle named '" + assetName + "' in the configuration");
        if (notifier_) notifier_->ShowErrorToast(KEY_ASSET_MISSING);
        if (callback) {
            // This path registers no load and so never reaches Finish; it has to stop the
            // callback's exceptions itself.
            try {
                callback(mainAssetName, nullptr);
            } catch (const std::exception& e) {
                vx::LogWarning("assets", std::string("load callback failed: ") + e.what());
            }
        }
        return;
    }
    LoadObject(*item, mainAssetName, progressBar, std::move(callback), isCache, owner);
}

void NxAssetBundleController::LoadObject(const NxAssetBundleItem& item, const std::string& mainAssetName,
                                         NxProgressView* progressBar, ObjectCallback callback, bool isCache,
                                         const vx::Lifetime* owner) {
    // NewLoad uses up this same number and advances the counter, so the id must be read before the
    // call.
    const uint64_t id = nextLoad_;
    Load& load = NewLoad(mainAssetName, std::move(callback), owner, progressBar);
    // Kept bundles are found by name alone, and then neither the cache file nor the network is
    // used.
    auto kept = asset.find(item.name);
    if (kept != asset.end()) {
        const std::string name = item.name;
        // Even a bundle already in memory is delivered from a scheduler step, so the callback does
        // not run inside LoadObject. The name is captured instead of the bundle, which may be
        // closed or replaced before the step runs.
        scheduler_.After(load.life, 0, [this, id, name] {
            auto it = asset.find(name);
            if (it == asset.end()) return Finish(id, nullptr);  // closed meanwhile
            DeliverFromBundle(id, *it->second, name);
        });
        return;
    }
    StartDownload(id, item, isCache);
}

// Tries the cache file first and starts a transfer only if that is missing or damaged. Both are
// held to the same byte limit: a declared size of 5000000 gives 5000000, while a size of 0 or one
// above 128 MiB gives 128 MiB.
void NxAssetBundleController::StartDownload(uint64_t id, const NxAssetBundleItem& item, bool isCache) {
    Load& load = *loads_.at(id);
    const int32_t version = item.GetVersion();
    // The default of -1 stands for a bundle with no stored version. With 2 stored and 3 configured
    // the load is fresh; with 3 stored it is not, and a transfer then shows no progress.
    load.fresh = prefs_.GetInt(item.name, -1) != version;
    if (load.fresh) SetProgress(load, 0);

    // The cache folder is made when first needed; without it bundles still load, uncached.
    cache_.Ready();
    const std::string url = BundleUrl(item);
    // Never more than the document declares, and never more than MAX_BUNDLE_BYTES.
    const size_t limit =
        item.size > 0
            ? static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(item.size), MAX_BUNDLE_BYTES))
            : MAX_BUNDLE_BYTES;
    if (auto cached = cache_.Find(url, version, limit)) {
        // The trial open happens here so that a bad cache file leads to a new download; found
        // later, in OnBundleBytes, it would end the load with an error popup.
        std::string error;
        if (MatchesItem(item, *cached, &error) && NxAssetBundle::Open(cached, &error))
            return OnBundleBytes(id, item, std::move(cached), true, isCache);
        // A damaged cache file is dropped and the bundle fetched again.
        vx::LogWarning("assets", "cached bundle " + item.name + " is damaged: " + error);
        cache_.Remove(url, version);
    }
    // Counted when the request is sent, before its outcome is known.
    ++transfers_;
    vx::HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::minutes(5);
    request.stallTimeout = STALL_TIMEOUT;
    request.maxBytes = limit;
    // The request belongs to the load's lifetime, so dropping the load aborts it. The item is
    // captured by value because the caller's reference may be gone when the response arrives.
    load.request = http_.Send(
        std::move(request), load.life,
        [this, id, item, isCache](const vx::HttpResponse& r) {
            if (!r.ok) {
                // The message names the path only: the host never reaches the screen.
                std::string why = r.error == vx::HttpError::Status ? "HTTP " + std::to_string(r.status)
                                                                   : std::string(vx::HttpErrorName(r.error));
                vx::LogWarning("assets",
                               "bundle " + item.name + " download failed: " + why + " " + r.errorMessage);
                if (notifier_)
                    notifier_->OpenPopup(
                        "ERROR", std::string(TEXT_LOAD_FAILED) + "\n" + DisplayPath(item) + "\n" + why);
                auto found = loads_.find(id);
                // The load is ended from a later scheduler step, not inside the transfer's own
                // callback.
                if (found != loads_.end())
                    scheduler_.After(found->second->life, 0, [this, id] { Finish(id, nullptr); });
                return;
            }
            OnBundleBytes(id, item, std::make_shared<const std::string>(r.body), false, isCache);
        },
        [this, id](const vx::HttpProgress& p) {
            auto f = loads_.find(id);
            // A total of 0 means the length is unknown and would divide by zero. Otherwise 3 MB
            // received of 12 MB shows as 25.
            if (f == loads_.end() || !f->second->fresh || p.receiveTotal == 0) return;
            SetProgress(*f->second,
                        100.0F * static_cast<float>(p.received) / static_cast<float>(p.receiveTotal));
        });
}

// The common path for cached and downloaded bytes: check and open them, record the version, then
// schedule the delivery. Only downloaded bytes are written to the cache.
void NxAssetBundleController::OnBundleBytes(uint64_t id, const NxAssetBundleItem& item,
                                            std::shared_ptr<const std::string> bytes, bool fromCache,
                                            bool isCache) {
    auto it = loads_.find(id);
    if (it == loads_.end()) return;
    if (it->second->fresh) SetProgress(*it->second, 100);
    std::string error;
    std::unique_ptr<NxAssetBundle> bundle;
    // Cached bytes were already matched against the item in StartDownload, so they are not hashed
    // a second time.
    if (fromCache || MatchesItem(item, *bytes, &error)) bundle = NxAssetBundle::Open(bytes, &error);
    if (!bundle) {
        vx::LogWarning("assets", "bundle " + item.name + ": " + error);
        if (notifier_) notifier_->OpenPopup("ERROR", TEXT_NOT_A_BUNDLE);
        return Finish(id, nullptr);
    }
    if (!fromCache) {
        // A checksum from the document vouches for the bytes; without one only a bundle found
        // complete is kept, so a damaged transfer is not served from the cache on every start.
        if (!item.sha256.empty() || bundle->Verify(&error)) {
            cache_.Store(BundleUrl(item), item.GetVersion(), *bytes);
            // Recording the version makes the next load of it not fresh. An incomplete bundle
            // skips this, yet is still delivered to the current load.
            prefs_.SetInt(item.name, item.GetVersion());
        } else {
            vx::LogWarning("assets", "bundle " + item.name + " is incomplete and not cached: " + error);
        }
    } else {
        prefs_.SetInt(item.name, item.GetVersion());
    }

    std::shared_ptr<NxAssetBundle> open;
    std::string keptName;
    if (isCache) {
        // A later load of the same bundle replaces the kept one; what was loaded from the
        // earlier one stays alive and is released with the name.
        asset[item.name] = std::move(bundle);
        keptName = item.name;
    } else {
        // An unkept bundle has no other owner, so the scheduled step holds it by shared_ptr until
        // the object has been read. For a kept one, open stays null and the step finds it by
        // keptName.
        open = std::shared_ptr<NxAssetBundle>(std::move(bundle));
    }
    scheduler_.After(it->second->life, 0, [this, id, open, keptName] {
        if (open) return DeliverFromBundle(id, *open, {});
        auto k = asset.find(keptName);
        if (k == asset.end()) return Finish(id, nullptr);
        DeliverFromBundle(id, *k->second, keptName);
    });
}

// Compares the cheap size first and hashes only if that passes. Values the item does not declare
// are skipped, so an item with neither accepts any bytes at this point.
bool NxAssetBundleController::MatchesItem(const NxAssetBundleItem& item, const std::string& bytes,
                                          std::string* why) {
    if (item.size > 0 && static_cast<uint64_t>(item.size) != bytes.size()) {
        if (why)
            *why = "size " + std::to_string(bytes.size()) + " differs from the declared " +
                   std::to_string(item.size);
        return false;
    }
    if (item.sha256.empty()) return true;
    std::string digest = NxCommon::GenerateSHA256NonceFromRawNonce(bytes);
    std::string want = item.sha256;
    // The declared hex may be in upper case: AB12 is compared as ab12. The computed digest is not
    // converted and so has to be lower case already.
    std::transform(want.begin(), want.end(), want.begin(), [](unsigned char c) { return std::tolower(c); });
    if (digest == want) return true;
    if (why) *why = "SHA-256 differs from the declared one";
    return false;
}

// An empty keptName marks a bundle that is not kept; its objects are not recorded, since no later
// unload by name could refer to them.
void NxAssetBundleController::DeliverFromBundle(uint64_t id, const NxAssetBundle& bundle,
                                                const std::string& keptName) {
    auto it = loads_.find(id);
    if (it == loads_.end()) return;
    std::string error;
    NxAssetObjectPtr obj = bundle.LoadObject(it->second->mainAssetName, renderer_, &types_, &error);
    // A missing or broken object is only logged; the callback still runs and receives null.
    if (!obj) vx::LogInfo("assets", error);
    if (obj && !keptName.empty()) loadedFrom_[keptName].push_back(obj);
    Finish(id, std::move(obj));
}

// Erasing the entry makes a second call with the same id do nothing, so a load's callback runs at
// most once.
void NxAssetBundleController::Finish(uint64_t id, NxAssetObjectPtr object) {
    auto it = loads_.find(id);
    if (it == loads_.end()) return;
    // Take what the callback needs, then forget the load before running it: the callback may
    // start or clear loads.
    std::unique_ptr<Load> load = std::move(it->second);
    loads_.erase(it);
    if (!load->callback || (load->hasOwner && !load->owner.Alive())) return;
    ObjectCallback cb = std::move(load->callback);
    const std::string name = load->mainAssetName;
    // Ends the load's lifetime before the callback runs; cb and name are locals so that they
    // outlast it.
    load.reset();
    // Exceptions stop here and do not travel into the scheduler or HTTP code that led to this
    // call.
    try {
        cb(name, std::move(object));
    } catch (const std::exception& e) {
        vx::LogWarning("assets", std::string("load callback failed: ") + e.what());
    } catch (...) {
        vx::LogWarning("assets", "load callback failed");
    }
}

void NxAssetBundleController::SetProgress(Load& load, float percent) {
    if (load.progress && load.progressAlive.Alive())
        load.progress->SetProgress(std::clamp(percent, 0.0F, 100.0F));
}

// Stopped loads end without their callbacks being run. Ids are not reused afterwards, so a
// leftover id cannot match a newer load.
void NxAssetBundleController::StopAllLoads() {
    // Dropping a load's lifetime cancels its scheduler work and aborts its transfer.
    auto loads = std::move(loads_);
    // A moved-from map has no guaranteed content, so it is emptied explicitly before the old loads
    // are destroyed.
    loads_.clear();
    loads.clear();
}

void NxAssetBundleController::ReleaseLoadedFrom(const std::string& assetName) {
    auto it = loadedFrom_.find(assetName);
    if (it == loadedFrom_.end()) return;
    // The references are weak: objects already destroyed are skipped, while those still held
    // elsewhere are released under their holders.
    for (auto& weak : it->second)
        if (auto obj = weak.lock()) obj->Release();
    loadedFrom_.erase(it);
}

// Both branches drop the bundle's list of loaded objects. Without isUnloadLoaded the objects live
// on, but a later unload of the same name no longer reaches them.
void NxAssetBundleController::UnloadAsset(const std::string& assetName, bool isUnloadLoaded) {
    asset.erase(assetName);
    if (isUnloadLoaded)
        ReleaseLoadedFrom(assetName);
    else
        loadedFrom_.erase(assetName);
}

void NxAssetBundleController::ClearAssetBundleByKey(const std::string& key) {
    // Loads are stopped first, so none still running can put the bundle back after it is closed.
    StopAllLoads();
    UnloadAsset(key, true);
}

void NxAssetBundleController::ClearAssetBundle() {
    StopAllLoads();
    // UnloadAsset erases from asset, which would invalidate an iterator over it, so the names are
    // copied first.
    std::vector<std::string> names;
    for (const auto& [name, bundle] : asset)
        names.push_back(name);
    for (const auto& name : names)
        UnloadAsset(name, true);
    asset.clear();
    // Forgets lists left under names that have no kept bundle; their objects are not released.
    loadedFrom_.clear();
}

}  // namespace NxSdk
