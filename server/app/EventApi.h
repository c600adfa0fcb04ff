#pragma once

#include "app/ApiRouter.h"
#include "app/ServerContext.h"

namespace vexaquz::server {

// Events list, the daily reward cycle (doubled with isAds), the first-purchase gift and level gifts.
class EventApi {
public:
    explicit EventApi(ServerContext& ctx) : ctx_(ctx) {}
    void Register(ApiRouter& router);

private:
    Reply EventList(const ApiCall& call);
    Reply FirstPayCheck(const ApiCall& call);
    Reply FirstPayReceived(const ApiCall& call);
    Reply DailyCheck(const ApiCall& call);
    Reply DailyReceived(const ApiCall& call);
    Reply LevelCheck(const ApiCall& call);
    Reply LevelReceive(const ApiCall& call);

    ServerContext& ctx_;
};

}  // namespace vexaquz::server
