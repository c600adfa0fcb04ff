/*
 * Checks an HTTP client that a frame loop pumps, against servers on the loopback address. Sending
 * queues a request together with an owner and a callback; waiting lets transfers advance, and
 * polling on the test's own thread delivers a finished response once, unless the owner is gone or
 * the request was cancelled. Handlers on the server side run on other threads and answer with what
 * they received, after a delay, or with bodies of a chosen size. Failures reach the callback as a
 * response with an error code, so the tests look at the response and never catch exceptions.
 */
#include "runtime/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "runtime/JsonRecord.h"
#include "support/HostileStorage.h"
#include "support/LoopbackServer.h"
#include "support/PeakMemory.h"

using namespace std::chrono_literals;

namespace {

// Pumps the client as a frame loop would until `done` holds. The limit only guards against a hang.
template <class Pred>
bool PumpUntil(vx::HttpClient& client, Pred done, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The condition is tested before the clock, so a result that arrived in the last round
        // still counts even past the limit.
        if (std::chrono::steady_clock::now() > end) return false;
        // Wait keeps the loop from spinning; callbacks run inside Poll, so a loop with Wait alone
        // would never see `done` turn true.
        client.Wait(5ms);
        client.Poll();
    }
    return true;
}

// Repeated names overwrite one another, leaving one value each. Params and headers start as empty
// objects, not null, so a request without any still gives something to look keys up in.
vx::Json Echo(const httplib::Request& req) {
    vx::Json j;
    j["method"] = req.method;
    j["body"] = req.body;
    j["params"] = vx::Json::object();
    for (const auto& [k, v] : req.params)
        j["params"][k] = v;
    j["headers"] = vx::Json::object();
    for (const auto& [k, v] : req.headers)
        j["headers"][k] = v;
    return j;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& http = server.Http();
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(vx::DumpJson(Echo(req)), "application/json");
        };
        http.Get("/echo", echo);
        http.Post("/echo", echo);
        // Streams the body: cpp-httplib refuses url-encoded bodies over 8 KB it would parse.
        http.Post("/raw", [](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& read) {
            std::size_t size = 0;
            read([&](const char*, std::size_t n) {
                size += n;
                return true;
            });
            vx::Json j = Echo(req);
            // The reader takes the body, so the echoed "body" stays empty and the size is what the
            // test can check.
            j["size"] = size;
            res.set_content(vx::DumpJson(j), "application/json");
        });
        http.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body " + std::string(req.matches[1]), "text/plain");
        });
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowHits++;
            // Up to 300 * 10 ms = 3 s, cut short once `stopping` is set, so a test that timed out
            // doesn't hold up the server's shutdown.
            for (int i = 0; i < 300 && !stopping; ++i)
                std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        http.Get("/delay", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
            res.set_content("delay " + req.get_param_value("ms"), "text/plain");
        });
        http.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            std::size_t n = std::stoul(req.get_param_value("n"));
            std::string body(n, '\0');
            // Byte i is i % 251, so the content at any place can be predicted: byte 250 is 250 and
            // byte 251 is 0 again.
            for (std::size_t i = 0; i < n; ++i)
                body[i] = static_cast<char>(i % 251);
            res.set_content(body, "application/octet-stream");
        });
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        // Set first, so that /slow handlers leave their loop before Stop has to wait for them.
        stopping = true;
        clientPtr.reset();  // closes kept-alive connections, so the server stops at once
        server.Stop();
    }

    // Sends and pumps until the one response arrives.
    std::optional<vx::HttpResponse> Run(vx::HttpRequest request) {
        std::optional<vx::HttpResponse> got;
        client.Send(std::move(request), owner, [&](const vx::HttpResponse& r) { got = r; });
        PumpUntil(client, [&] { return got.has_value(); });
        return got;
    }

    vx::Json BodyJson(const vx::HttpResponse& r) {
        auto j = vx::ParseJson(r.Text());
        EXPECT_TRUE(j) << r.body;
        // A body that isn't JSON has already failed the test above; the null value lets the caller
        // go on without dereferencing nothing.
        return j ? *j : vx::Json();
    }

    // Atomic because the handlers use them on server threads while the test reads or sets them.
    std::atomic<int> slowHits{0};
    std::atomic<bool> stopping{false};
    vxtest::LoopbackServer server;
    // Held by pointer so TearDown can destroy it ahead of the server; `client` refers to the same
    // object and must not be used after that.
    std::unique_ptr<vx::HttpClient> clientPtr = std::make_unique<vx::HttpClient>();
    vx::HttpClient& client = *clientPtr;
    vx::Lifetime owner;
};

TEST_F(HttpClientTest, GetWithQueryAndHeaders) {
    const std::string fen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";
    vx::HttpRequest req;
    // Unencoded, the spaces in the position and the "&" in the name would break the query or split
    // it into extra fields.
    req.url = server.Url("/echo?fen=" + vx::HttpClient::EncodeQueryValue(fen) +
                         "&depth=10&name=" + vx::HttpClient::EncodeQueryValue("Lê Văn & 象棋"));
    req.headers = {{"Authorization", "tok-123"}, {"X-Client", "vexaquz test"}};
    auto r = Run(req);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->errorMessage;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->error, vx::HttpError::None);
    // Asked for in lower case though the server sends "Content-Type": header names match without
    // regard to case.
    EXPECT_EQ(r->Header("content-type"), "application/json");
    vx::Json j = BodyJson(*r);
    EXPECT_EQ(j["method"], "GET");
    EXPECT_EQ(j["params"]["fen"], fen);
    EXPECT_EQ(j["params"]["depth"], "10");
    EXPECT_EQ(j["params"]["name"], "Lê Văn & 象棋");
    EXPECT_EQ(j["headers"]["Authorization"], "tok-123");
    EXPECT_EQ(j["headers"]["X-Client"], "vexaquz test");
    EXPECT_FALSE(j["headers"].contains("Expect"));
}

TEST_F(HttpClientTest, PostFormKeepsFieldOrderAndUtf8) {
    vx::HttpRequest req;
    req.method = vx::HttpMethod::Post;
    req.url = server.Url("/echo");
    req.form = {{"zeta", "1"}, {"alpha", "Tiếng Việt"}, {"m", "a=b&c+d"}, {"empty", ""}};
    auto r = Run(req);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->ok) << r->errorMessage;
    vx::Json j = BodyJson(*r);
    EXPECT_EQ(j["method"], "POST");
    // The raw text fixes what the parsed params can't: the fields' order as given. A space becomes
    // %20 and not "+", and "ế" becomes its three UTF-8 bytes E1 BA BF.
    EXPECT_EQ(j["body"], "zeta=1&alpha=Ti%E1%BA%BFng%20Vi%E1%BB%87t&m=a%3Db%26c%2Bd&empty=");
    EXPECT_EQ(j["params"]["alpha"], "Tiếng Việt");
    EXPECT_EQ(j["params"]["m"], "a=b&c+d");
    EXPECT_EQ(j["headers"]["Content-Type"], "application/x-www-form-urlencoded");
    EXPECT_FALSE(j["headers"].contains("Expect"));
}

TEST_F(HttpClientTest, EmptyPostAndLargePostSendNoExpect) {
    vx::HttpRequest empty;
    empty.method = vx::HttpMethod::Post;
    empty.url = server.Url("/echo");
    auto r = Run(empty);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->ok) << r->errorMessage;
    vx::Json j = BodyJson(*r);
    EXPECT_EQ(j["body"], "");
    EXPECT_EQ(j["headers"]["Content-Length"], "0");
    EXPECT_FALSE(j["headers"].contains("Expect"));

    // libcurl would ask for 100-continue above 1 MiB; a caller's own Expect header is ignored too.
    vx::HttpRequest big;
    big.method = vx::HttpMethod::Post;
    big.url = server.Url("/raw");
    big.form = {{"blob", std::string(1'200'000, 'q')}};
    big.headers = {{"Expect", "100-continue"}};
    r = Run(big);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->ok) << r->errorMessage;
    j = BodyJson(*r);
    // "blob=" adds 5 bytes to the 1,200,000, and the sum lies above 1 MiB = 1,048,576, where the
    // extra header would appear.
    EXPECT_EQ(j["size"], 1'200'005u);
    EXPECT_FALSE(j["headers"].contains("Expect"));
}

TEST_F(HttpClientTest, ErrorStatusesReachTheCallerWithStatusAndBody) {
    for (int status : {404, 500, 503}) {
        vx::HttpRequest req;
        req.url = server.Url("/status/" + std::to_string(status));
        auto r = Run(req);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->status, status);
        // The exchange itself worked, so the status and body are kept beside the error.
        EXPECT_EQ(r->error, vx::HttpError::Status);
        EXPECT_EQ(r->body, "status body " + std::to_string(status));
    }
    vx::HttpRequest redirect;  // below 400 is a success
    redirect.url = server.Url("/status/204");
    auto r = Run(redirect);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->status, 204);
}

TEST_F(HttpClientTest, SlowEndpointTimesOutExactlyOnce) {
    int calls = 0;
    std::optional<vx::HttpResponse> got;
    vx::HttpRequest req;
    req.url = server.Url("/slow");
    // Far below the 3 s that /slow takes, so the timeout is what ends the request.
    req.timeout = 150ms;
    client.Send(req, owner, [&](const vx::HttpResponse& r) {
        ++calls;
        got = r;
    });
    ASSERT_TRUE(PumpUntil(client, [&] { return calls > 0; }));
    // Keep the frames coming a little: nothing more may arrive.
    for (int i = 0; i < 20; ++i) {
        client.Wait(5ms);
        client.Poll();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->error, vx::HttpError::Timeout);
    // No response line arrived, so there's no status to report.
    EXPECT_EQ(got->status, 0);
    EXPECT_TRUE(got->body.empty());
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_EQ(slowHits.load(), 1) << "no retry";
}

TEST_F(HttpClientTest, ManyInFlightCompleteInCompletionOrder) {
    std::vector<vx::HttpRequestId> order;
    std::vector<std::string> bodies;
    auto slow = client.Get(server.Url("/delay?ms=400"), owner, [&](const vx::HttpResponse& r) {
        order.push_back(r.id);
        bodies.push_back(r.body);
    });
    std::vector<vx::HttpRequestId> fast;
    for (int i = 0; i < 32; ++i) {
        fast.push_back(client.Get(server.Url("/bytes?n=" + std::to_string(100 + i)), owner,
                                  [&, i](const vx::HttpResponse& r) {
                                      EXPECT_TRUE(r.ok) << r.errorMessage;
                                      EXPECT_EQ(r.body.size(), 100u + i);
                                      order.push_back(r.id);
                                  }));
    }
    // Requests count as in flight from the moment they're sent, before a single Poll: 1 slow + 32
    // fast.
    EXPECT_EQ(client.InFlight(), 33u);
    ASSERT_TRUE(PumpUntil(client, [&] { return order.size() == 33; }));
    EXPECT_EQ(order.back(), slow) << "the slow request finished last and was delivered last";
    EXPECT_EQ(bodies.back(), "delay 400");
    // The fast ones may finish in any order, so all but the last are sorted before comparing. That
    // works because ids grow with each send, which leaves `fast` sorted already.
    std::vector<vx::HttpRequestId> firsts(order.begin(), order.end() - 1);
    std::sort(firsts.begin(), firsts.end());
    EXPECT_EQ(firsts, fast);
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, GoneOwnerOrCancelledRequestDeliversNothing) {
    int delivered = 0;
    auto screen = std::make_unique<vx::Lifetime>();
    client.Get(server.Url("/delay?ms=50"), *screen, [&](const vx::HttpResponse&) { ++delivered; });
    auto cancelled =
        client.Get(server.Url("/delay?ms=50"), owner, [&](const vx::HttpResponse&) { ++delivered; });
    vx::Lifetime other;
    client.Get(server.Url("/delay?ms=50"), other, [&](const vx::HttpResponse&) { ++delivered; });
    // Its 100 ms outlast the 50 ms of the others, so when it arrives they'd have arrived too if
    // they still could.
    bool control = false;
    client.Get(server.Url("/delay?ms=100"), owner, [&](const vx::HttpResponse&) { control = true; });
    client.Poll();
    screen.reset();
    client.Cancel(cancelled);
    client.CancelAll(other);
    ASSERT_TRUE(PumpUntil(client, [&] { return control; }));
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(client.InFlight(), 0u);

    // The owner goes while the response sits finished but undelivered.
    auto late = std::make_unique<vx::Lifetime>();
    client.Get(server.Url("/echo"), *late, [&](const vx::HttpResponse&) { ++delivered; });
    // /echo answers well within this time, and with no Poll the response can't be delivered before
    // the owner goes.
    std::this_thread::sleep_for(50ms);
    client.Wait(50ms);
    late.reset();
    for (int i = 0; i < 10; ++i) {
        client.Wait(5ms);
        client.Poll();
    }
    EXPECT_EQ(delivered, 0);
}

TEST_F(HttpClientTest, CallbacksMaySendCancelAndThrow) {
    std::vector<std::string> seen;
    // Filled in after the first Get returns. The first callback can still read it, since callbacks
    // wait for a Poll.
    vx::HttpRequestId second = 0;
    client.Get(server.Url("/echo"), owner, [&](const vx::HttpResponse& r) {
        seen.push_back("first");
        EXPECT_TRUE(r.ok);
        client.Get(server.Url("/echo"), owner, [&](const vx::HttpResponse&) { seen.push_back("chained"); });
        client.Cancel(second);
        // An exception from a handler must not leave Poll or stop what is still queued: the
        // chained request is expected to arrive afterwards.
        throw std::runtime_error("handler bug");
    });
    second =
        client.Get(server.Url("/delay?ms=200"), owner, [&](const vx::HttpResponse&) { seen.push_back("x"); });
    ASSERT_TRUE(PumpUntil(client, [&] { return seen.size() == 2; }));
    for (int i = 0; i < 10; ++i)
        client.Poll();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "chained"}));
}

TEST_F(HttpClientTest, BadRequestsFailOnTheNextPollNotInsideSend) {
    struct Case {
        std::string url;
        vx::HttpFields headers;
        vx::HttpError error;
    };
    // The two header cases use a URL that works, so the header alone is at fault. The last one is
    // well formed and fails later, when connecting.
    const Case cases[] = {
        {"", {}, vx::HttpError::InvalidRequest},
        {"file:///etc/passwd", {}, vx::HttpError::InvalidRequest},
        {"ftp://127.0.0.1/x", {}, vx::HttpError::InvalidRequest},
        {"not a url", {}, vx::HttpError::InvalidRequest},
        {server.Url("/echo"), {{"Authorization", "a\r\nX-Injected: 1"}}, vx::HttpError::InvalidRequest},
        {server.Url("/echo"), {{"Bad Name", "v"}}, vx::HttpError::InvalidRequest},
        {"http://127.0.0.1:1/", {}, vx::HttpError::Connect},
    };
    for (const auto& c : cases) {
        bool called = false;
        vx::HttpRequest req;
        req.url = c.url;
        req.headers = c.headers;
        std::optional<vx::HttpResponse> got;
        client.Send(req, owner, [&](const vx::HttpResponse& r) {
            called = true;
            got = r;
        });
        // A callback run from inside Send would reach a caller that is still in the middle of
        // sending.
        EXPECT_FALSE(called) << c.url;
        ASSERT_TRUE(PumpUntil(client, [&] { return called; })) << c.url;
        EXPECT_FALSE(got->ok) << c.url;
        EXPECT_EQ(got->status, 0) << c.url;
        EXPECT_EQ(got->error, c.error) << c.url << ": " << got->errorMessage;
    }
}

TEST_F(HttpClientTest, BinaryBodyProgressAndSizeLimit) {
    std::vector<vx::HttpProgress> progress;
    std::optional<vx::HttpResponse> got;
    vx::HttpRequest req;
    req.url = server.Url("/bytes?n=3000000");
    client.Send(
        req, owner, [&](const vx::HttpResponse& r) { got = r; },
        [&](const vx::HttpProgress& p) { progress.push_back(p); });
    ASSERT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok) << got->errorMessage;
    ASSERT_EQ(got->Bytes().size(), 3'000'000u);
    EXPECT_EQ(got->Bytes()[0], 0);
    // 252 % 251 = 1, which also shows that the zero bytes didn't cut the body short.
    EXPECT_EQ(got->Bytes()[252], 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().received, 3'000'000u);
    EXPECT_EQ(progress.back().receiveTotal, 3'000'000u);
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].received, progress[i - 1].received);

    vx::HttpClientOptions limited;
    limited.maxResponseBytes = 1000;
    vx::HttpClient small(limited);
    std::optional<vx::HttpResponse> capped;
    small.Get(server.Url("/bytes?n=5000"), owner, [&](const vx::HttpResponse& r) { capped = r; });
    ASSERT_TRUE(PumpUntil(small, [&] { return capped.has_value(); }));
    EXPECT_FALSE(capped->ok);
    EXPECT_EQ(capped->error, vx::HttpError::TooLarge);
    // The body is dropped whole; a caller never gets the first 1000 bytes of 5000.
    EXPECT_TRUE(capped->body.empty());
}

// `owner` is still alive, so it's the client's destruction that keeps the callbacks from running;
// the 100 ms delay means that none has finished by then.
TEST_F(HttpClientTest, DestroyingTheClientDropsEverything) {
    int delivered = 0;
    {
        vx::HttpClient temp;
        for (int i = 0; i < 4; ++i)
            temp.Get(server.Url("/delay?ms=100"), owner, [&](const vx::HttpResponse&) { ++delivered; });
        temp.Poll();
    }
    EXPECT_EQ(delivered, 0);
}

TEST(HttpEncoding, QueryValuesAndForms) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a+b&c=d/e?f#g", "a%2Bb%26c%3Dd%2Fe%3Ff%23g"},
        {"ệ", "%E1%BB%87"},
        {"%", "%25"},
        {"rnbakabnr/9 w", "rnbakabnr%2F9%20w"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::HttpClient::EncodeQueryValue(c.in), c.out) << c.in;
    // The bytes are encoded as unsigned values: with signed characters \xff would be -1, not 255.
    // The explicit length keeps the leading zero in the input.
    EXPECT_EQ(vx::HttpClient::EncodeQueryValue(std::string("\0\xff", 2)), "%00%FF");
    EXPECT_EQ(vx::HttpClient::EncodeForm({}), "");
    // The order is the given one, not alphabetical, and an empty value keeps its "=".
    EXPECT_EQ(vx::HttpClient::EncodeForm({{"b", "1"}, {"a", "x y"}, {"k", ""}}), "b=1&a=x%20y&k=");
}

}  // namespace

// Answers that are no answer: a redirect left standing, bodies over the request's budget (counted
// after decompression, so a small gzip answer cannot become a huge one) and transfers that stop.
TEST(HttpClientHostile, RedirectsWithoutLocationAndOversizedBodiesFail) {
    vxtest::HostileStorage storage;
    const std::string bomb = vxtest::GzipZeros(size_t{200} << 20);  // 200 MB in about 200 KB
    // A 302 or 304 is below 400, yet it carries no usable content, so it counts as a status error
    // where 204 succeeds.
    storage.Answer("/moved", {.status = 302, .body = "go elsewhere"});
    storage.Answer("/not-modified", {.status = 304});
    storage.Answer("/bomb", {.body = bomb, .headers = {{"Content-Encoding", "gzip"}}});
    // One byte over the 1 MiB budget set below, while /fits is exactly on it: the limit is
    // inclusive.
    storage.Answer("/big", {.body = std::string((size_t{1} << 20) + 1, 'x')});
    storage.Answer("/fits", {.body = std::string(size_t{1} << 20, 'x')});
    struct Case {
        const char* path;
        bool ok;
        vx::HttpError error;
    };
    vx::HttpClient client;
    vx::Lifetime owner;
    for (const Case& c :
         {Case{"/moved", false, vx::HttpError::Status}, Case{"/not-modified", false, vx::HttpError::Status},
          Case{"/bomb", false, vx::HttpError::TooLarge}, Case{"/big", false, vx::HttpError::TooLarge},
          Case{"/fits", true, vx::HttpError::None}}) {
        SCOPED_TRACE(c.path);
        vxtest::PeakMemory peak;
        // Where the peak can't be reset, memory used earlier would be counted too, so the check
        // below is left out.
        const bool measured = peak.ResetPeak();
        vx::HttpRequest req;
        req.url = storage.Url(c.path);
        req.maxBytes = size_t{1} << 20;
        std::optional<vx::HttpResponse> got;
        client.Send(req, owner, [&](const vx::HttpResponse& r) { got = r; });
        ASSERT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
        EXPECT_EQ(got->ok, c.ok) << got->errorMessage;
        EXPECT_EQ(got->error, c.error) << vx::HttpErrorName(got->error);
        if (c.error == vx::HttpError::TooLarge) {
            EXPECT_TRUE(got->body.empty());
        }
        if (measured) {
            // Unpacking all 200 MB would go far past this, so the transfer has to stop during
            // decompression, not after it.
            EXPECT_LT(peak.PeakGrowthMb(), 50.0);
        }
    }
}

TEST(HttpClientHostile, AStalledTransferFailsAfterItsStallTime) {
    vxtest::HostileStorage storage;
    storage.Answer("/stall", {.body = std::string(100'000, 'b'), .stallAfter = 1000});
    vx::HttpClient client;
    vx::Lifetime owner;
    vx::HttpRequest req;
    req.url = storage.Url("/stall");
    // Five minutes for the whole transfer against 1 s without data: inside the 10 s given to the
    // pump, the stall limit alone can end it.
    req.timeout = std::chrono::minutes(5);
    req.stallTimeout = std::chrono::seconds(1);
    std::optional<vx::HttpResponse> got;
    client.Send(req, owner, [&](const vx::HttpResponse& r) { got = r; });
    // Far below the whole-transfer limit.
    ASSERT_TRUE(PumpUntil(
        client, [&] { return got.has_value(); }, 10s));
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->error, vx::HttpError::Timeout);
    // The 1000 bytes that did arrive aren't handed over as a partial body.
    EXPECT_TRUE(got->body.empty());
}
