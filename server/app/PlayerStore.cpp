/*
 * Keeps a player's gold, experience, bag, energy and mail in the database, and turns reward text
 * into changes of them. ApplyReward parses the whole text first, then passes items to AddItem and
 * the summed gold to AddGold. Energy is a stored count plus a time anchor: PeekEnergy works out
 * what has grown back, RegenEnergy stores it, and SpendEnergy settles it before taking a point.
 * Debits test the balance inside the UPDATE and judge success by the number of changed rows.
 */
#include "app/PlayerStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace vexaquz::server {

using ojson = nlohmann::ordered_json;

namespace {

// One parsed entry, before any multiplier. The amount is gold when item is null, pieces for a
// puzzle item and days for other items. The item is not owned here.
struct Entry {
    const ShopItem* item = nullptr;  // null: gold
    int64_t amount = 0;
};

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Accepts only a number that fills the whole string, and leaves out untouched on failure. The
// limit of 12 characters keeps later arithmetic in range: 999999999999 days times 86400 is about
// 8.6e16, well inside an int64_t.
bool ToInt(const std::string& s, int64_t& out) {
    if (s.empty() || s.size() > 12) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Reads "101-6, 500" as six of shop item 101, then 500 gold. Entries are appended as they are
// parsed, so after a false result out may hold the ones before the bad entry and must not be
// applied.
bool ParseReward(const GameCatalogue& cat, const std::string& text, std::vector<Entry>& out,
                 std::string* error) {
    size_t pos = 0;
    while (pos <= text.size()) {
        // Without a further comma find gives npos, which min turns into the end of the text, so
        // the last piece needs no special case.
        const size_t comma = std::min(text.find(',', pos), text.size());
        const std::string piece = Trim(text.substr(pos, comma - pos));
        pos = comma + 1;
        if (piece.empty()) {
            // Only a wholly blank text counts as "no reward". A stray comma, as in "101-6," or
            // ",5", leaves an empty piece and is an error.
            if (comma >= text.size() && out.empty() && text.find_first_not_of(" \t") == std::string::npos)
                break;
            if (error) *error = "empty reward entry in \"" + text + "\"";
            return false;
        }
        Entry e;
        // The first dash splits the entry, so "101--6" yields the amount -6 and is refused.
        const size_t dash = piece.find('-');
        if (dash != std::string::npos) {
            e.item = cat.FindShop(piece.substr(0, dash));
            // Zero is allowed for timed items, where it means for good, but not for puzzle items.
            // Gold and package products are refused because AddItem would file them in the bag as
            // timed items.
            if (!e.item || !ToInt(piece.substr(dash + 1), e.amount) || e.amount < 0 ||
                (e.item->productType == PT_PUZZLE && e.amount == 0) || e.item->productType == PT_GOLD ||
                e.item->productType == PT_PACKAGE) {
                if (error) *error = "bad reward entry \"" + piece + "\"";
                return false;
            }
        } else if (!ToInt(piece, e.amount) || e.amount <= 0) {
            if (error) *error = "bad gold entry \"" + piece + "\"";
            return false;
        }
        out.push_back(e);
        if (comma >= text.size()) break;
    }
    return true;
}

}  // namespace

int64_t PlayerStore::CreateUser(Connection& c, const std::string& namePrefix, int64_t now) {
    const GameRules& r = cat_.Rules();
    const auto& cfg = cat_.GameConfig();
    // Takes the first string of a configuration list; a missing key, a non-array, an empty array
    // or a first element that is not text falls back to "default1".
    auto first = [&](const char* key) {
        const auto it = cfg.find(key);
        return it != cfg.end() && it->is_array() && !it->empty() && it->front().is_string()
                   ? it->front().get<std::string>()
                   : std::string("default1");
    };
    c.Query("INSERT INTO users(display_name, avatar, border, gold, created_at) VALUES('', ?, ?, ?, ?)",
            first("defaultAvatars"), first("defaultBorders"), r.startGold, now)
        .Run();
    // The name is built from the row's id, so the user is inserted with an empty name and updated
    // once the id is known. The id must be read before the inserts below replace it.
    const int64_t id = c.LastInsertId();
    c.Query("UPDATE users SET display_name=? WHERE id=?", namePrefix + std::to_string(id), id).Run();
    const int64_t counts[] = {r.startEnergy, r.startHints, r.startUndos};
    const char* kinds[] = {"energie", "hint", "undo"};
    for (int i = 0; i < 3; ++i) {
        // Needs the catalogue to hold a puzzle item of each of the three kinds. The order of
        // counts and kinds must match, as they are paired by index.
        const ShopItem* item = cat_.FindPuzzleItem(kinds[i]);
        c.Query("INSERT INTO bag(user_id, shopid, product_type, img_id, count) VALUES(?,?,?,?,?)", id,
                item->shopid, PT_PUZZLE, item->imgId, counts[i])
            .Run();
    }
    // The welcome reward is only stored with the mail; this call credits neither its gold nor its
    // items.
    SendMail(c, id, 1, r.welcomeName, r.welcomeContent, r.welcomeReward, now);
    return id;
}

bool PlayerStore::Exists(Connection& c, int64_t userId) {
    auto& st = c.Query("SELECT 1 FROM users WHERE id=?", userId);
    const bool found = st.Next();
    st.Bind();
    return found;
}

// The left joins keep a player with no linked account in the result, so no row means that the user
// itself is gone, and that throws.
ojson PlayerStore::UserInfo(Connection& c, int64_t userId, const std::string& accessToken) {
    auto& st = c.Query(
        "SELECT u.display_name, u.avatar, u.border, u.gold, u.exp, u.vip_point, u.device_id, u.fb_id, "
        "u.quz_id, "
        "b.username, q.username, q.email FROM users u LEFT JOIN brand_accounts b ON b.id=u.brand_id "
        "LEFT JOIN quz_accounts q ON q.id=u.quz_id WHERE u.id=?",
        userId);
    if (!st.Next()) throw std::runtime_error("account vanished");
    ojson j;
    j["userid"] = std::to_string(userId);
    // Column 9 comes from the brand account and wins over the name in column 10; the same null
    // test decides "pass" below.
    j["username"] = !st.IsNull(9) ? st.Text(9) : st.Text(10);
    j["fullname"] = "";
    j["sex"] = "";
    j["birthday"] = "";
    j["address"] = "";
    j["email"] = st.Text(11);
    j["phone"] = "";
    j["avatar"] = st.Text(1);
    j["avatar_link"] = "";
    j["border"] = st.Text(2);
    j["token"] = "";
    j["access_token"] = accessToken;
    j["display_name"] = st.Text(0);
    j["user_vip"] = "0";
    j["pass"] = !st.IsNull(9);
    j["pid"] = st.IsNull(8) ? "" : std::to_string(st.Int(8));
    j["deviceid"] = st.Text(6);
    j["apple_id"] = "";
    j["fb_id"] = st.Text(7);
    j["gold_money"] = st.Int(3);
    j["exp"] = st.Int(4);
    j["vip_point"] = st.Int(5);
    st.Bind();
    return j;
}

// An unknown user reads as 0, the same as an empty balance.
int64_t PlayerStore::Gold(Connection& c, int64_t userId) {
    auto& st = c.Query("SELECT gold FROM users WHERE id=?", userId);
    const int64_t g = st.Next() ? st.Int(0) : 0;
    st.Bind();
    return g;
}

int64_t PlayerStore::Exp(Connection& c, int64_t userId) {
    auto& st = c.Query("SELECT exp FROM users WHERE id=?", userId);
    const int64_t g = st.Next() ? st.Int(0) : 0;
    st.Bind();
    return g;
}

// The sum is done in SQL, so concurrent additions cannot overwrite each other. An unknown user
// changes no row and raises nothing.
void PlayerStore::AddGold(Connection& c, int64_t userId, int64_t amount) {
    c.Query("UPDATE users SET gold=gold+? WHERE id=?", amount, userId).Run();
}

bool PlayerStore::SpendGold(Connection& c, int64_t userId, int64_t amount) {
    // The balance test and the debit are one statement: no window between them.
    c.Query("UPDATE users SET gold=gold-? WHERE id=? AND gold>=?", amount, userId, amount).Run();
    // With 50 gold and a price of 80 the WHERE matches no row, nothing is written and the result
    // is false. An unknown user gives false too.
    return c.Changes() == 1;
}

void PlayerStore::AddExp(Connection& c, int64_t userId, int64_t amount) {
    c.Query("UPDATE users SET exp=exp+? WHERE id=?", amount, userId).Run();
}

// Uses the same parser as ApplyReward, so a text that passes here does not throw there as long as
// the catalogue is the same.
bool PlayerStore::CheckReward(const std::string& text, std::string* error) const {
    std::vector<Entry> entries;
    return ParseReward(cat_, text, entries, error);
}

// Gold entries are summed into one update and one number at the end: "50,101-2,30" with multiplier
// 2 gives items "101-4", gold 160 and text "101-4,160".
PlayerStore::Granted PlayerStore::ApplyReward(Connection& c, int64_t userId, const std::string& text,
                                              int multiplier, int64_t now) {
    std::vector<Entry> entries;
    std::string error;
    // Parsing everything before the first write means a bad entry throws while the player's rows
    // are still unchanged.
    if (!ParseReward(cat_, text, entries, &error)) throw std::runtime_error(error);
    Granted g;
    for (const Entry& e : entries) {
        // Zero days stay zero under any multiplier, so a permanent item remains permanent.
        const int64_t amount = e.amount * multiplier;
        if (!e.item) {
            g.gold += amount;
            continue;
        }
        AddItem(c, userId, *e.item, amount, now);
        if (!g.items.empty()) g.items += ",";
        g.items += e.item->shopid + "-" + std::to_string(amount);
    }
    if (g.gold > 0) AddGold(c, userId, g.gold);
    g.text = g.items;
    if (g.gold > 0) {
        if (!g.text.empty()) g.text += ',';
        g.text += std::to_string(g.gold);
    }
    return g;
}

void PlayerStore::AddItem(Connection& c, int64_t userId, const ShopItem& item, int64_t amount, int64_t now) {
    if (item.productType == PT_PUZZLE) {
        // The bag has one row per user, product type and image, so a further grant adds to the
        // count and the row keeps its first shopid.
        c.Query(
             "INSERT INTO bag(user_id, shopid, product_type, img_id, count) VALUES(?,?,?,?,?) "
             "ON CONFLICT(user_id, product_type, img_id) DO UPDATE SET count=count+excluded.count",
             userId, item.shopid, PT_PUZZLE, item.imgId, amount)
            .Run();
        return;
    }
    // Timed items extend from their current expiry when still running; a permanent one stays so.
    auto& st = c.Query("SELECT expire_at FROM bag WHERE user_id=? AND product_type=? AND img_id=?", userId,
                       item.productType, item.imgId);
    const bool owned = st.Next();
    const int64_t expireAt = owned ? st.Int(0) : 0;
    st.Bind();
    // Zero is the stored mark for "never expires". An amount of 0 leaves it so, and also turns an
    // owned item that was still running into a permanent one.
    int64_t next = 0;
    if (amount > 0) {
        if (owned && expireAt == 0) return;
        // Days are added to whichever is later, now or the old expiry. Three days bought on day 10
        // end on day 15 if the item ran until day 12, but on day 13 if it lapsed on day 5.
        next = std::max(now, expireAt) + amount * 86400;
    }
    if (owned) {
        c.Query("UPDATE bag SET expire_at=? WHERE user_id=? AND product_type=? AND img_id=?", next, userId,
                item.productType, item.imgId)
            .Run();
    } else {
        c.Query("INSERT INTO bag(user_id, shopid, product_type, img_id, expire_at) VALUES(?,?,?,?,?)", userId,
                item.shopid, item.productType, item.imgId, next)
            .Run();
    }
}

int64_t PlayerStore::Count(Connection& c, int64_t userId, const std::string& kind) {
    auto& st = c.Query("SELECT count FROM bag WHERE user_id=? AND product_type=? AND img_id=?", userId,
                       PT_PUZZLE, kind);
    const int64_t n = st.Next() ? st.Int(0) : 0;
    st.Bind();
    return n;
}

// Like SpendGold, one statement tests and debits, so the count cannot drop below zero for a
// positive n. A missing bag row gives false.
bool PlayerStore::TakeCount(Connection& c, int64_t userId, const std::string& kind, int64_t n) {
    c.Query("UPDATE bag SET count=count-? WHERE user_id=? AND product_type=? AND img_id=? AND count>=?", n,
            userId, PT_PUZZLE, kind, n)
        .Run();
    return c.Changes() == 1;
}

// Computes the energy without writing. With max 5, step 600, stored count 2, anchor 1000 and now
// 2500, two points are due: the count is 4, the next is due at 1000 + 3 * 600 = 2800, and stale is
// set.
PlayerStore::Energy PlayerStore::PeekEnergy(Connection& c, int64_t userId, int64_t now) {
    const int64_t max = cat_.Rules().maxEnergy, step = cat_.Rules().energySeconds;
    Energy e;
    e.count = Count(c, userId, "energie");
    auto& st = c.Query("SELECT energy_at FROM users WHERE id=?", userId);
    const int64_t at = st.Next() ? st.Int(0) : 0;
    st.Bind();
    // A count above the maximum, for example from gifts, is not cut down; regeneration simply
    // rests until it falls below.
    if (e.count >= max) {
        e.nextAt = now;
        return e;
    }
    if (at == 0 || at > now) {  // no anchor yet (or a clock step back): start counting now
        // Marked stale though no point is due, so that RegenEnergy stores the anchor; nextAt -
        // step is then exactly now.
        e.nextAt = now + step;
        e.stale = true;
        return e;
    }
    const int64_t due = (now - at) / step;
    if (due > 0) {
        e.count = std::min(max, e.count + due);
        e.stale = true;
    }
    e.nextAt = e.count >= max ? now : at + (due + 1) * step;
    return e;
}

// Stores what PeekEnergy found. In its example two points are added and the anchor moves to 2800 -
// 600 = 2200, not to now (2500), so the 300 seconds already waited are kept.
PlayerStore::Energy PlayerStore::RegenEnergy(Connection& c, int64_t userId, int64_t now) {
    const int64_t max = cat_.Rules().maxEnergy, step = cat_.Rules().energySeconds;
    const int64_t stored = Count(c, userId, "energie");
    Energy e = PeekEnergy(c, userId, now);
    if (!e.stale) return e;
    if (e.count > stored) {
        const ShopItem* item = cat_.FindPuzzleItem("energie");
        // AddItem adds to the stored count, so only the difference is passed.
        AddItem(c, userId, *item, e.count - stored, now);
    }
    // Anchor 0 means the clock is not running, which is right for a full tank; SpendEnergy starts
    // it again.
    const int64_t anchor = e.count >= max ? 0 : e.nextAt - step;
    c.Query("UPDATE users SET energy_at=? WHERE id=?", anchor, userId).Run();
    e.stale = false;
    return e;
}

PlayerStore::Energy PlayerStore::FreshEnergy(Connection& c, int64_t userId, int64_t now) {
    Energy e = PeekEnergy(c, userId, now);
    if (!e.stale) return e;
    Transaction tx(c);
    // Computed again inside the transaction, because another request may have stored the same
    // points since the peek, and adding them from the old result would count them twice.
    e = RegenEnergy(c, userId, now);
    tx.Commit();
    return e;
}

bool PlayerStore::SpendEnergy(Connection& c, int64_t userId, int64_t now) {
    // Settling first lets points that have come due be spent, and gives the full-tank test below
    // the true count.
    const Energy e = RegenEnergy(c, userId, now);
    if (e.count <= 0 || !TakeCount(c, userId, "energie", 1)) return false;
    // This is the count before the take. Below the maximum the anchor stays as it is, so spending
    // does not throw away the time already waited for the next point.
    if (e.count >= cat_.Rules().maxEnergy) {
        // Leaving a full tank starts the regeneration clock.
        c.Query("UPDATE users SET energy_at=? WHERE id=?", now, userId).Run();
    }
    return true;
}

ojson PlayerStore::Bag(Connection& c, int64_t userId, int64_t now) {
    ojson items = ojson::array();
    auto& st = c.Query(
        "SELECT id, shopid, product_type, img_id, active, expire_at, count FROM bag WHERE user_id=? "
        "ORDER BY product_type, img_id",
        userId);
    const std::string uid = std::to_string(userId);
    while (st.Next()) {
        const int type = static_cast<int>(st.Int(2));
        // A row whose product is not in the catalogue is still listed, with empty names.
        const ShopItem* item = cat_.FindShop(st.Text(1));
        const int64_t expireAt = st.Int(5);
        ojson j;
        j["id"] = std::to_string(st.Int(0));
        j["userid"] = uid;
        j["shopid"] = st.Text(1);
        j["active"] = st.Int(4) ? "1" : "0";
        // For puzzle items this key carries the count; for timed ones it is the formatted expiry,
        // or "0" when permanent.
        j["time_expire"] = type == PT_PUZZLE ? std::to_string(st.Int(6))
                           : expireAt == 0   ? std::string("0")
                                             : clock_.Format(expireAt);
        j["product_type"] = ProductTypeName(type);
        j["display_name"] = item ? item->name : "";
        j["produc_name"] = item ? item->producName : "";
        j["product_type_id"] = std::to_string(type);
        j["img_id"] = st.Text(3);
        // Says that the item has a time limit, not that it has run out: an item still running
        // gives "1" as well.
        j["is_expire"] = type != PT_PUZZLE && expireAt != 0 ? "1" : "0";
        items.push_back(std::move(j));
    }
    ojson bag;
    bag["data"] = std::move(items);
    bag["time_server"] = clock_.Format(now);
    return bag;
}

void PlayerStore::SendMail(Connection& c, int64_t userId, int type, const std::string& name,
                           const std::string& content, const std::string& reward, int64_t now) {
    c.Query("INSERT INTO mails(user_id, type, name, content, reward, created_at) VALUES(?,?,?,?,?,?)", userId,
            type, name, content, reward, now)
        .Run();
}

}  // namespace vexaquz::server
