/*
 * Serves the event list and three kinds of gift: first purchase, daily cycle and level. Each gift
 * pairs a check handler, which only reports state, with a receive handler that tests, records and
 * pays the claim in one Transaction. Reward texts come from the catalogue rules as comma-separated
 * entries and are granted through ApplyReward, whose multiplier is 2 when a daily or level claim
 * spends a watched video. Replies reuse the payment shape of EconomyApi.
 */
#include "app/EventApi.h"

#include <set>

#include "app/AdsApi.h"
#include "app/EconomyApi.h"

namespace vexaquz::server {

using M = ApiRouter::Method;
using A = ApiRouter::Access;
using ojson = nlohmann::ordered_json;

namespace {

constexpr const char* kNoWatchedVideo = "Watch the whole video to double this gift.";

// Splits at commas and keeps empty pieces: "a,b," gives "a", "b" and "". Even an empty text yields
// one entry, so the daily handlers can take a remainder by the entry count without dividing by
// zero.
std::vector<std::string> SplitEntries(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        // find returns npos when no comma is left; clamping it to the text length makes the last
        // piece run to the end, and pos then steps past the size and ends the loop.
        const size_t comma = std::min(text.find(',', pos), text.size());
        out.push_back(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return out;
}

// The game adds money_add to list_item itself when list_item names items,
// so gold travels in money_add and list_item holds the items, or the gold alone when there are none.
ojson ClaimPayment(int64_t money, const PlayerStore::Granted& g) {
    return EconomyApi::Payment(money, g.gold, g.items.empty() ? std::to_string(g.gold) : g.items);
}

// Builds the text shown for a doubled gift: an entry without a dash is a number, otherwise the
// number follows the first dash. "500,hint-2" becomes "1000,hint-4". It serves display only, since
// LevelReceive doubles through ApplyReward.
std::string Doubled(const std::string& reward) {
    std::string out;
    for (const auto& e : SplitEntries(reward)) {
        if (!out.empty()) out += ",";
        const auto dash = e.find('-');
        try {
            out += dash == std::string::npos
                       ? std::to_string(std::stoll(e) * 2)
                       : e.substr(0, dash + 1) + std::to_string(std::stoll(e.substr(dash + 1)) * 2);
        } catch (const std::exception&) {
            // stoll throws before anything is appended to out, so an entry without a readable
            // number is copied once, unchanged.
            out += e;
        }
    }
    return out;
}

}  // namespace

void EventApi::Register(ApiRouter& r) {
    r.Add("eventList", M::GET, A::PLAYER, [this](const ApiCall& c) { return EventList(c); });
    r.Add("eventFirstPayCheck", M::GET, A::PLAYER, [this](const ApiCall& c) { return FirstPayCheck(c); });
    r.Add("eventFirstPayReceived", M::POST, A::PLAYER,
          [this](const ApiCall& c) { return FirstPayReceived(c); });
    r.Add("eventDailyRewardCheck", M::GET, A::PLAYER, [this](const ApiCall& c) { return DailyCheck(c); });
    r.Add("eventDailyRewardReceived", M::POST, A::PLAYER,
          [this](const ApiCall& c) { return DailyReceived(c); });
    r.Add("levelupRewardCheck", M::GET, A::PLAYER, [this](const ApiCall& c) { return LevelCheck(c); });
    r.Add("levelupRewardReceive", M::POST, A::PLAYER, [this](const ApiCall& c) { return LevelReceive(c); });
}

// Lists the events running now. An empty or unreadable date sets no limit on its side, and both
// end points count as running.
Reply EventApi::EventList(const ApiCall& call) {
    auto c = ctx_.db.Acquire();
    auto& st = c->Query("SELECT first_pay_received FROM users WHERE id=?", call.UserId());
    const bool firstPayDone = st.Next() && st.Int(0) != 0;
    st.Bind();
    ojson list = ojson::array();
    for (const auto& e : ctx_.catalogue.Events()) {
        const std::string type = e.value("type", "");
        // Type "1" disappears once the player has received the first-purchase gift.
        if (type == "1" && firstPayDone) continue;
        int64_t t = 0;
        const std::string start = e.value("start_day", ""), end = e.value("end_day", "");
        if (!start.empty() && ctx_.clock.Parse(start, t) && t > call.Now()) continue;
        if (!end.empty() && ctx_.clock.Parse(end, t) && t < call.Now()) continue;
        list.push_back(e);
    }
    return Reply::Ok(list);
}

Reply EventApi::FirstPayCheck(const ApiCall& call) {
    auto c = ctx_.db.Acquire();
    auto& st = c->Query("SELECT purchases, first_pay_received FROM users WHERE id=?", call.UserId());
    const bool found = st.Next();
    // purchases is the counter raised by ShopBuy and ShopBuyPack. A missing user row counts as
    // neither eligible nor received.
    const bool eligible = found && st.Int(0) > 0, received = found && st.Int(1) != 0;
    st.Bind();
    ojson j;
    j["item"] = ctx_.catalogue.Rules().firstPurchaseGift;
    j["isReceived"] = received;
    j["isFirstPurchase"] = eligible;
    return Reply::Ok(j);
}

Reply EventApi::FirstPayReceived(const ApiCall& call) {
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    // The conditions and the flag are one update, so of two simultaneous claims just one changes
    // the row and goes on to the reward.
    c->Query("UPDATE users SET first_pay_received=1 WHERE id=? AND purchases>0 AND first_pay_received=0",
             call.UserId())
        .Run();
    if (c->Changes() != 1) {
        // Read only to choose the message: with a purchase on record, the update can only have
        // failed because the gift was already taken.
        auto& st = c->Query("SELECT purchases FROM users WHERE id=?", call.UserId());
        const bool bought = st.Next() && st.Int(0) > 0;
        st.Bind();
        return Reply::Fail(bought ? "The first-purchase gift has already been claimed."
                                  : "Buy something in the shop first to earn this gift.");
    }
    const auto g =
        ctx_.players.ApplyReward(*c, call.UserId(), ctx_.catalogue.Rules().firstPurchaseGift, 1, call.Now());
    const int64_t money = ctx_.players.Gold(*c, call.UserId());
    tx.Commit();
    // Uses Payment directly, unlike the daily and level claims, so a gift of gold alone leaves
    // list_item without the amount.
    return Reply::Ok(EconomyApi::Payment(money, g.gold, g.items));
}

Reply EventApi::DailyCheck(const ApiCall& call) {
    const auto entries = SplitEntries(ctx_.catalogue.Rules().dailyRewards);
    auto c = ctx_.db.Acquire();
    auto& st = c->Query("SELECT daily_claims, daily_last FROM users WHERE id=?", call.UserId());
    const bool found = st.Next();
    const int64_t claims = found ? st.Int(0) : 0;
    const bool today = found && st.Text(1) == ctx_.clock.Today();
    st.Bind();
    // `current` counts the days of this cycle already claimed, today's included once taken, so
    // the game marks today's gift claimed (the last day of a cycle counts n, not 0).
    const int64_t n = static_cast<int64_t>(entries.size());
    ojson j;
    j["item"] = ctx_.catalogue.Rules().dailyRewards;
    // With 7 entries and 7 claims, current is (7 - 1) % 7 + 1 = 7 on the day of the last claim and
    // 7 % 7 = 0 the day after. With 3 claims it is 3 in both cases.
    j["current"] = static_cast<int>(today ? (claims - 1) % n + 1 : claims % n);
    j["received"] = today;
    return Reply::Ok(j);
}

// Pays the next entry of the daily cycle, at most once per calendar day.
Reply EventApi::DailyReceived(const ApiCall& call) {
    // A missing isAds means a plain claim, while a present value other than 0 or 1 leaves the
    // optional empty and is refused.
    const auto isAds = call.Has("isAds") ? call.Int("isAds", 0, 1) : std::optional<int64_t>(0);
    if (!isAds) return Reply::Fail("Unknown claim.");
    const auto entries = SplitEntries(ctx_.catalogue.Rules().dailyRewards);
    // Today is read once, so the test and the stored daily_last name the same day even if midnight
    // passes in between.
    const std::string today = ctx_.clock.Today();
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    auto& st = c->Query("SELECT daily_claims, daily_last FROM users WHERE id=?", call.UserId());
    const bool found = st.Next();
    const int64_t claims = found ? st.Int(0) : 0;
    const bool done = found && st.Text(1) == today;
    st.Bind();
    if (done) return Reply::Fail("Today's gift has already been claimed. Come back tomorrow!");
    // The position depends on the number of claims alone, so a missed day does not restart the
    // cycle. With 7 entries, claims 0 to 6 pick them in order and claim 7 starts again at the
    // first.
    const std::string& entry = entries[static_cast<size_t>(claims % static_cast<int64_t>(entries.size()))];
    // The video is spent after the already-claimed test, so a repeated request does not use one
    // up.
    if (*isAds && !AdsApi::SpendWatchedVideo(*c, ctx_.catalogue, call.UserId(), "daily", call.Now()))
        return Reply::Fail(kNoWatchedVideo);
    const auto g = ctx_.players.ApplyReward(*c, call.UserId(), entry, *isAds ? 2 : 1, call.Now());
    c->Query("UPDATE users SET daily_claims=daily_claims+1, daily_last=? WHERE id=?", today, call.UserId())
        .Run();
    const int64_t money = ctx_.players.Gold(*c, call.UserId());
    tx.Commit();
    return Reply::Ok(ClaimPayment(money, g));
}

// Lists each level gift with its plain and doubled rewards. It reports claims only; whether the
// player has reached the level is tested in LevelReceive.
Reply EventApi::LevelCheck(const ApiCall& call) {
    auto c = ctx_.db.Acquire();
    std::set<int64_t> claimed;
    auto& st = c->Query("SELECT level FROM level_claims WHERE user_id=?", call.UserId());
    while (st.Next())
        claimed.insert(st.Int(0));
    ojson list = ojson::array();
    for (const auto& g : ctx_.catalogue.Rules().levelGifts) {
        ojson j;
        j["level"] = std::to_string(g.level);
        j["rewards"] = g.rewards;
        j["reward_ads"] = Doubled(g.rewards);
        j["received"] = claimed.count(g.level) ? 1 : 0;
        list.push_back(std::move(j));
    }
    return Reply::Ok(list);
}

// Pays the gift of one level once per player, doubled against a watched video if asked.
Reply EventApi::LevelReceive(const ApiCall& call) {
    const auto level = call.Int("level", 1, 100000);
    const auto isAds = call.Has("isAds") ? call.Int("isAds", 0, 1) : std::optional<int64_t>(0);
    if (!level || !isAds) return Reply::Fail("Unknown level gift.");
    const LevelGift* gift = nullptr;
    for (const auto& g : ctx_.catalogue.Rules().levelGifts)
        if (g.level == *level) gift = &g;
    if (!gift) return Reply::Fail("Unknown level gift.");
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    // The level is computed from stored experience, so the level in the request only selects the
    // gift.
    if (ctx_.catalogue.LevelOf(ctx_.players.Exp(*c, call.UserId())) < gift->level)
        return Reply::Fail("Reach level {0} to claim this gift.", {std::to_string(gift->level)});
    // Relies on a unique key over user and level: a second claim is then ignored, changes no row
    // and is refused below.
    c->Query("INSERT OR IGNORE INTO level_claims(user_id, level, claimed_at) VALUES(?,?,?)", call.UserId(),
             gift->level, call.Now())
        .Run();
    if (c->Changes() != 1) return Reply::Fail("This level gift has already been claimed.");
    // By now the claim row is inserted, so this refusal depends on leaving without Commit to undo
    // it. Committing earlier would use up the gift without paying it.
    if (*isAds && !AdsApi::SpendWatchedVideo(*c, ctx_.catalogue, call.UserId(),
                                             "level " + std::to_string(gift->level), call.Now()))
        return Reply::Fail(kNoWatchedVideo);
    const auto g = ctx_.players.ApplyReward(*c, call.UserId(), gift->rewards, *isAds ? 2 : 1, call.Now());
    const int64_t money = ctx_.players.Gold(*c, call.UserId());
    tx.Commit();
    return Reply::Ok(ClaimPayment(money, g));
}

}  // namespace vexaquz::server
