#pragma once

#include "app/Database.h"
#include "app/GameCatalogue.h"
#include "app/MessageCatalogue.h"
#include "app/PlayerStore.h"
#include "app/RateLimiter.h"
#include "app/ServerClock.h"
#include "app/ServerConfig.h"
#include "app/TokenService.h"

namespace vexaquz::server {

class CaptchaStore;
class AccountStore;

// The collaborators every route group works with; owned by ServerApp, which outlives the routes.
struct ServerContext {
    const ServerConfig& config;
    const ServerClock& clock;
    Database& db;
    const GameCatalogue& catalogue;
    PlayerStore& players;
    TokenService& tokens;
    AccountStore& accounts;
    CaptchaStore& captchas;
    RateLimiter& accountLimiter;
    RateLimiter& addressLimiter;
    RateLimiter& resetLimiter;         // reset mails asked for, per account and per address
    RateLimiter& codeLimiter;          // wrong reset codes, per account and per address, across codes
    const MessageCatalogue& messages;  // the refusals in the caller's language
};

}  // namespace vexaquz::server
