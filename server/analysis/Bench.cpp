/*
 * Times and counts the nodes of one run over two fixed lists of FENs: the main search takes the
 * first list to the caller's depth, then the mate search takes the second. Each list is a
 * function-local static, built on first call and returned by reference.
 */
#include "analysis/Bench.h"

#include <chrono>

#include "analysis/MateSearch.h"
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

// The first and last entries also appear in BenchPositions, so RunBench searches and counts them
// twice.
const std::vector<const char*>& BenchMatePositions() {
    // Mates in 3 to 8 (one of them needs quiet moves), and the opening, where there is none.
    static const std::vector<const char*> positions = {
        "5k3/2R1a2P1/8b/9/1C4n2/9/9/4K4/9/6n2 w",
        "3k5/9/3a3R1/9/2b4R1/9/9/5c3/9/3A1KB2 w",
        "3k5/8N/2P6/8r/5R3/2B5p/2P6/5K3/7p1/9 w",
        "3a5/4ak3/8b/7N1/6b2/8R/9/3KBA3/9/3C2B2 w",
        "5a3/4a3C/N1r2k3/R5P2/7c1/9/9/4r3B/3K5/2B6 w",
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
    };
    return positions;
}

BenchResult RunBench(int depth) {
    BenchResult result;
    Search search(16);
    // Starts after the main search is built, but the time does include parsing and building the
    // mate search.
    const auto start = std::chrono::steady_clock::now();
    for (const char* fen : BenchPositions()) {
        Position pos;
        // A rejected FEN adds neither nodes nor a position, so result.positions below 14 reveals
        // one.
        if (!pos.SetFen(fen, nullptr)) continue;
        SearchLimits limits;
        limits.depth = depth;
        limits.timeCapSeconds = 0;
        result.nodes += search.Run(pos, limits).nodes;
        ++result.positions;
    }
    MateSearch mate(16);
    for (const char* fen : BenchMatePositions()) {
        Position pos;
        if (!pos.SetFen(fen, nullptr)) continue;
        MateLimits limits;
        // The node that passes the budget is counted too, so a puzzle cut short by it reports
        // 2000001.
        limits.nodeBudget = 2000000;
        result.mateNodes += mate.FindMate(pos, limits).nodes;
        ++result.positions;
    }
    // Main 5000000 and mate 1000000 give nodes 6000000, with mateNodes still 1000000.
    result.nodes += result.mateNodes;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace vexaquz::analysis
