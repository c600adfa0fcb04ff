#pragma once

// A storage server that misbehaves on purpose, on 127.0.0.1 at a free port: each path answers
// what the test sets (any status and headers, bodies that are broken, deep, pre-compressed or
// larger than they say, or transfers that stop half way). Bounded: few workers, and a stalled
// answer hangs at most STALL_LIMIT (or until the server goes), so no test can hang on it.
//
//   vxtest::HostileStorage storage;
//   storage.Answer("/version.json", {.body = vxtest::DeepJson(100'000)});
//   storage.AnswerBundle("assetgame", {.body = bytes, .stallAfter = 1000});
//   ... storage.Url("/version.json"), storage.BundleLink() ...

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/LoopbackServer.h"

namespace vxtest {

struct HostileAnswer {
    int status = 200;
    std::string body{};
    std::vector<std::pair<std::string, std::string>> headers{};  // e.g. {"Content-Encoding", "gzip"}
    // Not a type the server compresses by itself, so a pre-compressed body goes out as it is.
    std::string contentType = "application/octet-stream";
    // Sends this many bytes of the body, then nothing more (the connection stays open).
    std::optional<size_t> stallAfter{};
};

class HostileStorage {
public:
    static constexpr std::chrono::seconds STALL_LIMIT{40};

    HostileStorage() : server_(std::make_unique<httplib::Server>(), false, 8) {
        // One request a connection: an idle client connection never holds up the server's stop.
        server_.Http().set_keep_alive_max_count(1);
        server_.Http().Get(".*",
                           [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        server_.Start();
    }
    ~HostileStorage() {
        {
            std::lock_guard lock(*mutex_);
            *stopping_ = true;
        }
        wake_->notify_all();
        server_.Stop();
    }
    HostileStorage(const HostileStorage&) = delete;
    HostileStorage& operator=(const HostileStorage&) = delete;

    // An exact path ("/version.json").
    void Answer(const std::string& path, HostileAnswer answer) {
        std::lock_guard lock(*mutex_);
        answers_[path] = std::move(answer);
    }
    // /bundles/<any version>/android/<name>.
    void AnswerBundle(const std::string& name, HostileAnswer answer) {
        Answer("bundle:" + name, std::move(answer));
    }
    int Hits(const std::string& pathOrBundle) {
        std::lock_guard lock(*mutex_);
        return hits_[pathOrBundle];
    }
    std::string Url(const std::string& path) const { return server_.Url(path); }
    std::string VersionUrl() const { return Url("/version.json"); }
    std::string BundleLink() const { return Url("/bundles"); }

private:
    void Serve(const httplib::Request& req, httplib::Response& res) {
        std::string key = req.path;
        static constexpr std::string_view ANDROID = "/android/";
        if (auto at = key.rfind(ANDROID); key.rfind("/bundles/", 0) == 0 && at != std::string::npos)
            key = "bundle:" + key.substr(at + ANDROID.size());
        HostileAnswer answer;
        {
            std::lock_guard lock(*mutex_);
            ++hits_[key];
            auto it = answers_.find(key);
            if (it == answers_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            answer = it->second;
        }
        res.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            res.set_header(name, value);
        if (!answer.stallAfter) {
            res.body = std::move(answer.body);
            res.set_header("Content-Type", answer.contentType);
            return;
        }
        auto body = std::make_shared<std::string>(std::move(answer.body));
        const size_t cut = std::min(*answer.stallAfter, body->size());
        auto mutex = mutex_;
        auto wake = wake_;
        auto stopping = stopping_;
        res.set_content_provider(
            body->size(), answer.contentType,
            [body, cut, mutex, wake, stopping](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset < cut) return sink.write(body->data() + offset, cut - offset);
                std::unique_lock lock(*mutex);
                wake->wait_for(lock, STALL_LIMIT, [&] { return *stopping; });
                return false;  // the rest never comes
            });
    }

    LoopbackServer server_;
    // Shared with stalled providers, which may outlive a request's handler.
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::condition_variable> wake_ = std::make_shared<std::condition_variable>();
    std::shared_ptr<bool> stopping_ = std::make_shared<bool>(false);
    std::map<std::string, HostileAnswer> answers_;
    std::map<std::string, int> hits_;
};

// "[[[...]]]" (or objects when `open` is '{'), `depth` levels, as a first member would be.
inline std::string DeepJson(size_t depth, char open = '[') {
    std::string out;
    out.reserve(depth * 6 + 2);
    out += "{\"android\":";
    for (size_t i = 0; i < depth; ++i)
        out += open == '[' ? "[" : "{\"a\":";
    for (size_t i = 0; i < depth; ++i)
        out += open == '[' ? ']' : '}';
    out += '}';
    return out;
}

// gzip of `count` zero bytes, made a megabyte at a time (the plain bytes are never held whole).
inline std::string GzipZeros(size_t count) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    static const std::string ZEROS(size_t{1} << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    for (;;) {
        const size_t chunk = std::min(count, ZEROS.size());
        count -= chunk;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ZEROS.data()));
        z.avail_in = static_cast<uInt>(chunk);
        const int flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&z);
    return out;
}

}  // namespace vxtest
