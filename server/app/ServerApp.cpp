/*
 * Builds the whole server from its configuration and runs it. The constructor opens the database,
 * loads the seed data, checks its rewards and creates the stores and limiters that ctx_ passes to
 * the route groups; a bad reward throws there, so no server comes into being. Start then binds the
 * port, registers the routes and begins serving, in that order, because some routes need the base
 * address and that may contain the port. Stop shuts the HTTP server down, and the destructor calls
 * it as well.
 */
#include "app/ServerApp.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/AccountApi.h"
#include "app/AccountStore.h"
#include "app/AdsApi.h"
#include "app/ApiRouter.h"
#include "app/CaptchaStore.h"
#include "app/Database.h"
#include "app/EconomyApi.h"
#include "app/EventApi.h"
#include "app/GameCatalogue.h"
#include "app/MakerAccountApi.h"
#include "app/MessageCatalogue.h"
#include "app/PlayerStore.h"
#include "app/PuzzleApi.h"
#include "app/RateLimiter.h"
#include "app/ServerContext.h"
#include "app/ServerLog.h"
#include "app/StorageRoutes.h"
#include "app/TokenService.h"

#ifdef VX_SERVER_HAS_ANALYSIS_ROUTE
#include "api/AnalysisRoute.h"
#endif

namespace vexaquz::server {

namespace {

// Every reward text of the seed must name real shop items: a typo there would otherwise only
// show when a player claims it.
void CheckSeedRewards(const GameCatalogue& cat, const PlayerStore& players) {
    const auto& r = cat.Rules();
    std::string error;
    auto check = [&](const std::string& what, const std::string& text) {
        if (!text.empty() && !players.CheckReward(text, &error))
            throw std::runtime_error("seed " + what + ": " + error);
    };
    // Splits at commas, counting the end of the text as a last comma: "a,b" gives "a" at 0 and "b"
    // at 2, then pos becomes 4 and the loop ends. Because of the <=, an empty list or a trailing
    // comma still yields an empty entry, which is refused below.
    size_t pos = 0;
    while (pos <= r.dailyRewards.size()) {
        const size_t comma = std::min(r.dailyRewards.find(',', pos), r.dailyRewards.size());
        const std::string entry = r.dailyRewards.substr(pos, comma - pos);
        if (entry.empty()) throw std::runtime_error("seed dailyRewards: empty day");
        check("dailyRewards", entry);
        pos = comma + 1;
    }
    check("firstPurchaseGift", r.firstPurchaseGift);
    check("welcomeMail", r.welcomeReward);
    for (const auto& g : r.levelGifts)
        check("levelGifts", g.rewards);
    // For a package the note is read as its reward text; the notes of other products are not
    // checked.
    for (const auto& s : cat.Shop())
        if (s.productType == PT_PACKAGE) check("package " + s.shopid, s.note);
}

// The operator's gift (--send-mail): one message with the reward to every player, in one
// transaction, so a start that fails half-way sends it to nobody.
void SendMailToEveryone(Database& db, PlayerStore& players, const std::string& reward, int64_t now) {
    std::string error;
    // Checked before the transaction opens, so a mistyped reward stops the start with no mail
    // written.
    if (!players.CheckReward(reward, &error)) throw std::runtime_error("--send-mail: " + error);
    auto c = db.Acquire();
    Transaction tx(*c);
    // The ids are read in full before the first message is sent, so the SELECT is finished before
    // SendMail uses the same connection.
    std::vector<int64_t> ids;
    auto& st = c->Query("SELECT id FROM users");
    while (st.Next())
        ids.push_back(st.Int(0));
    st.Bind();
    // The message text holds a backslash followed by n, not a real line break.
    for (const int64_t id : ids)
        players.SendMail(*c, id, 1, "Quà tặng từ VexaQuz",
                         "Một món quà nhỏ dành cho bạn.\\nChúc bạn chơi vui!", reward, now);
    tx.Commit();
    LogInfo("mail: a gift message sent to " + std::to_string(ids.size()) + " players");
}

ConnectionLimits LimitsOf(const ServerConfig& c) {
    ConnectionLimits l;
    l.maxBodyBytes = c.maxBodyBytes;
    l.headerTimeoutSeconds = c.headerTimeoutSeconds;
    l.keepAliveSeconds = c.keepAliveSeconds;
    l.connectionsPerAddress = c.connectionsPerAddress;
    l.workers = c.workers;
    return l;
}

}  // namespace

// Members are initialised in the order the class declares them, and clock_ and http_ read config_
// because the parameter has been moved from, so config_ has to be declared ahead of both.
ServerApp::ServerApp(ServerConfig config, ServerClock::Source clockSource)
    : config_(std::move(config)),
      clock_(config_.tzOffsetSeconds, std::move(clockSource), config_.clockShiftSeconds),
      http_(LimitsOf(config_)) {
    std::filesystem::create_directories(config_.dataDir);
    analysisSecret_ = ResolveAnalysisSecret(config_);
    db_ = std::make_unique<Database>(config_.dataDir + "/vexaquz.db");
    catalogue_ = std::make_unique<GameCatalogue>(config_.seedDir, config_.puzzleFile);
    messages_ = std::make_unique<MessageCatalogue>(config_.seedDir + "/messages.json");
    players_ = std::make_unique<PlayerStore>(*catalogue_, clock_);
    CheckSeedRewards(*catalogue_, *players_);
    // Runs on each construction while sendMail is set, so a restart with the same option goes
    // through all players again.
    if (!config_.sendMail.empty()) SendMailToEveryone(*db_, *players_, config_.sendMail, clock_.Now());
    tokens_ = std::make_unique<TokenService>(*db_, config_.tokenDays);
    accounts_ = std::make_unique<AccountStore>(config_.passwordIterations);
    captchas_ = std::make_unique<CaptchaStore>();
    // Sign-in failures count per account at each address (an attacker elsewhere cannot lock the
    // owner out) and per address with backoff; all of them survive a restart.
    const int window = config_.signInWindowSeconds;
    accountLimiter_ =
        std::make_unique<RateLimiter>(config_.signInFailuresPerAccount, window, false, db_.get(), "account");
    addressLimiter_ =
        std::make_unique<RateLimiter>(config_.signInFailuresPerAddress, window, true, db_.get(), "address");
    // These two block a key at 3 and at 10 failures within 3600 seconds, one hour, without
    // backoff.
    resetLimiter_ = std::make_unique<RateLimiter>(3, 3600, false, db_.get(), "reset");
    codeLimiter_ = std::make_unique<RateLimiter>(10, 3600, false, db_.get(), "code");
    // The context is filled by position and the pointers are dereferenced here, so the list must
    // match the field order of ServerContext and come after those objects are made.
    ctx_ = std::make_unique<ServerContext>(
        ServerContext{config_, clock_, *db_, *catalogue_, *players_, *tokens_, *accounts_, *captchas_,
                      *accountLimiter_, *addressLimiter_, *resetLimiter_, *codeLimiter_, *messages_});
    router_ = std::make_unique<ApiRouter>(
        *tokens_, [this] { return clock_.Now(); }, messages_.get());

    // The cause goes to the log, while the client gets only a plain 500.
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            LogError(std::string("request failed: ") + e.what());
        } catch (...) {
            LogError("request failed");
        }
        res.status = 500;
        res.set_content("server error", "text/plain");
    });
    // A game pointed at a server without bundles stops at its start-up popup: say so first.
    const size_t bundles = StorageRoutes::NewestBundles(config_).size();
    if (bundles == 0)
        LogError("storage: no asset bundles under " + config_.storageDir +
                 " (nor the seed's storage): games "
                 "cannot start against this server; pass --storage-dir with the drawn bundles");
    else
        LogInfo("storage: " + std::to_string(bundles) + " asset bundles from " + config_.storageDir);
    LogInfo("messages: " + std::to_string(messages_->Size()) + " from " + messages_->Source());
    LogInfo("puzzles: " + std::to_string(catalogue_->Puzzles().size()) + " from " +
            catalogue_->PuzzleSource());
}

// Stop may already have been called, so http_.Shutdown() has to accept a second call.
ServerApp::~ServerApp() {
    Stop();
}

// A configured public address wins and loses all its trailing slashes, so that a path starting
// with a slash can follow it. Otherwise the result contains port_, which is set by Start once
// Listen returns.
std::string ServerApp::BaseUrl() const {
    if (!config_.publicUrl.empty()) {
        std::string u = config_.publicUrl;
        while (!u.empty() && u.back() == '/')
            u.pop_back();
        return u;
    }
    return "http://" + config_.host + ":" + std::to_string(port_);
}

// A call while the server is running returns early, so the routes are not registered twice. A port
// of zero or less from Listen means failure, and no route group has been created by then.
bool ServerApp::Start() {
    if (http_.Running()) return true;
    port_ = http_.Listen(config_.host, config_.port);
    if (port_ <= 0) return false;
    RegisterRouteGroups();
    http_.Start();
    return http_.Running();
}

void ServerApp::RegisterRouteGroups() {
    const std::string base = BaseUrl();
    accountApi_ = std::make_unique<AccountApi>(*ctx_);
    accountApi_->Register(*router_);
    makerApi_ = std::make_unique<MakerAccountApi>(*ctx_);
    makerApi_->Register(*router_);
    economyApi_ = std::make_unique<EconomyApi>(*ctx_);
    economyApi_->Register(*router_);
    eventApi_ = std::make_unique<EventApi>(*ctx_);
    eventApi_->Register(*router_);
    puzzleApi_ = std::make_unique<PuzzleApi>(*ctx_);
    puzzleApi_->Register(*router_);
    adsApi_ = std::make_unique<AdsApi>(*ctx_, base);
    adsApi_->Register(http_, "/api");  // before the router's /api/<key> pattern
    router_->Mount(http_, "/api");
    // The social sign-ins wait on the social network's check (seconds when it is slow).
    http_.SetAside("/api/signInFacebook");
    http_.SetAside("/api/linkFb");
    // Keys() is read after the route groups have registered, so that the list can include theirs.
    storage_ = std::make_unique<StorageRoutes>(*ctx_, router_->Keys());
    storage_->Register(http_, base);
#ifdef VX_SERVER_HAS_ANALYSIS_ROUTE
    // The analysis service: GET /analysis/xiangqi/best-move with a token signed by our secret.
    AnalysisSettings analysis;
    analysis.secret = analysisSecret_;
    // Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5 seconds.
    analysis.timeCapSeconds = config_.analysisTimeCapMs / 1000.0;
    analysis.workers = config_.workers;  // engines are made on demand, at most one per worker
    analysis.nowUnix = [this] { return clock_.Now(); };
    RegisterAnalysisRoutes(http_, "", analysis);
    http_.SetAside("/analysis/");  // a search holds its thread for up to the time cap
#endif
}

void ServerApp::Stop() {
    http_.Shutdown();
}

}  // namespace vexaquz::server
