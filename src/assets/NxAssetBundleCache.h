#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vx {
class DataFolder;
}

namespace NxSdk {

// The versioned bundle cache: bundle files in the data folder under "AssetBundles/", keyed by
// URL and version. Storing a version of a URL removes the other versions of that URL, so the
// folder holds one file per bundle. Reads and writes never throw; writes are atomic.
class NxAssetBundleCache {
public:
    static constexpr const char* FOLDER = "AssetBundles";

    explicit NxAssetBundleCache(const vx::DataFolder& folder) : folder_(folder) {}

    // The folder can be used (created on first call).
    bool Ready();
    // The bytes cached for exactly this URL and version.
    // The bytes cached for exactly this URL and version; none when missing, not a regular file or
    // larger than maxBytes.
    std::shared_ptr<const std::string> Find(const std::string& url, int32_t version, size_t maxBytes) const;
    bool Store(const std::string& url, int32_t version, const std::string& bytes);
    void Remove(const std::string& url, int32_t version);
    // The file name used for a URL and version (relative to the data folder).
    static std::string EntryName(const std::string& url, int32_t version);

private:
    static std::string UrlKey(const std::string& url);
    const vx::DataFolder& folder_;
    std::optional<bool> ready_;
};

}  // namespace NxSdk
