#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

namespace vexaquz::server {

class TokenService;

// What a call answers: the backend envelope {"error","msg","data"} with the payload as a JSON
// string, or a body of the maker's account service ({"Message":...}) sent as is.
struct Reply {
    std::string body;

    static Reply Ok(const nlohmann::ordered_json& payload);
    static Reply OkText(const std::string& data);  // payload already as text (may be empty)
    static Reply Fail(const std::string& msg, int error = 1);
    static Reply Raw(std::string body) { return Reply{std::move(body)}; }
    // The sentence the client recognises as a refused token (it then signs the player out).
    static Reply Denied();
};

// One backend call as a handler sees it: the form or query fields, the caller and the time.
class ApiCall {
public:
    ApiCall(const httplib::Request& req, int64_t userId, int64_t now)
        : req_(req), userId_(userId), now_(now) {}

    int64_t UserId() const { return userId_; }
    int64_t Now() const { return now_; }
    std::string RemoteAddr() const { return req_.remote_addr; }
    bool Has(const char* name) const { return req_.has_param(name); }
    // A text field, trimmed of surrounding blanks; empty when absent.
    std::string Text(const char* name) const;
    // A decimal integer field within [lo, hi]; nullopt when absent or not such a number.
    std::optional<int64_t> Int(const char* name, int64_t lo, int64_t hi) const;
    std::optional<double> Real(const char* name, double lo, double hi) const;

private:
    const httplib::Request& req_;
    int64_t userId_;
    int64_t now_;
};

// Dispatches /api/<key> to the handler registered for the key. One route per method keeps the
// lookup a hash probe (the catalogue has some fifty keys). Handlers run on the worker threads;
// an exception becomes an envelope error, never a crash or a 500.
class ApiRouter {
public:
    enum class Method { GET, POST, ANY };
    enum class Access { PUBLIC, PLAYER };
    using Handler = std::function<Reply(const ApiCall&)>;

    ApiRouter(TokenService& tokens, std::function<int64_t()> now) : tokens_(tokens), now_(std::move(now)) {}

    void Add(const std::string& key, Method method, Access access, Handler handler);
    void Mount(httplib::Server& server, const std::string& basePath);
    bool Has(const std::string& key) const { return routes_.count(key) != 0; }
    std::vector<std::string> Keys() const;

private:
    struct Route {
        Method method;
        Access access;
        Handler handler;
    };
    void Dispatch(const httplib::Request& req, httplib::Response& res, bool isPost);

    TokenService& tokens_;
    std::function<int64_t()> now_;
    std::unordered_map<std::string, Route> routes_;
};

}  // namespace vexaquz::server
