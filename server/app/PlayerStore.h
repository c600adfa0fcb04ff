#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Database.h"
#include "app/GameCatalogue.h"
#include "app/ServerClock.h"

namespace vexaquz::server {

// The player's records in the database: account, gold, bag, energy, mail. Every method works on
// the caller's connection; methods that write expect the caller's Transaction around them, so a
// purchase or a claim is one atomic change.
class PlayerStore {
public:
    PlayerStore(const GameCatalogue& catalogue, const ServerClock& clock) : cat_(catalogue), clock_(clock) {}

    // A new game account with the starting gold, items and the welcome mail. Its display name is
    // prefix + id ("guest_12"): a generated name the game asks the player to replace.
    int64_t CreateUser(Connection& c, const std::string& namePrefix, int64_t now);
    bool Exists(Connection& c, int64_t userId);
    // DUserInfo of the account, carrying the access token just issued.
    nlohmann::ordered_json UserInfo(Connection& c, int64_t userId, const std::string& accessToken);

    int64_t Gold(Connection& c, int64_t userId);
    int64_t Exp(Connection& c, int64_t userId);
    void AddGold(Connection& c, int64_t userId, int64_t amount);
    bool SpendGold(Connection& c, int64_t userId, int64_t amount);  // false when the balance is short
    void AddExp(Connection& c, int64_t userId, int64_t amount);

    // Reward strings: entries "shopid-amount" (items) or a bare number (gold), comma-separated.
    bool CheckReward(const std::string& text, std::string* error) const;
    struct Granted {
        int64_t gold = 0;
        std::string items;  // the item entries as applied ("101-6,102-2")
        std::string text;   // everything applied, items then gold
    };
    // Applies every entry times `multiplier` (the doubled bonuses). Unknown entries throw: seeds are
    // checked at start, so that is a server fault.
    Granted ApplyReward(Connection& c, int64_t userId, const std::string& text, int multiplier, int64_t now);
    // Adds `amount` of a shop item: a count for puzzle items, days for timed ones (0 = for good).
    void AddItem(Connection& c, int64_t userId, const ShopItem& item, int64_t amount, int64_t now);
    int64_t Count(Connection& c, int64_t userId, const std::string& kind);
    bool TakeCount(Connection& c, int64_t userId, const std::string& kind, int64_t n);

    struct Energy {
        int64_t count = 0;
        int64_t nextAt = 0;  // when the next point is due; now when full
        bool stale = false;  // regeneration is due and not yet stored
    };
    Energy PeekEnergy(Connection& c, int64_t userId, int64_t now);
    Energy RegenEnergy(Connection& c, int64_t userId, int64_t now);  // stores what is due (in a transaction)
    // Stores due regeneration in its own transaction when needed; for read-mostly calls.
    Energy FreshEnergy(Connection& c, int64_t userId, int64_t now);
    bool SpendEnergy(Connection& c, int64_t userId, int64_t now);

    nlohmann::ordered_json Bag(Connection& c, int64_t userId, int64_t now);
    void SendMail(Connection& c, int64_t userId, int type, const std::string& name,
                  const std::string& content, const std::string& reward, int64_t now);

private:
    const GameCatalogue& cat_;
    const ServerClock& clock_;
};

}  // namespace vexaquz::server
