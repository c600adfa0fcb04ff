#pragma once

#include "app/ApiRouter.h"
#include "app/ServerContext.h"

namespace vexaquz::server {

// Puzzles: the daily series, puzzle detail with energy, items, free items, solved reports with
// their rewards and doubled bonus, rankings and the solved list.
class PuzzleApi {
public:
    explicit PuzzleApi(ServerContext& ctx) : ctx_(ctx) {}
    void Register(ApiRouter& router);

private:
    Reply Daily(const ApiCall& call);
    Reply Detail(const ApiCall& call);
    Reply Solved(const ApiCall& call);
    Reply Rank(const ApiCall& call, bool today);
    Reply RankOfPuzzle(const ApiCall& call);
    Reply DoneList(const ApiCall& call);
    Reply UseItem(const ApiCall& call);
    Reply Energy(const ApiCall& call);
    Reply FreeItem(const ApiCall& call);
    Reply AdsBonus(const ApiCall& call);

    std::vector<const Puzzle*> TodaySeries(int64_t now) const;
    int DailyDone(Connection& c, int64_t userId, int64_t now);
    // A regular puzzle the player has not solved yet (any puzzle when all are solved).
    std::string RandomPuzzle(Connection& c, int64_t userId, const std::string& avoid);
    int FreeLeft(Connection& c, int64_t userId, const std::string& kind, int64_t now);

    ServerContext& ctx_;
};

}  // namespace vexaquz::server
