/*
 * Serves house advertisements from the catalogue and stores what players do with them. Fetch picks
 * one ad at random for the asked type, and Track writes show, click and close events into
 * ad_events. SpendWatchedVideo later reads those rows to find a finished video watch and marks it
 * as used with a row in ad_rewards. The two sides meet in the database, so an event stored without
 * a user never counts towards a reward.
 */
#include "app/AdsApi.h"

#include <algorithm>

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

// Each candidate pairs a show with the next show or close of the same ad by the same player, so
// the elapsed time is measured inside one viewing. Clicks are left out of the pairing and do not
// end a watch.
bool AdsApi::SpendWatchedVideo(Connection& c, const GameCatalogue& catalogue, int64_t user,
                               const std::string& claim, int64_t now) {
    // Unspent shows of the player, newest first, each with the next show or close of that ad.
    auto& st = c.Query(
        "SELECT s.id, s.ad_id, s.created_at, n.action, n.created_at FROM ad_events s "
        "JOIN ad_events n ON n.id = (SELECT MIN(x.id) FROM ad_events x WHERE x.user_id = s.user_id "
        "AND x.ad_id = s.ad_id AND x.id > s.id AND x.action IN ('show', 'close')) "
        "WHERE s.user_id = ? AND s.action = 'show' "
        "AND NOT EXISTS (SELECT 1 FROM ad_rewards r WHERE r.show_event_id = s.id) "
        "ORDER BY s.id DESC LIMIT 64",
        user);
    int64_t spent = 0;
    while (!spent && st.Next()) {
        // A show followed by another show of that ad was not closed in between, so it cannot prove
        // a watch.
        if (st.Text(3) != "close") continue;
        const std::string adId = st.Text(1);
        const HouseAd* ad = nullptr;
        for (const auto& a : catalogue.Ads())
            if (a.id == adId) ad = &a;
        if (!ad || ad->type != 3) continue;
        // A countdown of 3 still needs 5 seconds: a show at 100 counts with a close at 105, but
        // not with one at 104.
        if (st.Int(4) - st.Int(2) >= std::max(ad->timeClose, MIN_WATCH_SECONDS)) spent = st.Int(0);
    }
    st.Bind();
    if (!spent) return false;
    // This row is what the NOT EXISTS test above looks for, so a later call passes over this show.
    c.Query("INSERT INTO ad_rewards(show_event_id, user_id, claim, created_at) VALUES(?,?,?,?)", spent, user,
            claim, now)
        .Run();
    return true;
}

void AdsApi::Fetch(const httplib::Request& req, httplib::Response& res) {
    const ApiCall call(req, 0, ctx_.clock.Now());
    const auto type = call.Int("type", 1, 4);
    std::vector<const HouseAd*> fits;
    // An absent type, or one outside 1 to 4, leaves the list empty and so keeps the failure reply.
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
    reply.Write(req, res, &ctx_.messages);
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
        } else if (perAddress_.Blocked(req.remote_addr, call.Now()) ||
                   perAddressAd_.Blocked(req.remote_addr + "|" + id, call.Now())) {
            reply = Reply::Fail("Too many advertisement events.");
        } else {
            // Accepted events are what is counted here. Both limits are tested before either one
            // counts, so an event refused for one ad does not use up the address's total.
            perAddress_.Fail(req.remote_addr, call.Now());
            perAddressAd_.Fail(req.remote_addr + "|" + id, call.Now());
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
    reply.Write(req, res, &ctx_.messages);
}

}  // namespace vexaquz::server
