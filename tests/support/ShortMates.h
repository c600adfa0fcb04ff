#pragma once

// The first mates in 1 and in 2 of the shipped catalogue: puzzles a test solves in a few engine
// queries, for a server catalogue of its own.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace vxtest {

inline nlohmann::json ShortMates(int ones, int twos) {
    std::ifstream in((std::filesystem::path(VX_SOURCE_DATA_DIR) / "puzzles/puzzles.json").string());
    const auto all = nlohmann::json::parse(in);
    nlohmann::json picked = nlohmann::json::array();
    int n1 = 0, n2 = 0;
    for (const auto& p : all) {
        const int mate = p.value("mate_in", 0);
        if ((mate == 1 && n1 < ones) || (mate == 2 && n2 < twos)) {
            picked.push_back(p);
            (mate == 1 ? n1 : n2)++;
        }
    }
    return picked;
}

}  // namespace vxtest
