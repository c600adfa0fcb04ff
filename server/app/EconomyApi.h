#pragma once

#include "app/ApiRouter.h"
#include "app/ServerContext.h"

namespace vexaquz::server {

// Bag, shop and gold purchases, free gold and energy on timers, and the inbox.
class EconomyApi {
public:
    explicit EconomyApi(ServerContext& ctx) : ctx_(ctx) {}
    void Register(ApiRouter& router);

    // DPaymentDone: the new balance, gold added, and the reward text of the items granted.
    static nlohmann::ordered_json Payment(int64_t money, int64_t moneyAdd, const std::string& items);

private:
    Reply UserBag(const ApiCall& call);
    Reply BagUseItem(const ApiCall& call);
    Reply ShopList(const ApiCall& call);
    Reply ShopBuy(const ApiCall& call);
    Reply ShopBuyPack(const ApiCall& call);
    Reply FreeGoldCheck(const ApiCall& call);
    Reply FreeGold(const ApiCall& call);
    Reply FreeHeart(const ApiCall& call);
    Reply MailList(const ApiCall& call);
    Reply MailRead(const ApiCall& call);

    ServerContext& ctx_;
};

}  // namespace vexaquz::server
