/*
 * Runs the catalogue loader on altered copies of the seed data. SeedWithItem copies the seed into
 * a temporary directory and rewrites one item there, LoadError builds a catalogue from that
 * directory and turns a thrown exception into its text, and the table-driven test compares that
 * text with what the case expects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameCatalogue.h"

namespace {

namespace fs = std::filesystem;

// The shipped seed with one shop item's options replaced.
class SeedWithItem {
public:
    SeedWithItem(const std::string& shopid, nlohmann::json realPrices, nlohmann::json days) {
        // The process id keeps parallel runs apart. A leftover directory goes first, because
        // fs::copy with these options reports an error on a file that already exists.
        dir_ = fs::temp_directory_path() / ("vx-seed-" + std::to_string(::getpid()) + "-" + shopid);
        fs::remove_all(dir_);
        fs::copy(fs::path(VX_SOURCE_DATA_DIR) / "server", dir_, fs::copy_options::recursive);
        std::ifstream in(dir_ / "shop.json");
        nlohmann::json shop = nlohmann::json::parse(in);
        in.close();
        for (auto& item : shop["items"])
            if (item["shopid"] == shopid) {
                item["prices"] = realPrices;
                item["real_prices"] = realPrices;
                item["days"] = days;
            }
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a catalogue reads it.
        std::ofstream(dir_ / "shop.json") << shop.dump();
    }
    ~SeedWithItem() { fs::remove_all(dir_); }
    std::string Dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

std::string LoadError(const SeedWithItem& seed) {
    try {
        vexaquz::server::GameCatalogue catalogue(seed.Dir(), seed.Dir() + "/none.json");
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// A purchase picks its duration by the price charged, so two durations at one price are refused
// at start with the item named; distinct prices load.
TEST(GameCatalogueShop, RefusesOnePriceForTwoDurations) {
    struct Case {
        nlohmann::json prices, days;
        bool refused;
    };
    // The last case repeats 2500 at positions 0 and 2, so comparing neighbours alone would miss
    // it.
    const Case cases[] = {
        {{2500, 5000, 12000}, {7, 30, 0}, false},
        {{2500, 2500}, {7, 30}, true},
        {{2500, 5000, 2500}, {7, 30, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prices.dump());
        const std::string error = LoadError(SeedWithItem("201", c.prices, c.days));
        if (c.refused) {
            EXPECT_NE(error.find("item 201"), std::string::npos) << error;
            EXPECT_NE(error.find("2500"), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
    }
}

}  // namespace
