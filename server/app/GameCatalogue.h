#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexaquz::server {

// Product types of the shop (the game's ProductType numbers).
enum ProductType : int {
    PT_GOLD = 1,
    PT_BOARD = 2,
    PT_AVATAR = 3,
    PT_BORDER = 4,
    PT_BACKGROUND = 5,
    PT_CARD = 7,
    PT_PUZZLE = 8,
    PT_PACKAGE = 9
};
const char* ProductTypeName(int type);  // "BOARD", ...; "" for unknown

struct ShopItem {
    std::string shopid, producName, name, imgId, note, isHot;
    int productType = 0;
    std::vector<int64_t> prices, realPrices;  // one per duration option
    std::vector<int> days;                    // duration per option; 0 = permanent
    nlohmann::ordered_json ToJson() const;
};

struct Puzzle {
    std::string id, fen, title, source;
    int mateIn = 0;
};

struct HouseAd {
    std::string id, imgFile, link, title, content;
    std::string artText;  // ASCII headline drawn on the picture we make when the file is missing
    int type = 0;         // 2 interstitial, 3 rewarded
    int timeClose = 0;
};

struct LevelGift {
    int level = 0;
    std::string rewards;
};

// Numbers of the game's economy; defaults are overridden by the seed's "rules".
struct GameRules {
    int64_t startGold = 2000;
    int startEnergy = 5, startHints = 3, startUndos = 3;
    int64_t freeGold = 500;
    int freeGoldInterval = 4 * 3600;
    int freeEnergy = 2;
    int freeEnergyInterval = 4 * 3600;
    int freeHintsPerDay = 3, freeUndosPerDay = 3, freeEnergyPerDay = 3;
    int dailyPuzzles = 5;
    int64_t solveGoldBase = 50, solveGoldPerMate = 25, dailyBonusGold = 100;
    int64_t solveExpBase = 10, solveExpPerMate = 10, repeatSolveExp = 2;
    std::vector<int> levelSteps;  // experience each level spans; running sums are the thresholds
    std::string dailyRewards;     // one reward entry per day of the cycle
    std::string firstPurchaseGift;
    std::vector<LevelGift> levelGifts;
    std::string welcomeName, welcomeContent, welcomeReward;
    int mailPageSize = 20;
    int maxEnergy = 5;         // mirrored from the game configuration's maxHeart
    int energySeconds = 1800;  // timeAddHeart
};

// The read-only data of the game loaded from the seed folder and the puzzle catalogue at start:
// shop catalogue, events, rules, house ads, puzzles. Shared by all request threads unchanged.
class GameCatalogue {
public:
    // Throws std::runtime_error with the file and the fault when the seed is unusable.
    GameCatalogue(const std::string& seedDir, const std::string& puzzleFile);

    const std::vector<ShopItem>& Shop() const { return shop_; }
    const ShopItem* FindShop(const std::string& shopid) const;
    const ShopItem* FindPuzzleItem(const std::string& kind) const;  // "energie", "hint", "undo"
    const std::vector<Puzzle>& Puzzles() const { return puzzles_; }
    const Puzzle* FindPuzzle(const std::string& id) const;
    const nlohmann::ordered_json& Events() const { return events_; }
    const nlohmann::ordered_json& GameConfig() const { return gameConfig_; }
    const std::vector<HouseAd>& Ads() const { return ads_; }
    const GameRules& Rules() const { return rules_; }
    std::string PuzzleSource() const { return puzzleSource_; }

    // Level of an experience total by the level table (1-based), as the game computes it.
    int LevelOf(int64_t exp) const;
    // The day's series: a fixed draw from the catalogue per day number.
    std::vector<const Puzzle*> DailySeries(int64_t dayNumber) const;
    bool IsDefaultItem(int productType, const std::string& imgId) const;

private:
    void LoadShop(const std::string& path);
    void LoadRules(const std::string& path);
    void LoadPuzzles(const std::string& path, const std::string& fallback);
    void LoadAds(const std::string& path);

    std::vector<ShopItem> shop_;
    std::unordered_map<std::string, size_t> shopIndex_;
    std::vector<Puzzle> puzzles_;
    std::unordered_map<std::string, size_t> puzzleIndex_;
    nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json gameConfig_ = nlohmann::ordered_json::object();
    std::vector<HouseAd> ads_;
    GameRules rules_;
    std::vector<int64_t> thresholds_;
    std::string puzzleSource_;
};

}  // namespace vexaquz::server
