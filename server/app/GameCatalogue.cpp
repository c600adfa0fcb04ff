/*
 * Loads the game's fixed data (rules, shop, events, ads and puzzles) from JSON files and answers
 * lookups on it. The constructor runs all the loaders, and a missing or invalid file throws with
 * its path in the message, so a constructed catalogue is complete. The lookups are const and
 * return pointers into vectors filled during loading, which stay valid as long as the catalogue
 * itself. Handlers rely on what the loaders enforce: option lists of equal length, distinct
 * charged prices, the three puzzle items, a positive mail page size and at least one puzzle.
 */
#include "app/GameCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/FileUtil.h"

namespace vexaquz::server {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// An unknown type gives an empty string and not null, so the result can be used as text without a
// test.
const char* ProductTypeName(int type) {
    switch (type) {
        case PT_GOLD:
            return "GOLD";
        case PT_BOARD:
            return "BOARD";
        case PT_AVATAR:
            return "AVATAR";
        case PT_BORDER:
            return "BORDER";
        case PT_BACKGROUND:
            return "BACKGROUND";
        case PT_CARD:
            return "CARD";
        case PT_PUZZLE:
            return "PUZZLE";
        case PT_PACKAGE:
            return "PACKAGE";
        default:
            return "";
    }
}

namespace {

// Packs a list into one text for the client: {100, 250} becomes "100|250", and an empty list
// becomes "".
template <typename T>
std::string Join(const std::vector<T>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += "|";
        out += std::to_string(v[i]);
    }
    return out;
}

// Parser messages do not name the file, so they are thrown again with the path in front.
json ReadJson(const std::string& path) {
    const auto text = ReadWholeFile(path);
    if (!text) throw std::runtime_error("cannot read " + path);
    try {
        return json::parse(*text);
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// Reads a member as text and accepts integers too, so an id may be written as 12 or "12". The
// fallback covers a missing or null member but not an empty string. Other kinds, such as a
// fraction or a boolean, throw.
std::string Str(const json& j, const char* key, const std::string& fallback = {}) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    throw std::runtime_error(std::string("member ") + key + " must be text");
}

// Advances the caller's state through the reference, so successive calls give a repeatable
// sequence for a given seed. The arithmetic is unsigned, where wrapping past 64 bits is well
// defined.
uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// The three option lists are joined in the same order, so position k in price, real_price and
// time_expire describes one option. For days {7, 30}, time_expire is "7|30" and is_expire is "1";
// a single option with 0 days gives "0" for both.
ojson ShopItem::ToJson() const {
    ojson j;
    j["shopid"] = shopid;
    j["produc_name"] = producName;
    j["name"] = name;
    j["product_type_id"] = std::to_string(productType);
    j["price"] = Join(prices);
    j["real_price"] = Join(realPrices);
    j["img_id"] = imgId;
    j["status"] = "1";
    j["is_buy"] = "1";
    j["is_expire"] = std::any_of(days.begin(), days.end(), [](int d) { return d > 0; }) ? "1" : "0";
    j["is_hot"] = isHot.empty() ? "0" : isHot;
    j["note"] = note;
    j["time_expire"] = Join(days);
    return j;
}

GameCatalogue::GameCatalogue(const std::string& seedDir, const std::string& puzzleFile) {
    LoadRules(seedDir + "/game-config.json");
    LoadShop(seedDir + "/shop.json");
    // Events keep the seed's member order.
    const std::string eventsPath = seedDir + "/events.json";
    const auto text = ReadWholeFile(eventsPath);
    try {
        // Thrown inside the try so that the handler below adds the path, as it does for parse
        // errors.
        if (!text) throw std::runtime_error("cannot read");
        events_ = ojson::parse(*text);
        if (!events_.is_array()) throw std::runtime_error("not an array");
    } catch (const std::exception& e) {
        throw std::runtime_error(eventsPath + ": " + e.what());
    }
    LoadAds(seedDir + "/ads.json");
    LoadPuzzles(puzzleFile, seedDir + "/puzzles-seed.json");
}

// Fills rules_ and the level thresholds. Members read with value() keep the GameRules default when
// absent; those read with at() are required, and their absence stops loading.
void GameCatalogue::LoadRules(const std::string& path) {
    const json j = ReadJson(path);
    try {
        // The game configuration keeps its member order for the version document.
        gameConfig_ = ojson::parse(*ReadWholeFile(path)).at("gameConfig");
        // Both energy settings come from the same gameConfig block that is kept in gameConfig_, so
        // the server's rules and that document cannot drift apart. Zero or negative values are
        // refused.
        rules_.maxEnergy = gameConfig_.value("maxHeart", 5);
        rules_.energySeconds = gameConfig_.value("timeAddHeart", 1800);
        if (rules_.maxEnergy < 1 || rules_.energySeconds < 1)
            throw std::runtime_error("maxHeart and timeAddHeart must be positive");
        const json& r = j.at("rules");
        GameRules& g = rules_;
        g.startGold = r.value("startGold", g.startGold);
        g.startEnergy = r.value("startEnergy", g.startEnergy);
        g.startHints = r.value("startHints", g.startHints);
        g.startUndos = r.value("startUndos", g.startUndos);
        g.freeGold = r.value("freeGold", g.freeGold);
        g.freeGoldInterval = r.value("freeGoldIntervalSeconds", g.freeGoldInterval);
        g.freeEnergy = r.value("freeEnergy", g.freeEnergy);
        g.freeEnergyInterval = r.value("freeEnergyIntervalSeconds", g.freeEnergyInterval);
        g.freeHintsPerDay = r.value("freeHintsPerDay", g.freeHintsPerDay);
        g.freeUndosPerDay = r.value("freeUndosPerDay", g.freeUndosPerDay);
        g.freeEnergyPerDay = r.value("freeEnergyPerDay", g.freeEnergyPerDay);
        g.dailyPuzzles = r.value("dailyPuzzles", g.dailyPuzzles);
        g.solveGoldBase = r.value("solveGoldBase", g.solveGoldBase);
        g.solveGoldPerMate = r.value("solveGoldPerMate", g.solveGoldPerMate);
        g.dailyBonusGold = r.value("dailyBonusGold", g.dailyBonusGold);
        g.solveExpBase = r.value("solveExpBase", g.solveExpBase);
        g.solveExpPerMate = r.value("solveExpPerMate", g.solveExpPerMate);
        g.repeatSolveExp = r.value("repeatSolveExp", g.repeatSolveExp);
        g.levelSteps = r.at("levels").get<std::vector<int>>();
        g.dailyRewards = r.at("dailyRewards").get<std::string>();
        g.firstPurchaseGift = r.at("firstPurchaseGift").get<std::string>();
        for (const auto& lg : r.at("levelGifts"))
            g.levelGifts.push_back({lg.at("level").get<int>(), lg.at("rewards").get<std::string>()});
        const json& w = r.at("welcomeMail");
        g.welcomeName = w.at("name").get<std::string>();
        g.welcomeContent = w.at("content").get<std::string>();
        g.welcomeReward = w.value("reward", std::string());
        // At least 1, because MailList divides by it.
        g.mailPageSize = std::max(1, r.value("mailPageSize", g.mailPageSize));
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    if (rules_.levelSteps.size() < 2) throw std::runtime_error(path + ": the level table needs two values");
    // Turns the steps into running totals of experience: steps {0, 100, 200} give thresholds 0,
    // 100 and 300, which LevelOf compares against. The sum is 64-bit so that adding many int steps
    // does not overflow.
    int64_t sum = 0;
    for (int v : rules_.levelSteps)
        thresholds_.push_back(sum += v);
}

// Loads the sale items and checks each one before it is stored, so the shop handlers can index the
// option lists without tests of their own.
void GameCatalogue::LoadShop(const std::string& path) {
    const json j = ReadJson(path);
    try {
        for (const auto& s : j.at("items")) {
            ShopItem it;
            it.shopid = Str(s, "shopid");
            it.producName = Str(s, "produc_name");
            it.name = Str(s, "name", it.producName);
            it.imgId = Str(s, "img_id");
            it.note = Str(s, "note");
            it.isHot = Str(s, "is_hot", "0");
            it.productType = s.at("product_type_id").get<int>();
            it.prices = s.at("prices").get<std::vector<int64_t>>();
            // Without real_prices the listed price is the one charged, and without days each
            // option gets 0.
            it.realPrices = s.value("real_prices", it.prices);
            it.days = s.value("days", std::vector<int>(it.prices.size(), 0));
            if (it.shopid.empty() || it.imgId.empty())
                throw std::runtime_error("item without shopid or img_id");
            // One option number indexes all three lists, so unequal lengths would read past an
            // end. Requiring at least one price also makes realPrices[0] valid for packages.
            if (it.prices.empty() || it.prices.size() != it.realPrices.size() ||
                it.prices.size() != it.days.size())
                throw std::runtime_error("item " + it.shopid +
                                         ": prices, real_prices and days differ in length");
            // A purchase names its duration by the price charged: two durations at one price
            // would make the choice ambiguous.
            for (size_t a = 0; a < it.realPrices.size(); ++a)
                for (size_t b = a + 1; b < it.realPrices.size(); ++b)
                    if (it.realPrices[a] == it.realPrices[b])
                        throw std::runtime_error("item " + it.shopid + ": two durations have the price " +
                                                 std::to_string(it.realPrices[a]));
            // The index stores the position the item is about to take, so it must be added before
            // push_back. The move comes last because the key and the error message still need
            // it.shopid.
            if (!shopIndex_.emplace(it.shopid, shop_.size()).second)
                throw std::runtime_error("repeated shopid " + it.shopid);
            shop_.push_back(std::move(it));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    // Checked once at load, so that callers such as FreeHeart may dereference the result for
    // "energie" directly.
    for (const char* kind : {"energie", "hint", "undo"})
        if (!FindPuzzleItem(kind)) throw std::runtime_error(path + ": no PUZZLE item \"" + kind + "\"");
}

// Only id-like text members are optional here: a missing type throws, while a missing time_close
// becomes 0.
void GameCatalogue::LoadAds(const std::string& path) {
    const json j = ReadJson(path);
    try {
        for (const auto& a : j.at("ads")) {
            HouseAd ad;
            ad.id = Str(a, "id");
            ad.type = a.at("type").get<int>();
            ad.imgFile = Str(a, "img");
            ad.link = Str(a, "link");
            ad.title = Str(a, "title");
            ad.content = Str(a, "content");
            ad.artText = Str(a, "art", "VEXAQUZ");
            ad.timeClose = a.value("time_close", 0);
            ads_.push_back(std::move(ad));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

void GameCatalogue::LoadPuzzles(const std::string& path, const std::string& fallback) {
    // The generated catalogue wins; the small seed keeps a fresh checkout playable.
    const std::string use = std::filesystem::exists(path) ? path : fallback;
    const json j = ReadJson(use);
    try {
        if (!j.is_array()) throw std::runtime_error("not an array");
        for (const auto& p : j) {
            Puzzle pz;
            pz.id = Str(p, "id");
            pz.fen = Str(p, "fen");
            pz.mateIn = p.value("mate_in", 1);
            pz.source = Str(p, "source");
            // The title is always derived, so a mate_in of 3 reads "Mate in 3" whatever title the
            // file may carry.
            pz.title = "Mate in " + std::to_string(pz.mateIn);
            if (pz.id.empty() || pz.fen.empty()) throw std::runtime_error("puzzle without id or fen");
            if (!puzzleIndex_.emplace(pz.id, puzzles_.size()).second)
                throw std::runtime_error("repeated puzzle id " + pz.id);
            puzzles_.push_back(std::move(pz));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(use + ": " + e.what());
    }
    // An empty list is refused so that DailySeries always has a puzzle to return.
    if (puzzles_.empty()) throw std::runtime_error(use + ": no puzzles");
    puzzleSource_ = use;
}

// Returns null for an unknown id, which the shop handlers test before use.
const ShopItem* GameCatalogue::FindShop(const std::string& shopid) const {
    const auto it = shopIndex_.find(shopid);
    return it == shopIndex_.end() ? nullptr : &shop_[it->second];
}

// Scans in file order and returns the first match. Unlike FindShop, it goes by the kind held in
// imgId and not by the shopid.
const ShopItem* GameCatalogue::FindPuzzleItem(const std::string& kind) const {
    for (const auto& s : shop_)
        if (s.productType == PT_PUZZLE && s.imgId == kind) return &s;
    return nullptr;
}

const Puzzle* GameCatalogue::FindPuzzle(const std::string& id) const {
    const auto it = puzzleIndex_.find(id);
    return it == puzzleIndex_.end() ? nullptr : &puzzles_[it->second];
}

// Levels run from 1 to n, the number of steps. With thresholds 0, 100 and 300, experience 99 is
// level 1, 100 is level 2, 299 is still level 2, and 300 or more is level 3.
int GameCatalogue::LevelOf(int64_t exp) const {
    const int n = static_cast<int>(thresholds_.size());
    if (exp >= thresholds_.back()) return n;
    if (exp <= 0) return 1;
    // Starts at 1 because passing thresholds_[1] is what ends level 1; the first threshold only
    // feeds the later sums.
    for (int k = 1; k < n; ++k)
        if (exp < thresholds_[static_cast<size_t>(k)]) return k;
    return n;
}

// Picks the puzzles of a day from the day number alone, so repeated calls give the same series
// without storing it. Adding, removing or reordering puzzles in the file changes which ones a day
// gets.
std::vector<const Puzzle*> GameCatalogue::DailySeries(int64_t dayNumber) const {
    std::vector<size_t> idx(puzzles_.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = i;
    uint64_t seed = static_cast<uint64_t>(dayNumber) * 0x2545F4914F6CDD1Dull + 17;
    // At least one puzzle and never more than exist, which also keeps idx.size() - i above zero in
    // the loop.
    const size_t count = std::min(idx.size(), static_cast<size_t>(std::max(1, rules_.dailyPuzzles)));
    for (size_t i = 0; i < count; ++i) {  // partial Fisher-Yates
        // j comes from the positions not yet drawn, so no puzzle appears twice. With 5 puzzles,
        // the first draw picks among 5 and the second among the remaining 4.
        const size_t j = i + SplitMix(seed) % (idx.size() - i);
        std::swap(idx[i], idx[j]);
    }
    std::vector<const Puzzle*> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(&puzzles_[idx[i]]);
    // Easier mates first, so the series climbs through the day.
    std::stable_sort(out.begin(), out.end(),
                     [](const Puzzle* a, const Puzzle* b) { return a->mateIn < b->mateIn; });
    return out;
}

// Tells whether an item is free for everyone, which lets BagUseItem skip the ownership test. Kinds
// other than the four named here have no defaults.
bool GameCatalogue::IsDefaultItem(int productType, const std::string& imgId) const {
    const char* key = productType == PT_BOARD        ? "defaultBoards"
                      : productType == PT_AVATAR     ? "defaultAvatars"
                      : productType == PT_BORDER     ? "defaultBorders"
                      : productType == PT_BACKGROUND ? "defaultBachgrounds"
                                                     : nullptr;
    if (!key) return false;
    // The key must match the member of gameConfig letter for letter. A missing or non-array member
    // means no defaults, and the item then has to be owned.
    const auto it = gameConfig_.find(key);
    if (it == gameConfig_.end() || !it->is_array()) return false;
    for (const auto& v : *it)
        if (v.is_string() && v.get<std::string>() == imgId) return true;
    return false;
}

}  // namespace vexaquz::server
