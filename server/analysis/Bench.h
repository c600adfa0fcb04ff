#pragma once

// The fixed workload of `vexaquz-cli bench`: a set of positions searched to a fixed depth
// without a time cap, and mate puzzles solved by the mate search with a fixed node budget.
// The total node count is the signature of both searches: any change to move generation,
// ordering or pruning changes it, so every such change quotes it.

#include <cstdint>
#include <vector>

namespace vexaquz::analysis {

struct BenchResult {
    std::uint64_t nodes = 0;      // both searches
    std::uint64_t mateNodes = 0;  // of which the mate search
    double seconds = 0;
    int positions = 0;
};

const std::vector<const char*>& BenchPositions();
const std::vector<const char*>& BenchMatePositions();
BenchResult RunBench(int depth);

}  // namespace vexaquz::analysis
