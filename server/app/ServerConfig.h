#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexaquz::server {

// Everything a deployment can set. Sources, lowest first: built-in defaults, the config file
// (--config, JSON with these member names), environment (VEXAQUZ_ANALYSIS_SECRET), flags.
struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 8640;         // 0 picks a free port
    std::string dataDir;     // database, secrets, outbox; created when missing
    std::string seedDir;     // shop, events, game configuration, art
    std::string puzzleFile;  // generated catalogue; the seed's puzzles when missing
    std::string storageDir;  // bundles and pictures served under /storage (besides the seed's)
    std::string publicUrl;   // address the documents advertise; http://host:port when empty
    std::string analysisSecret;
    int analysisTimeCapMs = 2000;
    int tzOffsetSeconds = 7 * 3600;
    // Moves the server's now by this many seconds (tests play "tomorrow" without waiting).
    int64_t clockShiftSeconds = 0;
    int workers = 32;
    size_t maxBodyBytes = 64 * 1024;
    int headerTimeoutSeconds = 5;    // a request head must arrive whole within this
    int keepAliveSeconds = 5;        // idle time allowed between requests on one connection
    int connectionsPerAddress = 64;  // open connections from one client address
    int tokenDays = 30;
    int passwordIterations = 120000;
    int signInFailuresPerAccount = 5;  // within signInWindowSeconds
    int signInFailuresPerAddress = 30;
    int signInWindowSeconds = 900;
    std::string appVersion = "1.0.0";  // newest published build, in the version document
    std::string storeLink = "https://vexaquz.example/download";
    std::string adsLink = "https://vexaquz.example";
    std::string maintain;  // non-empty: the version document announces maintenance
    bool isAds = true;
    std::string socialVerifyUrl;  // empty: social-network sign-in is not configured
    // Tests only: the newest captcha's answer and the newest mailed reset code are also written to
    // dataDir/test-answers/ (captcha.txt, reset-code.txt), so a test harness can type them as a
    // player reads them. Never on in a deployment.
    bool testAnswers = false;
    // Non-empty: on start, every player is sent one message carrying this reward string (the
    // operator's gift; each start with it sends it again).
    std::string sendMail;
    bool mintAnalysisToken = false;
    bool help = false;
};

// Parses flags (and the config file they name) over the defaults. On failure returns false with
// a message for the user.
bool LoadServerConfig(int argc, const char* const* argv, ServerConfig& config, std::string& error);
std::string ServerUsage();
// "+07:00", "-0330", "420" (minutes) -> seconds.
std::optional<int> ParseTzOffset(const std::string& text);

// Flag > config > VEXAQUZ_ANALYSIS_SECRET > <dataDir>/analysis.secret (made with 0600 rights on
// first start). Throws std::runtime_error when the file cannot be written.
std::string ResolveAnalysisSecret(const ServerConfig& config);

}  // namespace vexaquz::server
