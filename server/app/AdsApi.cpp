#include "app/AdsApi.h"

#include "app/ApiRouter.h"
#include "app/Crypto.h"
#include "app/ServerLog.h"

namespace vexaquz::server {

using ojson = nlohmann::ordered_json;

void AdsApi::Register(httplib::Server& server, const std::string& apiPath) {
    server.Get(apiPath + "/ads/custom",
               [this](const httplib::Request& req, httplib::Response& res) { Fetch(req, res); });
    server.Post(apiPath + "/ads/track",
                [this](const httplib::Request& req, httplib::Response& res) { Track(req, res); });
}

void AdsApi::Fetch(const httplib::Request& req, httplib::Response& res) {
    const ApiCall call(req, 0, ctx_.clock.Now());
    const auto type = call.Int("type", 1, 4);
    std::vector<const HouseAd*> fits;
    if (type)
        for (const auto& ad : ctx_.catalogue.Ads())
            if (ad.type == *type) fits.push_back(&ad);
    Reply reply = Reply::Fail("No advertisement of this type.");
    if (!fits.empty()) {
        const HouseAd& ad = *fits[crypto::RandomBelow(fits.size())];
        ojson j;
        j["id"] = ad.id;
        j["img_link"] = base_ + "/storage/" + ad.imgFile;
        j["link"] = ad.link;
        j["title"] = ad.title;
        j["content"] = ad.content;
        j["time_close"] = std::to_string(ad.timeClose);
        reply = Reply::Ok(j);
    }
    res.set_content(reply.body, "application/json; charset=utf-8");
}

void AdsApi::Track(const httplib::Request& req, httplib::Response& res) {
    Reply reply = Reply::OkText("");
    try {
        const ApiCall call(req, 0, ctx_.clock.Now());
        const std::string id = call.Text("id"), action = call.Text("type");
        bool known = false;
        for (const auto& ad : ctx_.catalogue.Ads())
            known = known || ad.id == id;
        if (!known || (action != "show" && action != "click" && action != "close")) {
            reply = Reply::Fail("Unknown advertisement event.");
        } else {
            // The token is optional here; a bad one just leaves the event anonymous.
            const int64_t user = ctx_.tokens.Check(req.get_header_value("Authorization"), call.Now());
            auto c = ctx_.db.Acquire();
            if (user)
                c->Query("INSERT INTO ad_events(ad_id, action, user_id, created_at) VALUES(?,?,?,?)", id,
                         action, user, call.Now())
                    .Run();
            else
                c->Query("INSERT INTO ad_events(ad_id, action, user_id, created_at) VALUES(?,?,NULL,?)", id,
                         action, call.Now())
                    .Run();
        }
    } catch (const std::exception& e) {
        LogError(std::string("ad event failed: ") + e.what());
        reply = Reply::Fail("the server could not complete the request, please try again");
    }
    res.set_content(reply.body, "application/json; charset=utf-8");
}

}  // namespace vexaquz::server
