#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "app/BoundedHttpServer.h"
#include "app/ServerClock.h"
#include "app/ServerConfig.h"

namespace vexaquz::server {

class Database;
class GameCatalogue;
class MessageCatalogue;
class PlayerStore;
class TokenService;
class AccountStore;
class CaptchaStore;
class RateLimiter;
class ApiRouter;
class AccountApi;
class MakerAccountApi;
class EconomyApi;
class EventApi;
class PuzzleApi;
class AdsApi;
class StorageRoutes;
struct ServerContext;

// The whole server: opens the data folder and database, loads the catalogue, registers every
// route group on one server and serves on its threads until Stop().
// Construction throws std::runtime_error with a readable message when start-up cannot succeed.
class ServerApp {
public:
    explicit ServerApp(ServerConfig config, ServerClock::Source clockSource = {});
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    // Binds (port 0 picks one) and starts serving on background threads; false when binding fails.
    bool Start();
    // Stops accepting, lets in-flight requests finish, joins the threads. Idempotent.
    void Stop();
    int Port() const { return port_; }
    std::string BaseUrl() const;  // http://host:port
    const ServerConfig& Config() const { return config_; }
    CaptchaStore& Captchas() { return *captchas_; }
    Database& Db() { return *db_; }
    const GameCatalogue& Catalogue() const { return *catalogue_; }
    const std::string& AnalysisSecret() const { return analysisSecret_; }

private:
    // Every route group is registered here, in one place.
    void RegisterRouteGroups();

    ServerConfig config_;
    ServerClock clock_;
    std::string analysisSecret_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<GameCatalogue> catalogue_;
    std::unique_ptr<MessageCatalogue> messages_;
    std::unique_ptr<PlayerStore> players_;
    std::unique_ptr<TokenService> tokens_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<CaptchaStore> captchas_;
    std::unique_ptr<RateLimiter> accountLimiter_, addressLimiter_, resetLimiter_, codeLimiter_;
    std::unique_ptr<ServerContext> ctx_;
    std::unique_ptr<ApiRouter> router_;
    std::unique_ptr<AccountApi> accountApi_;
    std::unique_ptr<MakerAccountApi> makerApi_;
    std::unique_ptr<EconomyApi> economyApi_;
    std::unique_ptr<EventApi> eventApi_;
    std::unique_ptr<PuzzleApi> puzzleApi_;
    std::unique_ptr<AdsApi> adsApi_;
    std::unique_ptr<StorageRoutes> storage_;
    BoundedHttpServer http_;
    int port_ = 0;
};

}  // namespace vexaquz::server
