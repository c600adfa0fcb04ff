#pragma once

#include <httplib.h>

#include <string>

#include "app/ServerContext.h"

namespace vexaquz::server {

// House advertisements: GET <api>/ads/custom?type=2|3 answers one of our own ads in the envelope;
// POST <api>/ads/track records show, click and close events (with the player when a token comes).
class AdsApi {
public:
    AdsApi(ServerContext& ctx, std::string baseUrl) : ctx_(ctx), base_(std::move(baseUrl)) {}
    void Register(httplib::Server& server, const std::string& apiPath);

    // Spends one rewarded-video watch of the player for `claim`: a tracked "show" of a VIDEO
    // house ad, followed (as the next show or close of that ad by the player) by its "close" at
    // least the ad's countdown later, not spent before. False, nothing spent, when none is left.
    // Runs inside the caller's transaction.
    static bool SpendWatchedVideo(Connection& c, const GameCatalogue& catalogue, int64_t user,
                                  const std::string& claim, int64_t now);
    // The shortest watch of a rewarded ad: its countdown, at least this many seconds.
    static constexpr int MIN_WATCH_SECONDS = 5;

private:
    void Fetch(const httplib::Request& req, httplib::Response& res);
    void Track(const httplib::Request& req, httplib::Response& res);

    ServerContext& ctx_;
    std::string base_;
    // Events stored per address an hour, in all and per ad: the route is open to anyone.
    RateLimiter perAddress_{600, 3600};
    RateLimiter perAddressAd_{60, 3600};
};

}  // namespace vexaquz::server
