#include "analysis/Bench.h"

#include <chrono>

#include "analysis/Search.h"

namespace vexaquz::analysis {

const std::vector<const char*>& BenchPositions() {
    static const std::vector<const char*> positions = {
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
        "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w",
        "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/9/P1P1P1P1P/1CN3NC1/9/R1BAKAB1R w",
        "2bakab2/9/4c4/p3p3p/2p3p2/9/P1P1P1P1P/4C4/9/2BAKAB2 b",
        "3k5/9/4b4/9/9/9/9/4B4/4A4/3AK4 w",
        "4kn3/1N3N3/5a3/2P2R3/2b6/4c4/9/9/5K3/2rA5 w",
        "3a2b2/3k5/2R2a1N1/9/3P5/6B2/6N1r/3A5/5K3/4rA3 w",
        "5k3/2R1a2P1/8b/9/1C4n2/9/9/4K4/9/6n2 w",
    };
    return positions;
}

BenchResult RunBench(int depth) {
    BenchResult result;
    Search search(16);
    const auto start = std::chrono::steady_clock::now();
    for (const char* fen : BenchPositions()) {
        Position pos;
        if (!pos.SetFen(fen, nullptr)) continue;
        SearchLimits limits;
        limits.depth = depth;
        limits.timeCapSeconds = 0;
        result.nodes += search.Run(pos, limits).nodes;
        ++result.positions;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace vexaquz::analysis
