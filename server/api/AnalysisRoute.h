#pragma once

// The analysis service's HTTP route, a thin adapter over analysis::Engine:
//   GET {base}/analysis/xiangqi/best-move?fen=<FEN>&depth=<N>   Authorization: Bearer <JWT>
// answers {"StatusCode":200,"Message":"","bestMove":"h2e2 ponder h9g7"} ("checkmate" when the
// side to move has no legal move). A position that cannot be searched answers HTTP 200 with
// StatusCode 400 and a Message saying why (the game shows Message); a missing, badly signed or
// expired token answers HTTP 401 with StatusCode 401. Depth outside 1..30 is clamped.
// Queries run in parallel, one search thread each, on a pool of `workers` engines.

#include <cstdint>
#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace vexaquz::server {

struct AnalysisSettings {
    std::string secret;                     // HS256 key of the tokens; empty: every query is refused
    double timeCapSeconds = 2.0;            // per query (the server's --analysis-time-cap-ms default)
    int workers = 0;                        // concurrent searches; 0: one per hardware thread
    std::size_t ttMegabytes = 16;           // transposition table of each worker
    std::function<std::int64_t()> nowUnix;  // clock for token expiry; empty: the system clock
};

void RegisterAnalysisRoutes(httplib::Server& server, const std::string& basePath,
                            const AnalysisSettings& settings);

// A token for the local game: {"sub":"vexaquz-game","iat":now,"exp":now+validSeconds}.
// Throws std::invalid_argument on an empty secret.
std::string MintAnalysisToken(const std::string& secret, std::int64_t nowUnix, std::int64_t validSeconds);

}  // namespace vexaquz::server
