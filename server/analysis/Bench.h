#pragma once

// The fixed workload of `vexaquz-cli bench`: a set of positions searched to a fixed depth
// without a time cap. The total node count is the signature of the search: any change to
// move generation, ordering or pruning changes it, so every such change quotes it.

#include <cstdint>
#include <vector>

namespace vexaquz::analysis {

struct BenchResult {
    std::uint64_t nodes = 0;
    double seconds = 0;
    int positions = 0;
};

const std::vector<const char*>& BenchPositions();
BenchResult RunBench(int depth);

}  // namespace vexaquz::analysis
