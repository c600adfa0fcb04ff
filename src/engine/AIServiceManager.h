#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "runtime/HttpClient.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"

namespace vexaquz {

// Where the analysis service lives and how to prove we may use it; both come from the deployment.
struct AIServiceSettings {
    std::string linkService;  // base address ending in "/analysis/xiangqi/"
    std::string token;        // the whole "Authorization" value: "Bearer " and the access token
};

// Client of the Xiangqi analysis service. One GET per query, tagged with a caller-chosen code that
// comes back unchanged with the outcome: (code, 0, body) when the service answered, (code, 1, "")
// when the query failed for any reason. Queries are independent and answered in completion
// order. Each user owns its own client; once it is destroyed nothing more is delivered.
class AIServiceManager {
public:
    static constexpr int TIME_OUT = 16;  // seconds
    static constexpr int STATUS_OK = 0;
    static constexpr int STATUS_FAILED = 1;

    using Listener = std::function<void(const std::string& code, int status, const std::string& data)>;

    AIServiceManager(vx::HttpClient& http, AIServiceSettings settings);
    ~AIServiceManager();
    AIServiceManager(const AIServiceManager&) = delete;
    AIServiceManager& operator=(const AIServiceManager&) = delete;

    // Keep the connection while listening; a listener removed while a query is in flight is not
    // called for it.
    [[nodiscard]] vx::Connection AddListener(Listener listener);

    // Starts one query of the best move for the side to move in `fen`, and returns at once.
    void AIQueryBestMove(const std::string& code, const std::string& fen, int depth);

    // "best-move?fen=<FEN>&depth=<N>" appended to the service address; the FEN is percent-encoded
    // so that the service receives it unchanged.
    std::string QueryAddress(const std::string& fen, int depth) const;

    void SetSettings(AIServiceSettings settings) { settings_ = std::move(settings); }
    // Time-out of later queries (TIME_OUT seconds unless a test shortens it).
    void SetTimeOut(std::chrono::milliseconds timeOut) { timeOut_ = timeOut; }

private:
    vx::HttpClient& http_;
    AIServiceSettings settings_;
    std::chrono::milliseconds timeOut_{std::chrono::seconds(TIME_OUT)};
    vx::Signal<const std::string&, int, const std::string&> onWebServiceResponse_;
    vx::Lifetime lifetime_;  // owns the queries in flight
};

}  // namespace vexaquz
