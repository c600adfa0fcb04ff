#pragma once

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/ServerContext.h"

namespace vexaquz::server {

// Static storage under /storage: the version document, the API list, asset bundles
// (bundles/<app version>/android/<name>) and pictures, from the storage folder and then the
// seed's storage folder. Answers carry ETag and Last-Modified and honour conditional GETs.
class StorageRoutes {
public:
    StorageRoutes(ServerContext& ctx, std::vector<std::string> apiKeys)
        : ctx_(ctx), apiKeys_(std::move(apiKeys)) {}

    // baseUrl is where clients reach this server (http://127.0.0.1:PORT or the configured URL).
    void Register(httplib::Server& server, const std::string& baseUrl);

    std::string VersionDocument() const;

    // The asset bundles the storage roots hold, by name: what the version document lists.
    static std::map<std::string, std::filesystem::path> NewestBundles(const ServerConfig& config);
    std::string ApiDocument() const;

private:
    void ServeFile(const httplib::Request& req, httplib::Response& res, const std::string& rel);
    // The file for a storage path, or empty; never a path outside the storage roots.
    std::string Resolve(const std::string& rel) const;
    std::string ResolveBundle(const std::string& name) const;
    std::string GeneratedPicture(const std::string& rel);  // our own art for house ads and banners
    nlohmann::ordered_json AssetConfig() const;
    // Size and SHA-256 (hex) of a bundle file, computed once per file version (path, size, time).
    std::pair<uint64_t, std::string> BundleDigest(const std::filesystem::path& path) const;

    ServerContext& ctx_;
    std::vector<std::string> apiKeys_;
    std::string base_;
    int64_t startedAt_ = 0;
    std::mutex artMutex_;
    std::map<std::string, std::string> art_;  // generated pictures by path
    mutable std::mutex digestMutex_;
    mutable std::map<std::string, std::pair<std::string, std::pair<uint64_t, std::string>>> digests_;
};

}  // namespace vexaquz::server
