#pragma once

// Asynchronous HTTP(S) client on libcurl's multi interface, driven from the main loop.
//
//   vx::HttpClient& http = ...;            // one per app, owned by the App
//   http.Get("https://host/best-move?fen=" + vx::HttpClient::EncodeQueryValue(fen), lifetime,
//            [this](const vx::HttpResponse& r) { if (r.ok) Use(r.Text()); });
//   http.PostForm(url, {{"id", "7"}, {"name", "Lê"}}, lifetime, onDone);
//   ...
//   http.Poll();                           // once per frame, on the main thread
//
// Contract:
// - Send never blocks and never calls back from inside itself; transfers run during Poll().
// - Each request completes exactly once, from Poll(), in the order transfers finished, unless it
//   was cancelled or its owner (a vx::Lifetime) is gone by then: then nothing is delivered (the
//   transfer is also aborted as soon as Poll sees the owner gone).
// - ok means a response arrived with a 2xx status. A 404 or 500 is not ok but still carries the
//   status and body; so is a 3xx that is left after redirects were followed (one without a
//   Location), which is no answer either. No response (time-out, refused, TLS failure) has status 0.
// - Bodies are limited while they arrive, after decompression: a small gzip answer cannot grow
//   into a huge one in memory.
// - TLS peers are verified; only http and https URLs are followed, also on redirects.
// - Callbacks may send and cancel requests; an exception thrown by one is logged and dropped.
// Not thread-safe: every call belongs on the main thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Lifetime.h"

namespace vx {

using HttpRequestId = std::uint64_t;
using HttpFields = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Post };

enum class HttpError {
    None,
    Status,          // a response arrived with status >= 400
    InvalidRequest,  // bad URL, unsupported scheme, CR/LF in a header
    Resolve,         // host name did not resolve
    Connect,         // no connection
    Tls,             // handshake or certificate failure
    Timeout,         // the request's time-out expired
    TooLarge,        // the body exceeded the request's or the client's limit
    Transfer,        // any other transfer failure
};

const char* HttpErrorName(HttpError error);

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpFields form;     // POST: url-encoded UTF-8 fields, in this order; empty gives an empty body
    HttpFields headers;  // sent as given; "Expect" is always sent empty
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};  // whole transfer; 0 = none
    // Fails with Timeout when no byte arrives for this long (a stalled transfer); 0 = only `timeout`.
    std::chrono::seconds stallTimeout{0};
    // Largest body accepted (decompressed), else TooLarge; 0 = the client's maxResponseBytes.
    std::size_t maxBytes = 0;
};

struct HttpProgress {
    std::uint64_t received = 0;
    std::uint64_t receiveTotal = 0;  // 0 when the server did not say
    std::uint64_t sent = 0;
    std::uint64_t sendTotal = 0;
};

struct HttpResponse {
    HttpRequestId id = 0;
    bool ok = false;
    long status = 0;  // HTTP status of the last response; 0 when none arrived
    HttpError error = HttpError::None;
    std::string errorMessage;  // for logs; never contains request headers
    std::string body;          // raw bytes
    HttpFields headers;        // response headers of the last response, names as sent
    std::string effectiveUrl;  // after redirects

    std::string_view Text() const { return body; }
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }
    // First header of that name, compared without case; empty when absent.
    std::string_view Header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpProgressCallback = std::function<void(const HttpProgress&)>;

struct HttpClientOptions {
    std::string caFile;  // extra PEM certificates trusted besides the system's (private deployments)
    std::string userAgent = "vexaquz/1.0";
    std::size_t maxResponseBytes = std::size_t{256} << 20;
    long maxRedirects = 8;
    // Browser-like cap; a burst of new connections beyond a server's accept backlog stalls on SYN retries.
    long maxConnectionsPerHost = 6;  // 0: no cap
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();  // aborts every transfer; nothing is delivered
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request owned by `owner`. `progress` (optional) is called from Poll while bytes move.
    HttpRequestId Send(HttpRequest request, const Lifetime& owner, HttpCallback done,
                       HttpProgressCallback progress = {});
    HttpRequestId Get(std::string url, const Lifetime& owner, HttpCallback done, HttpFields headers = {});
    HttpRequestId PostForm(std::string url, HttpFields form, const Lifetime& owner, HttpCallback done,
                           HttpFields headers = {});

    // Drops a request: no callback will come. Unknown or finished ids are ignored.
    void Cancel(HttpRequestId id);
    void CancelAll(const Lifetime& owner);

    // Advances every transfer without blocking and delivers what finished.
    void Poll();
    // Sleeps until a transfer has something to do or `maxWait` passes (for loops with idle time,
    // and tools). Returns at once when nothing is in flight.
    void Wait(std::chrono::milliseconds maxWait);

    std::size_t InFlight() const;
    HttpProgress Progress(HttpRequestId id) const;

    // Percent-encodes a query or form value (RFC 3986 unreserved characters stay as they are).
    static std::string EncodeQueryValue(std::string_view value);
    // "a=1&b=x%20y", in the given order.
    static std::string EncodeForm(const HttpFields& fields);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vx
