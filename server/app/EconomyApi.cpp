/*
 * Serves the player calls for the bag, the shop, the free gold and energy timers and the inbox.
 * Register binds each route name to a handler, which validates its parameters, acquires a
 * connection and answers with a Reply. Handlers that change gold, items or mail do so inside a
 * Transaction: they check or claim first, grant next, read the new balance last and only then
 * commit. Shop items and tunable amounts come from the catalogue, while balances and grants go
 * through ctx_.players. The purchases counter raised by the two shop handlers is what the
 * first-purchase gift in EventApi tests.
 */
#include "app/EconomyApi.h"

#include <cmath>

namespace vexaquz::server {

using M = ApiRouter::Method;
using A = ApiRouter::Access;
using ojson = nlohmann::ordered_json;

// Every route here needs Access::PLAYER. The lambdas capture this, so the EconomyApi must outlive
// the router. mailCheck and mailList share one handler and give the same answer.
void EconomyApi::Register(ApiRouter& r) {
    r.Add("userBag", M::GET, A::PLAYER, [this](const ApiCall& c) { return UserBag(c); });
    r.Add("bagUseItem", M::POST, A::PLAYER, [this](const ApiCall& c) { return BagUseItem(c); });
    r.Add("shopList", M::GET, A::PLAYER, [this](const ApiCall& c) { return ShopList(c); });
    r.Add("shopBuy", M::POST, A::PLAYER, [this](const ApiCall& c) { return ShopBuy(c); });
    r.Add("shopBuyPack", M::POST, A::PLAYER, [this](const ApiCall& c) { return ShopBuyPack(c); });
    r.Add("freeGoldCheck", M::GET, A::PLAYER, [this](const ApiCall& c) { return FreeGoldCheck(c); });
    r.Add("freeGold", M::GET, A::PLAYER, [this](const ApiCall& c) { return FreeGold(c); });
    r.Add("freeHeart", M::GET, A::PLAYER, [this](const ApiCall& c) { return FreeHeart(c); });
    r.Add("mailCheck", M::GET, A::PLAYER, [this](const ApiCall& c) { return MailList(c); });
    r.Add("mailList", M::GET, A::PLAYER, [this](const ApiCall& c) { return MailList(c); });
    r.Add("mailRead", M::POST, A::PLAYER, [this](const ApiCall& c) { return MailRead(c); });
}

// Both amounts are sent as decimal strings, while list_item passes through unchanged, so the
// caller decides between reward text, a shopid-amount pair and a plain number.
ojson EconomyApi::Payment(int64_t money, int64_t moneyAdd, const std::string& items) {
    ojson j;
    j["money"] = std::to_string(money);
    j["money_add"] = std::to_string(moneyAdd);
    j["gao"] = "";
    j["list_item"] = items;
    return j;
}

Reply EconomyApi::UserBag(const ApiCall& call) {
    auto c = ctx_.db.Acquire();
    // FreshEnergy runs before Bag on the same connection and with the same time, so the bag is
    // read after any change it makes.
    ctx_.players.FreshEnergy(*c, call.UserId(), call.Now());
    return Reply::Ok(ctx_.players.Bag(*c, call.UserId(), call.Now()));
}

// Puts one item into use for its kind. A default item needs no bag row; any other must be in the
// player's bag and not expired.
Reply EconomyApi::BagUseItem(const ApiCall& call) {
    const std::string img = call.Text("img_id");
    // The two constants are the ends of the accepted range, so every usable kind has to be
    // numbered between them. A missing or out-of-range value leaves type empty and is refused
    // below.
    const auto type = call.Int("product_type", PT_BOARD, PT_BACKGROUND);
    if (img.empty() || img.size() > 64 || !type) return Reply::Fail("This item cannot be used.");
    const int t = static_cast<int>(*type);
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    const bool isDefault = ctx_.catalogue.IsDefaultItem(t, img);
    if (!isDefault) {
        auto& st = c->Query("SELECT expire_at FROM bag WHERE user_id=? AND product_type=? AND img_id=?",
                            call.UserId(), t, img);
        const bool owned = st.Next();
        // An expire_at of 0 means the item never runs out. Otherwise it is already expired in the
        // very second it names, since the test below is expireAt <= now.
        const int64_t expireAt = owned ? st.Int(0) : 0;
        st.Bind();
        if (!owned) return Reply::Fail("You do not own this item.");
        if (expireAt != 0 && expireAt <= call.Now()) return Reply::Fail("This item has expired.");
    }
    // A default item in use means no bought item of its kind is.
    c->Query("UPDATE bag SET active=(img_id=? AND ?) WHERE user_id=? AND product_type=?", img,
             isDefault ? 0 : 1, call.UserId(), t)
        .Run();
    // Avatar and border are also stored on the user row, default ones included. The write shares
    // the transaction with the bag update so the two cannot disagree.
    if (t == PT_AVATAR) c->Query("UPDATE users SET avatar=? WHERE id=?", img, call.UserId()).Run();
    if (t == PT_BORDER) c->Query("UPDATE users SET border=? WHERE id=?", img, call.UserId()).Run();
    tx.Commit();
    ojson j;
    j["img_id"] = img;
    j["product_type"] = std::to_string(t);
    return Reply::Ok(j);
}

// Lists the whole shop when product_type is absent, 0 or -1, and one kind when it is positive. A
// value that is not a number from -1 to 100 is an error, whereas an unused number in that range
// gives an empty list.
Reply EconomyApi::ShopList(const ApiCall& call) {
    std::optional<int64_t> type;
    if (call.Has("product_type")) {
        type = call.Int("product_type", -1, 100);
        if (!type) return Reply::Fail("Unknown product type.");
    }
    ojson list = ojson::array();
    for (const auto& item : ctx_.catalogue.Shop())
        if (!type || *type <= 0 || item.productType == *type) list.push_back(item.ToJson());
    return Reply::Ok(list);
}

namespace {

// The option whose charged price is the one the client names; -1 when none is.
int OptionByPrice(const ShopItem& item, double price) {
    for (size_t i = 0; i < item.realPrices.size(); ++i)
        if (std::fabs(static_cast<double>(item.realPrices[i]) - price) < 0.5) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Sells one shop item for gold. The client names the price it saw instead of an option number, so
// a price changed in the meantime is refused and not silently charged.
Reply EconomyApi::ShopBuy(const ApiCall& call) {
    const ShopItem* item = ctx_.catalogue.FindShop(call.Text("shop_id"));
    // Packages are sold by ShopBuyPack, which grants a reward text instead of an item, and PT_GOLD
    // entries are not sold for gold.
    if (!item || item->productType == PT_PACKAGE || item->productType == PT_GOLD)
        return Reply::Fail("This item is not for sale.");
    const auto price = call.Real("real_price", 0, 1e12);
    const int option = price ? OptionByPrice(*item, *price) : -1;
    if (option < 0) return Reply::Fail("The price has changed. Please reopen the shop.");
    const int64_t cost = item->realPrices[static_cast<size_t>(option)];
    // LoadShop guarantees that realPrices and days have equal length, so an option found by price
    // is a valid index into both.
    const int days = item->days[static_cast<size_t>(option)];
    auto c = ctx_.db.Acquire();
    // True when the bag holds this item with expire_at 0, where buying more time would be
    // pointless. A timed item may be bought again, and PT_PUZZLE items are consumables that can
    // always be bought.
    const auto ownedForever = [&] {
        if (item->productType == PT_PUZZLE) return false;
        auto& st = c->Query("SELECT expire_at FROM bag WHERE user_id=? AND product_type=? AND img_id=?",
                            call.UserId(), item->productType, item->imgId);
        const bool forever = st.Next() && st.Int(0) == 0;
        st.Bind();
        return forever;
    };
    // Most contended purchases are refused: refuse them from a read, without queueing for the
    // writer. The transaction checks again.
    if (ownedForever()) return Reply::Fail("You already own this item.");
    if (ctx_.players.Gold(*c, call.UserId()) < cost) return Reply::Fail("You do not have enough gold.");
    Transaction tx(*c);
    if (ownedForever()) return Reply::Fail("You already own this item.");
    // SpendGold decides whether the purchase goes through; the balance read before the transaction
    // may be out of date by now. It has to succeed before AddItem runs.
    if (!ctx_.players.SpendGold(*c, call.UserId(), cost)) return Reply::Fail("You do not have enough gold.");
    // The amount is a count for puzzle items and a number of days for the rest. A 7-day option
    // therefore answers with "<shopid>-7", and a puzzle item with "<shopid>-1".
    const int64_t amount = item->productType == PT_PUZZLE ? 1 : days;
    ctx_.players.AddItem(*c, call.UserId(), *item, amount, call.Now());
    c->Query("UPDATE users SET purchases=purchases+1 WHERE id=?", call.UserId()).Run();
    // The balance is read after the spending and before the commit, so the reply shows the result
    // of this purchase and not of a later one.
    const int64_t money = ctx_.players.Gold(*c, call.UserId());
    tx.Commit();
    return Reply::Ok(Payment(money, 0, item->shopid + "-" + std::to_string(amount)));
}

// Sells a package, whose contents are the reward text in the item's note. The steps mirror ShopBuy
// but without an ownership test, so a package can be bought repeatedly.
Reply EconomyApi::ShopBuyPack(const ApiCall& call) {
    const ShopItem* item = ctx_.catalogue.FindShop(call.Text("shop_id"));
    if (!item || item->productType != PT_PACKAGE) return Reply::Fail("This package is not for sale.");
    const auto price = call.Real("real_price", 0, 1e12);
    // Packages have a single valid price, the first one: a match on a later option is refused too.
    // LoadShop rejects empty price lists, so realPrices[0] exists.
    if (!price || OptionByPrice(*item, *price) != 0)
        return Reply::Fail("The price has changed. Please reopen the shop.");
    auto c = ctx_.db.Acquire();
    if (ctx_.players.Gold(*c, call.UserId()) < item->realPrices[0])
        return Reply::Fail("You do not have enough gold.");  // from a read, as for shopBuy
    Transaction tx(*c);
    if (!ctx_.players.SpendGold(*c, call.UserId(), item->realPrices[0]))
        return Reply::Fail("You do not have enough gold.");
    const auto granted = ctx_.players.ApplyReward(*c, call.UserId(), item->note, 1, call.Now());
    c->Query("UPDATE users SET purchases=purchases+1 WHERE id=?", call.UserId()).Run();
    const int64_t money = ctx_.players.Gold(*c, call.UserId());
    tx.Commit();
    return Reply::Ok(Payment(money, granted.gold, granted.text));
}

// Reports both timers without changing them. A timer still in the future is sent as a formatted
// time and one that has run out as "0"; the > here is the exact opposite of the <= in FreeGold and
// FreeHeart, so "0" means a claim would be accepted at that second.
Reply EconomyApi::FreeGoldCheck(const ApiCall& call) {
    auto c = ctx_.db.Acquire();
    auto& st = c->Query("SELECT free_gold_at, free_heart_at FROM users WHERE id=?", call.UserId());
    const bool found = st.Next();
    const int64_t goldAt = found ? st.Int(0) : 0, heartAt = found ? st.Int(1) : 0;
    st.Bind();
    const auto& r = ctx_.catalogue.Rules();
    ojson j;
    j["free_gold"] = std::to_string(r.freeGold);
    j["time_server"] = ctx_.clock.Format(call.Now());
    j["next_time"] = goldAt > call.Now() ? ctx_.clock.Format(goldAt) : "0";
    j["next_time_tim"] = heartAt > call.Now() ? ctx_.clock.Format(heartAt) : "0";
    j["free_tim"] = r.freeEnergy;
    return Reply::Ok(j);
}

Reply EconomyApi::FreeGold(const ApiCall& call) {
    const auto& r = ctx_.catalogue.Rules();
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    // Claiming and moving the timer is one conditional update: a second claim finds the timer moved.
    c->Query("UPDATE users SET free_gold_at=?, gold=gold+? WHERE id=? AND free_gold_at<=?",
             call.Now() + r.freeGoldInterval, r.freeGold, call.UserId(), call.Now())
        .Run();
    // No changed row means the timer is still running, or that there is no such user.
    if (c->Changes() != 1) return Reply::Fail("The free gold is not ready yet.");
    const int64_t money = ctx_.players.Gold(*c, call.UserId());
    tx.Commit();
    return Reply::Ok(Payment(money, r.freeGold, std::to_string(r.freeGold)));
}

Reply EconomyApi::FreeHeart(const ApiCall& call) {
    const auto& r = ctx_.catalogue.Rules();
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    c->Query("UPDATE users SET free_heart_at=? WHERE id=? AND free_heart_at<=?",
             call.Now() + r.freeEnergyInterval, call.UserId(), call.Now())
        .Run();
    // Same conditional claim as in FreeGold: the timer moves first, and the energy is added only
    // if this request moved it.
    if (c->Changes() != 1) return Reply::Fail("The free energy is not ready yet.");
    ctx_.players.RegenEnergy(*c, call.UserId(), call.Now());
    // The result of FindPuzzleItem is dereferenced without a test because LoadShop refuses a
    // catalogue that lacks "energie". Count then runs after the gift, so tim is the total
    // including it.
    ctx_.players.AddItem(*c, call.UserId(), *ctx_.catalogue.FindPuzzleItem("energie"), r.freeEnergy,
                         call.Now());
    const int64_t now = ctx_.players.Count(*c, call.UserId(), "energie");
    tx.Commit();
    ojson j;
    j["tim"] = std::to_string(now);
    j["tim_add"] = std::to_string(r.freeEnergy);
    return Reply::Ok(j);
}

// Returns one page of the inbox, highest id first. Pages count from 0, and a page past the end
// gives an empty list, not an error.
Reply EconomyApi::MailList(const ApiCall& call) {
    const int64_t pageSize = ctx_.catalogue.Rules().mailPageSize;
    int64_t page = 0;
    if (call.Has("page")) {
        const auto p = call.Int("page", 0, 100000);
        if (!p) return Reply::Fail("Unknown page.");
        page = *p;
    }
    auto c = ctx_.db.Acquire();
    auto& count = c->Query("SELECT COUNT(*) FROM mails WHERE user_id=?", call.UserId());
    const int64_t total = count.Next() ? count.Int(0) : 0;
    count.Bind();
    ojson list = ojson::array();
    auto& st = c->Query(
        "SELECT id, type, name, content, reward, readed, claimed, created_at FROM mails WHERE user_id=? "
        "ORDER BY id DESC LIMIT ? OFFSET ?",
        call.UserId(), pageSize, page * pageSize);
    const std::string uid = std::to_string(call.UserId());
    while (st.Next()) {
        ojson m;
        m["id"] = std::to_string(st.Int(0));
        m["userid"] = uid;
        m["messenger_type"] = std::to_string(st.Int(1));
        m["content"] = st.Text(3);
        m["status"] = "1";
        m["time"] = ctx_.clock.Format(st.Int(7));
        m["name"] = st.Text(2);
        m["readed"] = st.Int(5) ? "1" : "0";
        // A claimed mail is sent with an empty reward, so the client has nothing left to offer for
        // it.
        m["reward"] = st.Int(6) ? "" : st.Text(4);
        list.push_back(std::move(m));
    }
    ojson j;
    j["data"] = std::move(list);
    // Rounds up: 21 mails at 10 a page give 3 pages, 20 give 2 and none give 0. LoadRules keeps
    // mailPageSize at 1 or more, so the division is never by zero.
    j["total_page"] = static_cast<int>((total + pageSize - 1) / pageSize);
    return Reply::Ok(j);
}

// Marks a mail as read and pays its reward on the first read.
Reply EconomyApi::MailRead(const ApiCall& call) {
    const auto id = call.Int("id", 1, INT64_MAX);
    if (!id) return Reply::Fail("Unknown message.");
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    // Matching user_id as well as id keeps players out of each other's mail. The update below can
    // then use the id alone.
    auto& st = c->Query("SELECT reward, claimed FROM mails WHERE id=? AND user_id=?", *id, call.UserId());
    if (!st.Next()) {
        st.Bind();
        return Reply::Fail("Unknown message.");
    }
    const std::string reward = st.Text(0);
    const bool claimed = st.Int(1) != 0;
    st.Bind();
    // The claimed flag is set in the same transaction that pays the reward, so the two take effect
    // together. The old value was copied out beforehand and decides whether anything is paid.
    c->Query("UPDATE mails SET readed=1, claimed=1 WHERE id=?", *id).Run();
    if (claimed || reward.empty()) {  // reading again grants nothing again
        tx.Commit();
        return Reply::OkText("");
    }
    const auto granted = ctx_.players.ApplyReward(*c, call.UserId(), reward, 1, call.Now());
    const int64_t money = ctx_.players.Gold(*c, call.UserId());
    tx.Commit();
    return Reply::Ok(Payment(money, granted.gold, granted.text));
}

}  // namespace vexaquz::server
