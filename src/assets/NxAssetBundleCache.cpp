/*
 * Keeps downloaded bundle bytes as files in one folder, named by a digest of the URL plus the
 * version. Store prepares the folder through Ready, writes the new file and then deletes that
 * URL's other versions; Find and Remove work out the same path again through EntryName. Failures
 * are logged and come back as false or null, so a caller can carry on without a cache.
 */
#include "assets/NxAssetBundleCache.h"

#include <filesystem>
#include <system_error>

#include "common/NxCommon.h"
#include "runtime/DataFolder.h"
#include "runtime/Log.h"

namespace NxSdk {

namespace fs = std::filesystem;

std::string NxAssetBundleCache::UrlKey(const std::string& url) {
    // A digest keeps any URL a safe file name; collisions do not matter for a cache of a few files.
    return NxCommon::MD5Encode(url);
}

std::string NxAssetBundleCache::EntryName(const std::string& url, int32_t version) {
    return std::string(FOLDER) + "/" + UrlKey(url) + "-" + std::to_string(version) + ".bundle";
}

bool NxAssetBundleCache::Ready() {
    // The first answer is kept, a failure included, so the folder is tried and the warning logged
    // only once per cache object.
    if (ready_) return *ready_;
    std::string error;
    bool ok = folder_.Ensure(&error);
    if (ok) {
        auto dir = folder_.PathOf(FOLDER);
        ok = dir && vx::EnsureDirectory(*dir, &error, 0700);
    }
    if (!ok) vx::LogWarning("assets", "bundle cache unavailable: " + error);
    ready_ = ok;
    return ok;
}

std::shared_ptr<const std::string> NxAssetBundleCache::Find(const std::string& url, int32_t version,
                                                            size_t maxBytes) const {
    vx::FileReadResult r = folder_.Read(EntryName(url, version), maxBytes);
    // A missing file is an ordinary miss and stays silent; other read failures are logged.
    if (!r) {
        if (!r.missing) vx::LogWarning("assets", "bundle cache read failed: " + r.error);
        return nullptr;
    }
    return std::make_shared<const std::string>(std::move(*r.data));
}

bool NxAssetBundleCache::Store(const std::string& url, int32_t version, const std::string& bytes) {
    if (!Ready()) return false;
    std::string error;
    const std::string name = EntryName(url, version);
    if (!folder_.Write(name, bytes, &error, {.mode = 0600, .sync = false})) {
        vx::LogWarning("assets", "bundle cache write failed: " + error);
        return false;
    }
    // Older versions of the same URL are never asked for again.
    const std::string prefix = UrlKey(url) + "-";
    // EntryName includes the folder, while the loop compares bare file names. After storing
    // version 8, digest-7.bundle goes, digest-8.bundle stays, and files with another digest are
    // not touched.
    const std::string keep = fs::path(name).filename().string();
    std::error_code ec;
    if (auto dir = folder_.PathOf(FOLDER))
        for (const auto& e : fs::directory_iterator(*dir, ec)) {
            const std::string f = e.path().filename().string();
            if (f != keep && f.rfind(prefix, 0) == 0) fs::remove(e.path(), ec);
        }
    return true;
}

void NxAssetBundleCache::Remove(const std::string& url, int32_t version) {
    folder_.Remove(EntryName(url, version));
}

}  // namespace NxSdk
