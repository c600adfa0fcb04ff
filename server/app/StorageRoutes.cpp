/*
 * Answers GET requests under /storage with two JSON documents built on request, files from two
 * root folders and pictures drawn on demand. The version document lists the newest bundle of each
 * name with its size and SHA-256, and a bundle request is answered with the newest file of that
 * name, whatever version folder it asks for. A path with no file behind it may still match a house
 * ad, whose picture is then drawn. Bundle digests and drawn pictures are cached, each cache under
 * its own mutex because requests run on several threads.
 */
#include "app/StorageRoutes.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/Crypto.h"
#include "app/FileUtil.h"
#include "app/PixelArt.h"

namespace vexaquz::server {

using ojson = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

std::string HttpDate(int64_t t) {
    char buf[64];
    const time_t tt = static_cast<time_t>(t);
    struct tm tmv;
    // Fills a local struct, so concurrent requests do not share the static buffer that gmtime
    // uses.
    gmtime_r(&tt, &tmv);
    strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tmv);
    return buf;
}

std::string ContentType(const std::string& path) {
    const auto dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "json") return "application/json; charset=utf-8";
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "txt") return "text/plain; charset=utf-8";
    if (ext == "zip") return "application/zip";
    return "application/octet-stream";
}

// A storage path is plain segments of safe characters: no "..", no hidden files, no backslashes.
bool SafeRelative(const std::string& rel) {
    if (rel.empty() || rel.size() > 512 || rel.front() == '/') return false;
    size_t start = 0;
    // The loop also runs with start equal to the size, so that "a/" yields an empty last segment
    // and is refused like "a//b".
    while (start <= rel.size()) {
        const size_t slash = std::min(rel.find('/', start), rel.size());
        const std::string seg = rel.substr(start, slash - start);
        // A leading dot covers ".", ".." and hidden names in one test.
        if (seg.empty() || seg[0] == '.') return false;
        // isalnum is undefined for negative values, hence the unsigned char.
        for (unsigned char ch : seg)
            if (!(std::isalnum(ch) || ch == '_' || ch == '-' || ch == '.')) return false;
        start = slash + 1;
        if (slash == rel.size()) break;
    }
    return true;
}

// Sends a body with validators; a matching If-None-Match or If-Modified-Since gets 304.
void SendCacheable(const httplib::Request& req, httplib::Response& res, const std::string& body,
                   const std::string& type, int64_t modified) {
    // The tag is the first 32 hex digits of the content's hash, so it changes with the bytes and
    // not with the file's time. The quotes added next are part of the header's syntax.
    std::string etag = crypto::Hex(crypto::Sha256(body)).substr(0, 32);
    etag.insert(etag.begin(), '"');
    etag.push_back('"');
    res.set_header("ETag", etag);
    res.set_header("Last-Modified", HttpDate(modified));
    // Clients may keep a copy but must ask again before using it, which is what leads to the 304
    // answers below.
    res.set_header("Cache-Control", "no-cache");
    const std::string inm = req.get_header_value("If-None-Match");
    const std::string ims = req.get_header_value("If-Modified-Since");
    // The date counts only when no If-None-Match was sent. It is compared as text, so it matches
    // only in the exact form sent as Last-Modified.
    if ((!inm.empty() && (inm == etag || inm == "*")) ||
        (inm.empty() && !ims.empty() && ims == HttpDate(modified))) {
        res.status = 304;
        return;
    }
    res.set_content(body, type);
}

// FNV-1a over the bytes; it relies on unsigned arithmetic wrapping at 32 bits.
uint32_t Fnv(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

void StorageRoutes::Register(httplib::Server& server, const std::string& baseUrl) {
    base_ = baseUrl;
    // Documents and drawn pictures have no file time, so the time of registration serves as their
    // Last-Modified.
    startedAt_ = ctx_.clock.Now();
    // httplib tries handlers in the order of registration. Both documents must come before the
    // catch-all pattern, which matches their paths too.
    server.Get("/storage/version.json", [this](const httplib::Request& req, httplib::Response& res) {
        SendCacheable(req, res, VersionDocument(), "application/json; charset=utf-8", startedAt_);
    });
    server.Get("/storage/api.json", [this](const httplib::Request& req, httplib::Response& res) {
        SendCacheable(req, res, ApiDocument(), "application/json; charset=utf-8", startedAt_);
    });
    server.Get("/storage/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
        ServeFile(req, res, req.matches[1].str());
    });
}

std::string StorageRoutes::VersionDocument() const {
    ojson item;
    item["version"] = ctx_.config.appVersion;
    item["link"] = ctx_.config.storeLink;
    item["linkApi"] = base_ + "/api/";
    item["maintain"] = ctx_.config.maintain;
    item["isAds"] = ctx_.config.isAds;
    ojson doc;
    doc["android"] = item;
    ojson game = ctx_.catalogue.GameConfig();
    // Set after the catalogue's values are copied in, so these two replace members of the same
    // name.
    game["storageLink"] = base_ + "/storage/";
    game["isAds"] = ctx_.config.isAds;
    doc["gameConfig"] = std::move(game);
    doc["assetConfig"] = AssetConfig();
    return doc.dump(2);
}

std::string StorageRoutes::ApiDocument() const {
    ojson doc;
    doc["domain"] = base_ + "/api/";
    ojson apis = ojson::array();
    std::vector<std::string> keys = apiKeys_;
    // Sorting a copy keeps the document, and so its ETag, independent of the order in which the
    // keys were added.
    std::sort(keys.begin(), keys.end());
    for (const auto& k : keys)
        apis.push_back({{"key", k}, {"value", k}});
    doc["apis"] = std::move(apis);
    return doc.dump(2);
}

std::map<std::string, fs::path> StorageRoutes::NewestBundles(const ServerConfig& config) {
    // Bundles are files bundles/<version folder>/android/<name>; the newest folder of a name wins.
    std::map<std::string, fs::path> newest;
    for (const std::string& root : {config.storageDir, config.seedDir + "/storage"}) {
        std::error_code ec;
        const fs::path dir = fs::path(root) / "bundles";
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& ver : fs::directory_iterator(dir, ec)) {
            const fs::path android = ver.path() / "android";
            if (!fs::is_directory(android, ec)) continue;
            for (const auto& f : fs::directory_iterator(android, ec)) {
                if (!f.is_regular_file(ec)) continue;
                const std::string name = f.path().filename().string();
                // A name that the path check would refuse could not be downloaded, so it is not
                // listed.
                if (!SafeRelative(name)) continue;
                auto it = newest.find(name);
                // The file's write time decides, not the name of its version folder. On a tie the
                // first one found stays, which favours storageDir over the seed folder.
                if (it == newest.end() ||
                    fs::last_write_time(f.path(), ec) > fs::last_write_time(it->second, ec))
                    newest[name] = f.path();
            }
        }
    }
    return newest;
}

ojson StorageRoutes::AssetConfig() const {
    // A bundle's version number follows its content (size and time), so a new build downloads anew.
    ojson assets = ojson::array();
    for (const auto& [name, path] : NewestBundles(ctx_.config)) {
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        const auto mtime = fs::last_write_time(path, ec).time_since_epoch().count();
        // The mask keeps the low 30 bits, so the value fits a positive int.
        const int version =
            static_cast<int>(Fnv(name + std::to_string(size) + std::to_string(mtime)) & 0x3fffffff);
        // What is served, so that a client can refuse a damaged transfer or cache file.
        const auto [bytes, sha256] = BundleDigest(path);
        if (sha256.empty()) continue;  // unreadable now: not offered
        assets.push_back({{"name", name},
                          {"android", version},
                          {"ios", version},
                          {"window", version},
                          {"webgl", version},
                          {"size", bytes},
                          {"sha256", sha256}});
    }
    ojson cfg;
    cfg["link"] = base_ + "/storage/bundles";
    cfg["assets"] = std::move(assets);
    return cfg;
}

// Returns the size and SHA-256 of a file, reading it again only when its size or write time has
// changed. An unreadable file gives an empty digest, which makes the caller leave the bundle out.
std::pair<uint64_t, std::string> StorageRoutes::BundleDigest(const fs::path& path) const {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    const auto mtime = fs::last_write_time(path, ec).time_since_epoch().count();
    const std::string stamp = std::to_string(size) + "/" + std::to_string(mtime);
    // Held through reading and hashing, so two requests do not hash the same new bundle twice;
    // others wait meanwhile.
    std::lock_guard lock(digestMutex_);
    auto& entry = digests_[path.string()];
    if (entry.first == stamp && !entry.second.second.empty()) return entry.second;
    const auto body = ReadWholeFile(path.string());
    if (!body) return {0, {}};
    // The size is taken from the bytes that were hashed, so the two values always describe the
    // same content.
    entry = {stamp, {body->size(), crypto::Hex(crypto::Sha256(*body))}};
    return entry.second;
}

// Looks in storageDir first, then in the seed's storage folder, and returns the canonical path. An
// empty string means that neither has the file.
std::string StorageRoutes::Resolve(const std::string& rel) const {
    if (!SafeRelative(rel)) return {};
    for (const std::string& root : {ctx_.config.storageDir, ctx_.config.seedDir + "/storage"}) {
        std::error_code ec;
        const fs::path p = fs::path(root) / rel;
        if (!fs::is_regular_file(p, ec)) continue;
        // Symlinks may not lead out of the root.
        const fs::path canon = fs::weakly_canonical(p, ec), croot = fs::weakly_canonical(root, ec);
        // The slash after the root matters: without it "/srv/storage-old/x" would count as lying
        // inside "/srv/storage".
        const std::string cs = canon.string(), rs = croot.string() + "/";
        if (!ec && cs.compare(0, rs.size(), rs) == 0) return cs;
    }
    return {};
}

// Must keep the same rule as NewestBundles (root order, later write time, first found on a tie),
// or clients would receive a file that differs from the listed size and digest.
std::string StorageRoutes::ResolveBundle(const std::string& name) const {
    std::string best;
    fs::file_time_type bestTime{};
    for (const std::string& root : {ctx_.config.storageDir, ctx_.config.seedDir + "/storage"}) {
        std::error_code ec;
        const fs::path dir = fs::path(root) / "bundles";
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& ver : fs::directory_iterator(dir, ec)) {
            const std::string rel = "bundles/" + ver.path().filename().string() + "/android/" + name;
            const std::string p = Resolve(rel);
            if (p.empty()) continue;
            const auto t = fs::last_write_time(p, ec);
            if (best.empty() || t > bestTime) best = p, bestTime = t;
        }
    }
    return best;
}

void StorageRoutes::ServeFile(const httplib::Request& req, httplib::Response& res, const std::string& rel) {
    // A game build asks for bundles under its own version; serve the newest we have of that name,
    // which is the file the version document describes (size and SHA-256).
    std::string path;
    // For "bundles/1.2/android/maps" only "maps" is looked up. When no folder has that name, path
    // stays empty and the literal path is tried next.
    if (rel.rfind("bundles/", 0) == 0 && SafeRelative(rel) && rel.find("/android/") != std::string::npos)
        path = ResolveBundle(rel.substr(rel.rfind('/') + 1));
    if (path.empty()) path = Resolve(rel);
    if (path.empty()) {
        // Tried only after the disk, so a real picture file takes the place of the drawing.
        const std::string art = GeneratedPicture(rel);
        if (!art.empty()) return SendCacheable(req, res, art, "image/png", startedAt_);
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    const auto body = ReadWholeFile(path);
    // The file can disappear between the lookup and this read.
    if (!body) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    // Zeroed so that a failed stat gives the 1970 date and not a random one.
    struct stat st {};
    ::stat(path.c_str(), &st);
    SendCacheable(req, res, *body, ContentType(path), static_cast<int64_t>(st.st_mtime));
}

// Returns PNG bytes, or an empty string when no ad uses this path. The path becomes a cache key
// only after it has matched an ad, so arbitrary requests cannot grow the cache.
std::string StorageRoutes::GeneratedPicture(const std::string& rel) {
    // House ads whose picture file is missing get one drawn from their title.
    const HouseAd* ad = nullptr;
    for (const auto& a : ctx_.catalogue.Ads())
        if (a.imgFile == rel) ad = &a;
    if (!ad) return {};
    // Held while drawing, so each picture is drawn once even when several requests arrive
    // together.
    std::lock_guard lock(artMutex_);
    auto& cached = art_[rel];
    if (!cached.empty()) return cached;
    PixelArt art(600, 900);
    art.Fill(ad->type == 3 ? 0x1F3B2C : 0x5A1A12);
    // A board grid as the backdrop.
    for (int i = 0; i < 9; ++i)
        art.Line(60 + i * 60, 200, 60 + i * 60, 740, 0xC9A25E, 2);
    // Ten rows 60 apart run from 200 to 740 and the nine columns from 60 to 540, which gives the
    // end points of the lines.
    for (int j = 0; j < 10; ++j)
        art.Line(60, 200 + j * 60, 540, 200 + j * 60, 0xC9A25E, 2);
    const uint32_t pieces[] = {0xB22222, 0x202020};
    for (int k = 0; k < 6; ++k)
        art.Circle(120 + k * 72, 320 + (k % 3) * 120, 26, pieces[k % 2]);
    const std::string ascii = ad->artText.empty() ? "VEXAQUZ" : ad->artText;
    // Picks the largest scale that fits 520 pixels, kept within 2..10: a width of 100 at scale 1
    // gives 5, a width of 40 gives 13 and is cut to 10. The inner max prevents a division by zero.
    const int scale = std::max(2, std::min(10, 520 / std::max(1, PixelArt::TextWidth(ascii, 1))));
    art.Text((600 - PixelArt::TextWidth(ascii, scale)) / 2, 80, ascii, scale, 0xF5E6C4);
    art.Text((600 - PixelArt::TextWidth("PLAY NOW!", 6)) / 2, 790, "PLAY NOW!", 6, 0xFFD54A);
    cached = art.Png();
    return cached;
}

}  // namespace vexaquz::server
