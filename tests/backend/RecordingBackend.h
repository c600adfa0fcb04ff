/*
 * Lets a test run an HTTP client against a local server and then inspect what was sent. The
 * server's handler copies each request into a list and picks a reply by path, both under one
 * mutex, because the test reads the list and changes the table from outside the handler. Queries
 * and form bodies are kept raw and decoded on demand, so order and duplicates can be checked.
 * Replies must be set before the request they are meant for. The test drives the client with the
 * pump, and the presenter collects the resulting popup calls without any locking.
 */
#pragma once

// Test doubles for the web service client: a loopback backend that records every request and
// answers from a table, a presenter that records popups, and a frame pump.

#include <httplib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/NxWebServicePresenter.h"
#include "runtime/HttpClient.h"
#include "support/LoopbackServer.h"

namespace vxtest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Decodes form style, where "+" is a space. An escape needs two characters after the "%", so a cut
// one such as "%4" at the end stays as it is. Those characters must be hex digits: std::stoi
// throws when it finds none.
inline std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// "a=1&b=x%20y" -> {{"a","1"},{"b","x y"}}, in order; "" -> {}.
inline Fields DecodePairs(std::string_view text) {
    Fields fields;
    while (!text.empty()) {
        auto amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        auto eq = pair.find('=');
        // Splitting comes before decoding, so an escaped "&" or "=" inside a value does not
        // separate anything. Only the first "=" counts: "a=b=c" gives {"a","b=c"}, and "a" alone
        // gives {"a",""}.
        fields.emplace_back(PercentDecode(pair.substr(0, eq)), eq == std::string_view::npos
                                                                   ? std::string()
                                                                   : PercentDecode(pair.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return fields;
}

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string rawQuery;  // with its "?", as sent; empty when none
    std::string body;
    // get_header_value returns an empty string for an absent header, so the flag is what tells a
    // missing header from one sent empty.
    bool hasAuthorization = false;
    std::string authorization;
    bool hasAcceptLanguage = false;
    std::string acceptLanguage;
    bool hasExpect = false;
    // Holds one value per name, the first one when a name repeats; use Query() or Form() to check
    // duplicates or order.
    std::map<std::string, std::string> params;  // as the server decoded them (query or form)
    Fields Query() const {
        // The empty case is handled apart because substr(1) on an empty view throws.
        return DecodePairs(rawQuery.empty() ? std::string_view() : std::string_view(rawQuery).substr(1));
    }
    Fields Form() const { return DecodePairs(body); }
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{0};
};

// Answers every GET and POST from a path -> reply table (a default reply for other paths) and
// records each request in arrival order.
class RecordingBackend {
public:
    RecordingBackend() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            RecordedRequest r;
            r.method = req.method;
            auto q = req.target.find('?');
            // Cuts the raw target, so "/a?x=1" gives "/a" and "?x=1". The path stays
            // percent-encoded, and keys given to Reply() must be written the same way.
            r.path = req.target.substr(0, q);
            if (q != std::string::npos) r.rawQuery = req.target.substr(q);
            r.body = req.body;
            r.hasAuthorization = req.has_header("Authorization");
            r.authorization = req.get_header_value("Authorization");
            r.hasAcceptLanguage = req.has_header("Accept-Language");
            r.acceptLanguage = req.get_header_value("Accept-Language");
            r.hasExpect = req.has_header("Expect") && !req.get_header_value("Expect").empty();
            for (const auto& [name, value] : req.params)
                r.params.emplace(name, value);
            CannedReply reply;
            {
                // The request is stored before its reply goes out, so a client that has its answer
                // can count on finding the request in Requests(). The reply is copied, which lets
                // the delay below run without holding the lock and blocking other calls.
                std::lock_guard lock(mutex_);
                requests_.push_back(r);
                auto it = replies_.find(r.path);
                reply = it != replies_.end() ? it->second : defaultReply_;
            }
            if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
            res.status = reply.status;
            res.set_content(reply.body, reply.contentType);
        };
        server_.Http().Get(".*", handler);
        server_.Http().Post(".*", handler);
        // Starts last, once both handlers are registered.
        server_.Start();
    }

    std::string Url(const std::string& path = "/") const { return server_.Url(path); }

    void Reply(const std::string& path, CannedReply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    void DefaultReply(CannedReply reply) {
        std::lock_guard lock(mutex_);
        defaultReply_ = std::move(reply);
    }

    // Returns a copy, since the handler may append to the list while the caller is still reading.
    std::vector<RecordedRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::map<std::string, CannedReply> replies_;
    CannedReply defaultReply_{200, R"({"error":0,"msg":null,"data":""})"};
    LoopbackServer server_;  // last: stopped before the table it reads goes away
};

struct Popup {
    std::string title;
    std::string content;
    bool isClose = false;
    bool operator==(const Popup&) const = default;
};

class RecordingPresenter : public NxSdk::WebService::NxWebServicePresenter {
public:
    void OpenPopup(const std::string& title, const std::string& content, bool isClose) override {
        popups.push_back({title, content, isClose});
    }
    void HideLoading() override { ++hides; }

    std::vector<Popup> popups;
    int hides = 0;
};

// Pumps the client as the frame loop would until `done` holds; the limit only guards a hang.
template <class Pred>
bool PumpUntil(vx::HttpClient& client, Pred done,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds returns true without
    // pumping, and false means the limit ran out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        client.Wait(std::chrono::milliseconds(5));
        client.Poll();
    }
    return true;
}

}  // namespace vxtest
