/*
 * Answers keyed calls under one base path with JSON bodies. Mount sends GET and POST requests to
 * Dispatch, which looks up the route, checks the method, the field encoding and, for player
 * routes, the token, then hands an ApiCall to the handler. The handler's Reply stays apart from
 * the HTTP response until Write, so a refusal can still be put in the caller's language. The route
 * table is read without a lock, so routes must be added before requests arrive.
 */
#include "app/ApiRouter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/MessageCatalogue.h"
#include "app/ServerLog.h"
#include "app/TokenService.h"
#include "common/NxUtf8.h"

namespace vexaquz::server {

using ojson = nlohmann::ordered_json;

namespace {
// A stored byte that is not UTF-8 becomes U+FFFD in the answer instead of failing it.
constexpr auto kReplace = ojson::error_handler_t::replace;
}  // namespace

// The payload becomes a string inside the envelope, so the client parses twice: {"a":1} is sent as
// "data":"{\"a\":1}".
Reply Reply::Ok(const ojson& payload) {
    return OkText(payload.dump(-1, ' ', false, kReplace));
}

Reply Reply::OkText(const std::string& data) {
    ojson env;
    env["error"] = 0;
    env["msg"] = "";
    env["data"] = data;
    return Raw(env.dump(-1, ' ', false, kReplace));
}

Reply Reply::Fail(const std::string& msg, int error) {
    return Fail(msg, {}, error);
}

Reply Reply::Fail(const std::string& msg, std::vector<std::string> args, int error) {
    Reply r;
    r.shape = Shape::ENVELOPE_FAIL;
    // Zero means success in the envelope, so a refusal asked for with 0 is sent as 1.
    r.error = error == 0 ? 1 : error;
    r.text = msg;
    r.args = std::move(args);
    // Body is called without a catalogue here, so this copy is English; Write builds the sent text
    // again.
    r.body = r.Body(nullptr, MessageCatalogue::FALLBACK);
    return r;
}

Reply Reply::MakerMessage(const std::string& msg, std::vector<std::string> args) {
    Reply r;
    r.shape = Shape::MAKER_MESSAGE;
    r.text = msg;
    r.args = std::move(args);
    r.body = r.Body(nullptr, MessageCatalogue::FALLBACK);
    return r;
}

Reply Reply::Denied() {
    return Raw(R"({"Message":"Authorization has been denied for this request."})");
}

std::string Reply::Body(const MessageCatalogue* messages, const std::string& language) const {
    // A ready body is final; the other shapes are built anew from the English text and its
    // arguments.
    if (shape == Shape::READY) return body;
    const std::string msg =
        messages ? messages->Translate(text, language, args) : MessageCatalogue::Format(text, args);
    ojson j;
    if (shape == Shape::MAKER_MESSAGE) {
        j["Message"] = msg;
    } else {
        j["error"] = error;
        j["msg"] = msg;
        j["data"] = "";
    }
    return j.dump(-1, ' ', false, kReplace);
}

void Reply::Write(const httplib::Request& req, httplib::Response& res,
                  const MessageCatalogue* messages) const {
    const std::string language =
        shape == Shape::READY ? std::string(MessageCatalogue::FALLBACK)
                              : MessageCatalogue::ChooseLanguage(req.get_header_value("Accept-Language"));
    res.set_content(Body(messages, language), "application/json; charset=utf-8");
}

namespace {
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::string ApiCall::Text(const char* name) const {
    return Trim(req_.get_param_value(name));
}

std::optional<int64_t> ApiCall::Int(const char* name, int64_t lo, int64_t hi) const {
    const std::string s = Text(name);
    // The longest 64-bit value, -9223372036854775808, has 20 characters.
    if (s.empty() || s.size() > 20) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // Text left after the digits fails the field, so "12x" gives nullopt rather than 12.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<double> ApiCall::Real(const char* name, double lo, double hi) const {
    std::string s = Text(name);
    if (s.empty() || s.size() > 32) return std::nullopt;
    for (char& ch : s)
        if (ch == ',') ch = '.';  // some locales write the decimal comma
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // strtod also accepts "inf" and "nan", hence the finite test. A grouped "1,234.5" has become
    // "1.234.5" by now, which stops at the second point and is refused.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

// A key added twice keeps the later route.
void ApiRouter::Add(const std::string& key, Method method, Access access, Handler handler) {
    routes_[key] = Route{method, access, std::move(handler)};
}

std::vector<std::string> ApiRouter::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, r] : routes_)
        keys.push_back(k);
    return keys;
}

// Both methods are mounted for each key, so that a wrong method reaches Dispatch and gets an
// envelope naming the right one. The pattern takes letters only; a key with a digit or an
// underscore would never match.
void ApiRouter::Mount(httplib::Server& server, const std::string& basePath) {
    const std::string pattern = basePath + "/([A-Za-z]+)";
    server.Get(pattern,
               [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res, false); });
    server.Post(pattern,
                [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res, true); });
}

void ApiRouter::Dispatch(const httplib::Request& req, httplib::Response& res, bool isPost) {
    Reply reply;
    try {
        const std::string key = req.matches.size() > 1 ? req.matches[1].str() : std::string();
        const auto it = routes_.find(key);
        if (it == routes_.end()) {
            reply = Reply::Fail("unknown call");
        } else if ((it->second.method == Method::GET && isPost) ||
                   (it->second.method == Method::POST && !isPost)) {
            reply = Reply::Fail(isPost ? "this call expects GET" : "this call expects POST");
        } else {
            // Every text field is refused at the door unless it is UTF-8: a stored byte that is
            // not would spoil each answer that lists it.
            for (const auto& [name, value] : req.params)
                if (!NxSdk::NxUtf8::IsValid(name) || !NxSdk::NxUtf8::IsValid(value)) {
                    Reply::Fail("The field \"{0}\" is not UTF-8 text.",
                                {NxSdk::NxUtf8::Encode(NxSdk::NxUtf8::Decode(name))})
                        .Write(req, res, messages_);
                    return;
                }
            // Read once, so the token check and the handler work with the same time.
            const int64_t now = now_();
            // Stays 0 on public routes, where the Authorization header is not looked at.
            int64_t user = 0;
            if (it->second.access == Access::PLAYER) {
                user = tokens_.Check(req.get_header_value("Authorization"), now);
                if (user == 0) {
                    Reply::Denied().Write(req, res, messages_);
                    return;
                }
            }
            reply = it->second.handler(ApiCall(req, user, now));
        }
    } catch (const std::exception& e) {
        // The exception's text goes to the log; the caller gets a fixed sentence.
        LogError(std::string("call failed: ") + e.what());
        reply = Reply::Fail("the server could not complete the request, please try again");
    }
    reply.Write(req, res, messages_);
}

}  // namespace vexaquz::server
