#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexaquz::server {

class TokenService;
class MessageCatalogue;

// What a call answers: the backend envelope {"error","msg","data"} with the payload as a JSON
// string, or a body of the maker's account service ({"Message":...}). A refusal keeps its English
// text apart until Write, which puts it in the caller's language.
struct Reply {
    enum class Shape { READY, ENVELOPE_FAIL, MAKER_MESSAGE };
    std::string body;  // as sent by Write for READY; the English form of a refusal otherwise
    Shape shape = Shape::READY;
    int error = 0;
    std::string text;               // English, the catalogue's key; "{0}"... mark the args
    std::vector<std::string> args;  // the variable parts, never translated

    static Reply Ok(const nlohmann::ordered_json& payload);
    static Reply OkText(const std::string& data);  // payload already as text (may be empty)
    static Reply Fail(const std::string& msg, int error = 1);
    static Reply Fail(const std::string& msg, std::vector<std::string> args, int error = 1);
    // {"Message": text} of the maker's account service, translated like a refusal.
    static Reply MakerMessage(const std::string& msg, std::vector<std::string> args = {});
    static Reply Raw(std::string body) {
        Reply r;
        r.body = std::move(body);
        return r;
    }
    // The sentence the client recognises as a refused token (it then signs the player out);
    // never translated.
    static Reply Denied();

    // The body in `language` (one of MessageCatalogue::LANGUAGES); a null catalogue keeps English.
    std::string Body(const MessageCatalogue* messages, const std::string& language) const;
    // Sends the body in the language the request's Accept-Language asks for.
    void Write(const httplib::Request& req, httplib::Response& res, const MessageCatalogue* messages) const;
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

    // `messages` (may be null: English) translates the refusals; it outlives the router.
    ApiRouter(TokenService& tokens, std::function<int64_t()> now, const MessageCatalogue* messages = nullptr)
        : tokens_(tokens), now_(std::move(now)), messages_(messages) {}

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
    const MessageCatalogue* messages_;
    std::unordered_map<std::string, Route> routes_;
};

}  // namespace vexaquz::server
