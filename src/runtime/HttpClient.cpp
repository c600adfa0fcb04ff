/*
 * Sends HTTP requests through one curl multi handle and calls the owners' callbacks from Poll.
 * Send wraps a request in a Transfer, configures its easy handle and puts it in active_; curl then
 * fills it through OnHeader, OnBody and OnProgress while Perform runs. Finished transfers, and
 * requests that could not start, wait in ready_ until DeliverFinished hands them over. A callback
 * runs only while its owner's Lifetime is alive. No lock guards the state, so a client's calls
 * belong on one thread, and Poll must be called regularly or nothing moves.
 */
#include "runtime/HttpClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "runtime/Log.h"

namespace vx {
namespace {

constexpr std::string_view TAG = "http";

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Accepts visible ASCII except separators: X-Id passes, while X:Id and a name with a space do not.
bool IsTokenChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return !std::strchr("()<>@,;:\\\"/[]?={}", c);
}

// A header that could split the request (CR, LF, NUL) or has no valid name is refused.
bool IsValidHeader(const std::string& name, const std::string& value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar)) return false;
    // The length 3 keeps the NUL in the set; without it the literal would end there.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Folds curl's codes into the few kinds callers handle. The aborts made by OnBody and OnProgress
// also arrive as curl codes, and Finish sorts those out by flag before it asks here.
HttpError Classify(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpError::None;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError::Resolve;
        case CURLE_COULDNT_CONNECT:
            return HttpError::Connect;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpError::InvalidRequest;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
            return HttpError::Tls;
        default:
            return HttpError::Transfer;
    }
}

// Certificates of the extra CA file, read once and added to every TLS context.
class ExtraCertificates {
public:
    // Reads certificates until none can be parsed, so the ones ahead of a damaged block are kept.
    // False when the file cannot be opened or gives none.
    bool Load(const std::string& file) {
        BIO* bio = BIO_new_file(file.c_str(), "r");
        if (!bio) return false;
        while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
            certs_.push_back(cert);
        ERR_clear_error();  // the read that ends the loop leaves an error behind
        BIO_free(bio);
        return !certs_.empty();
    }
    ~ExtraCertificates() {
        for (X509* c : certs_)
            X509_free(c);
    }
    // The store takes its own reference to each certificate, so certs_ still owns its share and
    // can serve the next context.
    void AddTo(SSL_CTX* ctx) const {
        X509_STORE* store = SSL_CTX_get_cert_store(ctx);
        for (X509* c : certs_)
            X509_STORE_add_cert(store, c);  // a duplicate is harmless
        // A certificate that was not added may leave an entry in OpenSSL's error queue, where a
        // later TLS call of this thread could mistake it for its own.
        ERR_clear_error();
    }
    bool Empty() const { return certs_.empty(); }

private:
    std::vector<X509*> certs_;
};

// curl calls this for each new TLS context; user is the client's extraCerts_, which must outlive
// the handles.
CURLcode AddExtraCertificates(CURL*, void* sslCtx, void* user) {
    static_cast<const ExtraCertificates*>(user)->AddTo(static_cast<SSL_CTX*>(sslCtx));
    return CURLE_OK;
}

}  // namespace

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::Status:
            return "http status";
        case HttpError::InvalidRequest:
            return "invalid request";
        case HttpError::Resolve:
            return "host not found";
        case HttpError::Connect:
            return "cannot connect";
        case HttpError::Tls:
            return "tls failure";
        case HttpError::Timeout:
            return "time-out";
        case HttpError::TooLarge:
            return "response too large";
        case HttpError::Transfer:
            return "transfer failed";
    }
    return "unknown";
}

// The first match wins. The view points into this response, and an absent header looks the same as
// an empty one.
std::string_view HttpResponse::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (EqualsNoCase(n, name)) return v;
    return {};
}

// One request from Send to its last callback. curl holds raw pointers to it and to its buffers, so
// it lives on the heap, cannot be copied, and only its unique_ptr moves between active_ and
// ready_.
struct Transfer {
    HttpRequestId id = 0;
    Lifetime::Weak owner;
    HttpCallback done;
    HttpProgressCallback progress;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string postBody;
    HttpResponse response;
    HttpProgress current;
    bool progressChanged = false;
    bool tooLarge = false;
    bool stalled = false;
    bool cancelled = false;
    std::chrono::steady_clock::duration stallLimit{};
    std::chrono::steady_clock::time_point lastMove;
    std::size_t maxBytes = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The handle still refers to the header list, so it goes first. It must have left the
        // multi handle by then.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

class HttpClient::Impl {
public:
    explicit Impl(HttpClientOptions options) : options_(std::move(options)) {
        GlobalInit();
        multi_ = curl_multi_init();
        if (options_.maxConnectionsPerHost > 0)
            curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, options_.maxConnectionsPerHost);
        if (!options_.caFile.empty()) {
            const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
            // Compares only the start of the backend string, since a version follows the name. The
            // certificate hook set in Configure works on that library's SSL_CTX.
            bool openssl = info && info->ssl_version && std::strncmp(info->ssl_version, "OpenSSL", 7) == 0;
            if (!openssl) {
                // Without OpenSSL the file can only replace the trusted set, not extend it.
                caFileReplaces_ = true;
            } else if (!extraCerts_.Load(options_.caFile)) {
                LogError(TAG, "no certificate could be read from the CA file " + options_.caFile);
            }
        }
    }

    // Unfinished requests end without a callback. Handles leave the multi handle before they are
    // freed, and the multi handle goes last.
    ~Impl() {
        for (auto& [id, t] : active_)
            curl_multi_remove_handle(multi_, t->easy);
        active_.clear();
        ready_.clear();
        if (multi_) curl_multi_cleanup(multi_);
    }

    // Always returns an id; a request that fails at once reports its error through the callback,
    // during Poll.
    HttpRequestId Send(HttpRequest request, const Lifetime& owner, HttpCallback done,
                       HttpProgressCallback progress) {
        auto t = std::make_unique<Transfer>();
        t->id = nextId_++;
        t->owner = owner.Watch();
        t->done = std::move(done);
        t->progress = std::move(progress);
        t->response.id = t->id;
        // A request can lower the client's limit but not raise it; 0 takes the client's. With a
        // client limit of 100, asking for 40 gives 40 and asking for 500 gives 100.
        t->maxBytes = request.maxBytes > 0 ? std::min(request.maxBytes, options_.maxResponseBytes)
                                           : options_.maxResponseBytes;
        HttpRequestId id = t->id;

        std::string problem = Configure(*t, request);
        if (!problem.empty()) {
            t->response.error = HttpError::InvalidRequest;
            t->response.errorMessage = problem;
            ready_.push_back(std::move(t));  // delivered by the next Poll, never from inside Send
            return id;
        }
        CURLMcode mc = curl_multi_add_handle(multi_, t->easy);
        if (mc != CURLM_OK) {
            t->response.error = HttpError::Transfer;
            t->response.errorMessage = curl_multi_strerror(mc);
            ready_.push_back(std::move(t));
            return id;
        }
        active_.emplace(id, std::move(t));
        return id;
    }

    void Cancel(HttpRequestId id) {
        // A running transfer is dropped at once. Its Transfer is destroyed here, so code that runs
        // a progress callback must not touch it afterwards.
        if (auto it = active_.find(id); it != active_.end()) {
            curl_multi_remove_handle(multi_, it->second->easy);
            active_.erase(it);
            return;
        }
        // Finished transfers are only marked, since DeliverFinished may be walking its batch; the
        // mark makes it skip the callback. Those in ready_ still count in InFlight until then.
        for (auto& t : ready_)
            if (t->id == id) t->cancelled = true;
        for (auto* t : delivering_)
            if (t->id == id) t->cancelled = true;
    }

    void CancelAll(const Lifetime& owner) {
        for (auto it = active_.begin(); it != active_.end();) {
            if (it->second->owner.Owns(owner)) {
                curl_multi_remove_handle(multi_, it->second->easy);
                it = active_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& t : ready_)
            if (t->owner.Owns(owner)) t->cancelled = true;
        for (auto* t : delivering_)
            if (t->owner.Owns(owner)) t->cancelled = true;
    }

    void Poll() {
        if (polling_) return;  // a callback calling Poll again
        polling_ = true;
        // Orphans go before any data moves; Perform then fills ready_, and progress is reported
        // ahead of the results.
        DropOrphans();
        Perform();
        DeliverProgress();
        DeliverFinished();
        // Requests sent by callbacks start this frame rather than the next.
        if (!active_.empty()) Perform();
        polling_ = false;
    }

    void Wait(std::chrono::milliseconds maxWait) {
        if (active_.empty() || !ready_.empty()) return;
        // A negative wait becomes 0 and a long one is cut to a minute, so the value fits an int.
        int ms = static_cast<int>(std::clamp<long long>(maxWait.count(), 0, 60'000));
        curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
    }

    std::size_t InFlight() const { return active_.size() + ready_.size(); }

    HttpProgress Progress(HttpRequestId id) const {
        auto it = active_.find(id);
        return it == active_.end() ? HttpProgress{} : it->second->current;
    }

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        // The body never exceeds maxBytes, so the subtraction cannot wrap, whereas a sum with n
        // might. At a limit of 100 with 90 stored, 10 more bytes are taken and 11 stop the
        // transfer.
        if (n > t->maxBytes - t->response.body.size()) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->response.body.append(data, n);
        return n;
    }

    // curl passes one whole header line per call, so "Content-Type: text/html" is split at the
    // first colon and stored without the blanks in front of the value. Repeated names stay
    // separate entries. Returning anything but n would abort the transfer.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            t->response.headers.clear();  // a new response: redirect or interim status
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        return n;
    }

    // curl calls this also while nothing moves, which is what lets a stall be noticed. It only
    // records; the owner's progress callback runs later, from DeliverProgress or DeliverFinished.
    static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow) {
        auto* t = static_cast<Transfer*>(user);
        HttpProgress p{static_cast<std::uint64_t>(dlNow), static_cast<std::uint64_t>(dlTotal),
                       static_cast<std::uint64_t>(ulNow), static_cast<std::uint64_t>(ulTotal)};
        const auto now = std::chrono::steady_clock::now();
        // Only bytes count as movement; a changed total does not restart the stall clock.
        if (p.received != t->current.received || p.sent != t->current.sent) t->lastMove = now;
        if (p.received != t->current.received || p.receiveTotal != t->current.receiveTotal ||
            p.sent != t->current.sent || p.sendTotal != t->current.sendTotal) {
            t->current = p;
            t->progressChanged = true;
        }
        if (t->stallLimit.count() > 0 && now - t->lastMove > t->stallLimit) {
            t->stalled = true;
            return 1;  // aborts the transfer
        }
        return 0;
    }

    // Returns why the request cannot be sent, or "" when the handle is ready.
    std::string Configure(Transfer& t, const HttpRequest& request) {
        if (request.url.empty()) return "empty URL";
        for (const auto& [name, value] : request.headers)
            if (!IsValidHeader(name, value)) return "invalid header '" + name + "'";
        t.easy = curl_easy_init();
        if (!t.easy) return "cannot create a transfer";
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        // Lets Perform get from a finished easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        // Without it curl may use signals for time-outs in name lookup, which upsets a process
        // with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        // Addresses come from downloaded documents: never let one reach file:// or other schemes.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 asks that the certificate names the host of the URL; the line above only
        // checks who issued it.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (caFileReplaces_) {
            curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
        } else if (!extraCerts_.Empty()) {
            curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCertificates);
            curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &extraCerts_);
        }
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());
        // Zero means no overall limit to curl, and a negative time-out is turned into that.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<long long>(request.timeout.count(), 0)));
        // Checked in OnProgress: curl's own low-speed limit averages over several seconds and
        // would let a stall run that much longer.
        t.stallLimit = request.stallTimeout;
        t.lastMove = std::chrono::steady_clock::now();
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

        for (const auto& [name, value] : request.headers) {
            if (EqualsNoCase(name, "Expect")) continue;
            // "Name;" is curl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        // An empty Expect header switches the 100-continue handshake off for every body size.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

        if (request.method == HttpMethod::Post) {
            // curl keeps only a pointer to the body, so it is stored in the Transfer; the request
            // itself is gone when Send returns.
            t.postBody = HttpClient::EncodeForm(request.form);
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        return {};
    }

    // Moves whatever data is ready without waiting, then shifts each finished transfer from
    // active_ to ready_. The curl callbacks run inside curl_multi_perform, on the caller's thread.
    void Perform() {
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi_, &running);
        if (mc != CURLM_OK) LogError(TAG, std::string("transfer engine: ") + curl_multi_strerror(mc));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Read before the handle is removed, because removal invalidates msg.
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi_, msg->easy_handle);
            auto it = raw ? active_.find(raw->id) : active_.end();
            if (it == active_.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active_.erase(it);
            Finish(*t, code);
            ready_.push_back(std::move(t));
        }
    }

    static void Finish(Transfer& t, CURLcode code) {
        HttpResponse& r = t.response;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        if (char* url = nullptr; curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
            r.effectiveUrl = url;
        // CURLE_OK only says that an answer came in full. 204 is a success; 404 becomes a Status
        // error and keeps its body for the caller.
        if (code == CURLE_OK) {
            // A redirect still standing after curl followed what it could has no Location.
            r.ok = status >= 200 && status < 300;
            r.error = r.ok ? HttpError::None : HttpError::Status;
            if (!r.ok)
                r.errorMessage = status >= 300 && status < 400
                                     ? "HTTP status " + std::to_string(status) + " without a usable Location"
                                     : "HTTP status " + std::to_string(status);
            return;
        }
        r.ok = false;
        // Flags come first: curl reports both aborts with codes that Classify would turn into a
        // plain Transfer error.
        r.error = t.tooLarge ? HttpError::TooLarge : t.stalled ? HttpError::Timeout : Classify(code);
        // Whole seconds only: a limit of 2500 ms reads as 2 s. For other failures curl's detailed
        // text is preferred, and the general one for the code is the fallback.
        r.errorMessage =
            t.stalled
                ? "no data moved for " +
                      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(t.stallLimit).count()) +
                      " s"
            : t.errorBuffer[0] ? std::string(t.errorBuffer)
                               : curl_easy_strerror(code);
        if (r.error != HttpError::Status) {
            // A partial body of a failed transfer is not an answer.
            r.body.clear();
        }
    }

    void DropOrphans() {
        for (auto it = active_.begin(); it != active_.end();) {
            if (!it->second->owner.Alive()) {
                curl_multi_remove_handle(multi_, it->second->easy);
                it = active_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Stops an exception at the callback. Let through, it would leave delivering_ filled and
    // polling_ set, and every later Poll would return at once.
    template <class F>
    static void Guarded(F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            LogError(TAG, std::string("a completion handler threw: ") + e.what());
        } catch (...) {
            LogError(TAG, "a completion handler threw");
        }
    }

    void DeliverProgress() {
        // Ids are gathered first because a callback may Send or Cancel and so change active_ in
        // the middle of a loop over it.
        progressIds_.clear();
        for (auto& [id, t] : active_)
            if (t->progressChanged && t->progress) progressIds_.push_back(id);
        for (HttpRequestId id : progressIds_) {
            auto it = active_.find(id);
            if (it == active_.end() || !it->second->owner.Alive()) continue;
            Transfer& t = *it->second;
            // Several changes between two polls give one call with the latest numbers.
            t.progressChanged = false;
            HttpProgress p = t.current;
            HttpProgressCallback cb = t.progress;  // the callback may cancel its own request
            Guarded([&] { cb(p); });
        }
    }

    void DeliverFinished() {
        if (ready_.empty()) return;
        std::deque<std::unique_ptr<Transfer>> batch;
        // Takes the queue away, so a request that fails in a callback lands in a fresh ready_ and
        // waits for the next Poll.
        batch.swap(ready_);
        for (auto& t : batch)
            delivering_.push_back(t.get());
        for (auto& t : batch) {
            // Tested at each transfer's turn, since a callback earlier in the batch may cancel it
            // or destroy its owner.
            if (t->cancelled || !t->owner.Alive() || !t->done) continue;
            // Progress that changed in the final step is reported before the result, so the owner
            // sees the last numbers. That callback may cancel too, hence the second test.
            if (t->progress && t->progressChanged) {
                t->progressChanged = false;
                Guarded([&] { t->progress(t->current); });
                if (t->cancelled || !t->owner.Alive()) continue;
            }
            Guarded([&] { t->done(t->response); });
        }
        // The pointers must go before batch frees the transfers on return.
        delivering_.clear();
    }

    HttpClientOptions options_;
    CURLM* multi_ = nullptr;
    ExtraCertificates extraCerts_;
    bool caFileReplaces_ = false;
    HttpRequestId nextId_ = 1;
    bool polling_ = false;
    // Each entry's easy handle is in multi_, so whoever erases one must remove its handle first.
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> active_;
    std::deque<std::unique_ptr<Transfer>> ready_;  // finished, in completion order
    std::vector<Transfer*> delivering_;            // the batch being delivered, for Cancel
    std::vector<HttpRequestId> progressIds_;
};

HttpClient::HttpClient(HttpClientOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

HttpClient::~HttpClient() = default;

HttpRequestId HttpClient::Send(HttpRequest request, const Lifetime& owner, HttpCallback done,
                               HttpProgressCallback progress) {
    return impl_->Send(std::move(request), owner, std::move(done), std::move(progress));
}

HttpRequestId HttpClient::Get(std::string url, const Lifetime& owner, HttpCallback done, HttpFields headers) {
    HttpRequest r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    return Send(std::move(r), owner, std::move(done));
}

HttpRequestId HttpClient::PostForm(std::string url, HttpFields form, const Lifetime& owner, HttpCallback done,
                                   HttpFields headers) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.form = std::move(form);
    r.headers = std::move(headers);
    return Send(std::move(r), owner, std::move(done));
}

void HttpClient::Cancel(HttpRequestId id) {
    impl_->Cancel(id);
}
void HttpClient::CancelAll(const Lifetime& owner) {
    impl_->CancelAll(owner);
}
void HttpClient::Poll() {
    impl_->Poll();
}
void HttpClient::Wait(std::chrono::milliseconds maxWait) {
    impl_->Wait(maxWait);
}
std::size_t HttpClient::InFlight() const {
    return impl_->InFlight();
}
HttpProgress HttpClient::Progress(HttpRequestId id) const {
    return impl_->Progress(id);
}

// Keeps letters, digits and - . _ ~ and turns each other byte into % and two hex digits: a space
// becomes %20, not +, and a UTF-8 letter of two bytes becomes two such groups.
std::string HttpClient::EncodeQueryValue(std::string_view value) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (char c : value) {
        auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(HEX[u >> 4]);
            out.push_back(HEX[u & 15]);
        }
    }
    return out;
}

// Fields keep their order and duplicates: a with "1 2" and b with an empty value give a=1%202&b=.
std::string HttpClient::EncodeForm(const HttpFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Even a pair with empty name and value leaves an = in out, so an empty out marks the
        // first field.
        if (!out.empty()) out.push_back('&');
        out += EncodeQueryValue(name);
        out.push_back('=');
        out += EncodeQueryValue(value);
    }
    return out;
}

}  // namespace vx
