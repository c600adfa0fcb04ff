// vexaquz-server: static storage, the game backend and the maker's account service for VexaQuz.
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>

#include "app/ServerApp.h"
#include "app/ServerConfig.h"
#include "app/ServerLog.h"

#ifdef VX_SERVER_HAS_ANALYSIS_ROUTE
#include "api/AnalysisRoute.h"
#endif

using namespace vexaquz::server;

namespace {

// Prints a token the local game can use against the analysis route of a server on the same
// data folder (the secret lives there unless configured).
int PrintAnalysisToken(const ServerConfig& config) {
#ifdef VX_SERVER_HAS_ANALYSIS_ROUTE
    const std::string secret = ResolveAnalysisSecret(config);
    const auto now = static_cast<int64_t>(std::time(nullptr));
    std::printf("%s\n", MintAnalysisToken(secret, now, 365LL * 86400).c_str());
    return 0;
#else
    (void)config;
    std::fprintf(stderr, "vexaquz-server: the analysis route is not part of this build\n");
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    ServerConfig config;
    std::string error;
    if (!LoadServerConfig(argc, argv, config, error)) {
        std::fprintf(stderr, "vexaquz-server: %s\n%s", error.c_str(), ServerUsage().c_str());
        return 2;
    }
    if (config.help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }
    try {
        if (config.mintAnalysisToken) return PrintAnalysisToken(config);

        // SIGINT and SIGTERM are taken by sigwait below, so every thread started later blocks them.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        signal(SIGPIPE, SIG_IGN);

        ServerApp app(config);
        if (!app.Start()) {
            std::fprintf(stderr, "vexaquz-server: cannot listen on %s:%d\n", config.host.c_str(),
                         config.port);
            return 1;
        }
        std::printf("listening on http://%s:%d\n", config.host.c_str(), app.Port());
        std::fflush(stdout);
        int sig = 0;
        sigwait(&signals, &sig);
        LogInfo(sig == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
        app.Stop();  // in-flight requests finish; the database closes with app
        LogInfo("stopped");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexaquz-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
