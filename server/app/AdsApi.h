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

private:
    void Fetch(const httplib::Request& req, httplib::Response& res);
    void Track(const httplib::Request& req, httplib::Response& res);

    ServerContext& ctx_;
    std::string base_;
};

}  // namespace vexaquz::server
