/*
 * Turns one HTTP GET into one engine search. RegisterAnalysisRoutes builds a service object, the
 * settings plus a pool of engines, and shares it with the request handler. A request passes the
 * token check, then the fen checks, then the depth parsing, and only then takes an engine, so a
 * refused request never occupies one. Each outcome leaves through Answer, which keeps the JSON
 * shape the same for results and errors.
 */
#include "api/AnalysisRoute.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "analysis/Engine.h"
#include "api/Jwt.h"

namespace vexaquz::server {

namespace {

constexpr int DEFAULT_DEPTH = 10;
constexpr std::size_t MAX_FEN_LENGTH = 200;

// Keeps its own copy of the settings, so the caller's object need not outlive registration.
struct AnalysisService {
    AnalysisSettings settings;
    analysis::EnginePool pool;
    AnalysisService(const AnalysisSettings& s) : settings(s), pool(s.workers, s.ttMegabytes) {}
};

// Two codes travel separately: a bad fen gives HTTP 200 with StatusCode 400 in the body. The
// ordered JSON type writes the keys in the order they are set here.
void Answer(httplib::Response& res, int httpStatus, int statusCode, const std::string& message,
            const std::string& bestMove) {
    nlohmann::ordered_json body;
    body["StatusCode"] = statusCode;
    body["Message"] = message;
    body["bestMove"] = bestMove;
    res.status = httpStatus;
    // By default dump throws on text that is not valid UTF-8; the replace handler substitutes such
    // bytes, so an odd message still gets an answer.
    res.set_content(body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

// The bearer token of the request, or empty text.
std::string BearerToken(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    // "Bearer " with its space is 7 characters, so anything shorter cannot hold the scheme.
    if (header.size() < 7) return {};
    std::string scheme = header.substr(0, 7);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "bearer ") return {};
    std::size_t start = 7;
    while (start < header.size() && header[start] == ' ')
        ++start;
    std::size_t end = header.size();
    while (end > start && header[end - 1] == ' ')
        --end;
    return header.substr(start, end - start);
}

void HandleBestMove(AnalysisService& service, const httplib::Request& req, httplib::Response& res) {
    const std::int64_t now = service.settings.nowUnix
                                 ? service.settings.nowUnix()
                                 : std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    const std::string token = BearerToken(req);
    // A missing token skips the verifier and counts as MALFORMED, but gets its own message below.
    const JwtStatus auth =
        token.empty() ? JwtStatus::MALFORMED : JwtVerifyHs256(token, service.settings.secret, now);
    if (auth != JwtStatus::VALID) {
        res.set_header("WWW-Authenticate", "Bearer");
        Answer(res, 401, 401, token.empty() ? "authorization required" : JwtStatusText(auth), "");
        return;
    }
    if (!req.has_param("fen") || req.get_param_value("fen").empty()) {
        Answer(res, 200, 400, "missing fen", "");
        return;
    }
    const std::string fen = req.get_param_value("fen");
    if (fen.size() > MAX_FEN_LENGTH) {
        Answer(res, 200, 400, "fen is too long", "");
        return;
    }
    // The cast matters: where char is signed, bytes from 0x80 up are negative and would never pass
    // the comparison.
    if (std::any_of(fen.begin(), fen.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        Answer(res, 200, 400, "fen may hold only ASCII characters", "");
        return;
    }
    int depth = DEFAULT_DEPTH;
    if (req.has_param("depth")) {
        const std::string text = req.get_param_value("depth");
        try {
            std::size_t used = 0;
            const long long value = std::stoll(text, &used);
            // stoll stops at the first character it cannot use: "12ab" yields 12 with used = 2
            // against a size of 4, and is refused.
            if (used != text.size()) throw std::invalid_argument(text);
            // Clamping happens in long long, before the narrowing to int, so a huge value cannot
            // wrap into the valid range.
            depth =
                int(std::clamp<long long>(value, analysis::Engine::MIN_DEPTH, analysis::Engine::MAX_DEPTH));
        } catch (const std::out_of_range&) {
            // The number does not fit in long long, so only its sign decides which end of the
            // range applies.
            depth = text.find('-') == std::string::npos ? analysis::Engine::MAX_DEPTH
                                                        : analysis::Engine::MIN_DEPTH;
        } catch (const std::exception&) {
            Answer(res, 200, 400, "depth must be an integer", "");
            return;
        }
    }
    analysis::EngineAnswer answer;
    {
        // The inner block ends the engine handle's life before the response is built.
        auto engine = service.pool.Acquire();
        answer = engine->BestMove(fen, depth, service.settings.timeCapSeconds);
    }
    Answer(res, 200, answer.statusCode, answer.message, answer.bestMove);
}

}  // namespace

void RegisterAnalysisRoutes(httplib::Server& server, const std::string& basePath,
                            const AnalysisSettings& settings) {
    std::string base = basePath;
    // "api/" and "/api" both become "/api", while "/" becomes empty and the route then starts at
    // "/analysis".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!base.empty() && base.front() != '/') base.insert(base.begin(), '/');
    // The handler captures this pointer by value, so the service lives as long as the handler
    // does.
    auto service = std::make_shared<AnalysisService>(settings);
    server.Get(base + "/analysis/xiangqi/best-move",
               [service](const httplib::Request& req, httplib::Response& res) {
                   try {
                       HandleBestMove(*service, req, res);
                   } catch (const std::exception&) {
                       // The exception's own text stays out of the reply.
                       Answer(res, 500, 500, "internal error", "");
                   }
               });
}

std::string MintAnalysisToken(const std::string& secret, std::int64_t nowUnix, std::int64_t validSeconds) {
    nlohmann::ordered_json payload;
    payload["sub"] = "vexaquz-game";
    payload["iat"] = nowUnix;
    // The verifier refuses from this second on: minted at 1000 for 60 seconds, the token last
    // passes at 1059.
    payload["exp"] = nowUnix + validSeconds;
    return JwtSignHs256(secret, payload.dump());
}

}  // namespace vexaquz::server
