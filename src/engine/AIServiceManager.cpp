/*
 * Sends best-move queries over HTTP and reports each outcome to the listeners under the caller's
 * code. AIQueryBestMove builds the request from the current settings and time-out, so later
 * changes to them do not touch queries already sent.
 */
#include "engine/AIServiceManager.h"

#include <exception>

#include "runtime/Log.h"

namespace vexaquz {

namespace {
constexpr const char* TAG = "aiservice";
}

AIServiceManager::AIServiceManager(vx::HttpClient& http, AIServiceSettings settings)
    : http_(http), settings_(std::move(settings)) {}

AIServiceManager::~AIServiceManager() {
    // The response callbacks capture this object, so the queries in flight are cancelled before
    // its members go away.
    http_.CancelAll(lifetime_);
}

vx::Connection AIServiceManager::AddListener(Listener listener) {
    return onWebServiceResponse_.Connect(
        [listener = std::move(listener)](const std::string& code, int status, const std::string& data) {
            // An exception is logged here with the query's code and goes no further, so a failing
            // listener cannot throw into the signal or the HTTP callback that called it.
            try {
                listener(code, status, data);
            } catch (const std::exception& e) {
                vx::LogError(TAG, "listener failed on '" + code + "': " + e.what());
            } catch (...) {
                vx::LogError(TAG, "listener failed on '" + code + "'");
            }
        });
}

std::string AIServiceManager::QueryAddress(const std::string& fen, int depth) const {
    return settings_.linkService + "best-move?fen=" + vx::HttpClient::EncodeQueryValue(fen) +
           "&depth=" + std::to_string(depth);
}

void AIServiceManager::AIQueryBestMove(const std::string& code, const std::string& fen, int depth) {
    vx::HttpRequest request;
    request.method = vx::HttpMethod::Get;
    request.url = QueryAddress(fen, depth);
    request.timeout = timeOut_;
    // The HTTP client always sends an empty "Expect": no 100-continue handshake.
    if (!settings_.token.empty()) request.headers.emplace_back("Authorization", settings_.token);
    http_.Send(std::move(request), lifetime_, [this, code](const vx::HttpResponse& response) {
        if (response.ok) {
            onWebServiceResponse_.Emit(code, STATUS_OK, response.body);
        } else {
            vx::LogInfo(TAG, "query '" + code + "' failed: " + vx::HttpErrorName(response.error) + " " +
                                 std::to_string(response.status));
            // Listeners get an empty body on failure; the error name and HTTP status go only to
            // the log.
            onWebServiceResponse_.Emit(code, STATUS_FAILED, std::string());
        }
    });
}

}  // namespace vexaquz
