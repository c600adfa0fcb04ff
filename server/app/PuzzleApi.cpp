/*
 * Answers the player's puzzle calls: opening and solving puzzles, rankings, solve lists, energy,
 * and used or free items. Detail records the open puzzle in the user's row; Solved accepts a
 * report for that puzzle only, clears the opening and writes a row to solves. Daily progress, the
 * rankings and AdsBonus all read those rows. Balances are changed through ctx_.players, and a
 * handler that opens a Transaction commits it just before building its reply, so an early refusal
 * returns without a commit.
 */
#include "app/PuzzleApi.h"

#include <cmath>

#include "app/Crypto.h"
#include "app/EconomyApi.h"
#include "app/PuzzleVerifier.h"

namespace vexaquz::server {

using M = ApiRouter::Method;
using A = ApiRouter::Access;
using ojson = nlohmann::ordered_json;

namespace {

// The mate length is not sent, although Solved uses it to judge and pay the report.
ojson PuzzleJson(const Puzzle& p) {
    ojson j;
    j["id"] = p.id;
    j["title"] = p.title;
    j["fen"] = p.fen;
    return j;
}

// Rounds to the nearest whole second, halves upwards: 12.5 becomes "13".
std::string Seconds(double t) {
    return std::to_string(static_cast<int64_t>(std::llround(t)));
}

// One row of a solve list: the solve joined with its player (columns: id, user, puzzle, moves,
// time, created, name, avatar, border).
ojson DoneItem(const Statement& st, const ServerClock& clock) {
    // Columns are read by position, so the queries that feed this must keep the order above.
    // RankOfPuzzle puts its best value where the time or the moves belong.
    ojson j;
    j["id"] = std::to_string(st.Int(0));
    j["userid"] = std::to_string(st.Int(1));
    j["id_data"] = st.Text(2);
    j["numberMoves"] = std::to_string(st.Int(3));
    j["time_play"] = Seconds(st.Real(4));
    j["datetime"] = clock.Format(st.Int(5));
    j["display_name"] = st.Text(6);
    j["avatar"] = st.Text(7);
    j["border"] = st.Text(8);
    j["user_vip"] = "0";
    return j;
}

}  // namespace

// The handlers capture this, so the object must live as long as the router may call them. One Rank
// method serves two names, its flag choosing today or all time.
void PuzzleApi::Register(ApiRouter& r) {
    r.Add("vexaDaily", M::GET, A::PLAYER, [this](const ApiCall& c) { return Daily(c); });
    r.Add("vexaDetail", M::GET, A::PLAYER, [this](const ApiCall& c) { return Detail(c); });
    r.Add("userGiaiThe", M::POST, A::PLAYER, [this](const ApiCall& c) { return Solved(c); });
    r.Add("vexaRankDaily", M::GET, A::PLAYER, [this](const ApiCall& c) { return Rank(c, true); });
    r.Add("vexaRank", M::GET, A::PLAYER, [this](const ApiCall& c) { return Rank(c, false); });
    r.Add("vexaRankThe", M::GET, A::PLAYER, [this](const ApiCall& c) { return RankOfPuzzle(c); });
    r.Add("vexaDone", M::GET, A::PLAYER, [this](const ApiCall& c) { return DoneList(c); });
    r.Add("vexaUseItem", M::POST, A::PLAYER, [this](const ApiCall& c) { return UseItem(c); });
    r.Add("vexaEnergie", M::POST, A::PLAYER, [this](const ApiCall& c) { return Energy(c); });
    r.Add("vexaFreeItem", M::POST, A::PLAYER, [this](const ApiCall& c) { return FreeItem(c); });
    r.Add("vexaAdsBonus", M::POST, A::PLAYER, [this](const ApiCall& c) { return AdsBonus(c); });
}

std::vector<const Puzzle*> PuzzleApi::TodaySeries(int64_t now) const {
    return ctx_.catalogue.DailySeries(ctx_.clock.DayNumber(now));
}

// Counts the unbroken run from the start of the series: with the first and third solved but not
// the second, the result is 1. Detail relies on this and uses the count as the index of the next
// puzzle.
int PuzzleApi::DailyDone(Connection& c, int64_t userId, int64_t now) {
    int done = 0;
    for (const Puzzle* p : TodaySeries(now)) {
        auto& st =
            c.Query("SELECT 1 FROM solves WHERE user_id=? AND puzzle_id=? AND daily=1 AND day=? LIMIT 1",
                    userId, p->id, ctx_.clock.DayKey(now));
        const bool solved = st.Next();
        st.Bind();
        if (!solved) break;  // the series is played in order
        ++done;
    }
    return done;
}

// Draws among puzzles the player has never solved, daily solves included, leaving out avoid. It
// runs one query per puzzle in catalogue order and stops at 64 candidates, so with many unsolved
// the draw covers only the earliest of them.
std::string PuzzleApi::RandomPuzzle(Connection& c, int64_t userId, const std::string& avoid) {
    const auto& all = ctx_.catalogue.Puzzles();
    std::vector<const Puzzle*> open;
    for (const auto& p : all) {
        if (p.id == avoid) continue;
        auto& st = c.Query("SELECT 1 FROM solves WHERE user_id=? AND puzzle_id=? LIMIT 1", userId, p.id);
        const bool solved = st.Next();
        st.Bind();
        if (!solved) open.push_back(&p);
        if (open.size() >= 64) break;  // enough to choose from
    }
    // With no unsolved candidate the draw is over the whole catalogue, which must not be empty.
    if (open.empty()) return all[crypto::RandomBelow(all.size())].id;
    return open[crypto::RandomBelow(open.size())]->id;
}

// No row for the day means nothing used yet. The result is held at zero in case the cap is below
// what was already taken: cap 3 with 5 used gives 0. Kinds other than hint and undo use the energy
// cap.
int PuzzleApi::FreeLeft(Connection& c, int64_t userId, const std::string& kind, int64_t now) {
    const auto& r = ctx_.catalogue.Rules();
    const int cap = kind == "hint"   ? r.freeHintsPerDay
                    : kind == "undo" ? r.freeUndosPerDay
                                     : r.freeEnergyPerDay;
    auto& st = c.Query("SELECT used FROM free_items WHERE user_id=? AND day=? AND kind=?", userId,
                       ctx_.clock.DayKey(now), kind);
    const int used = st.Next() ? static_cast<int>(st.Int(0)) : 0;
    st.Bind();
    return std::max(0, cap - used);
}

Reply PuzzleApi::Daily(const ApiCall& call) {
    // The size of this series is also the number of distinct puzzles a player needs in the query
    // below to count as finished.
    const auto series = TodaySeries(call.Now());
    auto c = ctx_.db.Acquire();
    ojson data = ojson::array();
    for (const Puzzle* p : series)
        data.push_back(PuzzleJson(*p));
    // Players who finished today's whole series, the fastest first.
    auto& st = c->Query(
        "SELECT u.display_name, t.total, (SELECT COUNT(*) FROM (SELECT user_id FROM solves WHERE daily=1 AND "
        "day=?1 "
        "GROUP BY user_id HAVING COUNT(DISTINCT puzzle_id)>=?2)) FROM (SELECT user_id, SUM(best) AS total, "
        "COUNT(*) AS n "
        "FROM (SELECT user_id, puzzle_id, MIN(time_play) AS best FROM solves WHERE daily=1 AND day=?1 "
        "GROUP BY user_id, puzzle_id) GROUP BY user_id HAVING n>=?2) t JOIN users u ON u.id=t.user_id "
        "ORDER BY t.total, t.user_id LIMIT 1",
        ctx_.clock.Today(), static_cast<int64_t>(series.size()));
    std::string topName, topTime;
    int finished = 0;
    // Without a finisher the query returns no row, so the name and time stay empty and the count
    // 0. Otherwise the one row carries the fastest player, whose total adds the best time for each
    // puzzle, and the number of all finishers.
    if (st.Next())
        topName = st.Text(0), topTime = Seconds(st.Real(1)), finished = static_cast<int>(st.Int(2));
    st.Bind();
    ojson j;
    j["data"] = std::move(data);
    j["user_done"] = finished;
    j["current_done"] = std::to_string(DailyDone(*c, call.UserId(), call.Now()));
    j["username_top"] = topName;
    j["time_top"] = topTime;
    j["idrandom"] = RandomPuzzle(*c, call.UserId(), "");
    j["freeHint"] = FreeLeft(*c, call.UserId(), "hint", call.Now());
    j["freeUndo"] = FreeLeft(*c, call.UserId(), "undo", call.Now());
    j["freeHeart"] = FreeLeft(*c, call.UserId(), "energie", call.Now());
    return Reply::Ok(j);
}

Reply PuzzleApi::Detail(const ApiCall& call) {
    // An absent flag counts as 0, a regular puzzle; an empty optional is refused below.
    const auto daily = call.Has("daily") ? call.Int("daily", 0, 1) : std::optional<int64_t>(0);
    std::string id = call.Text("id");
    if (!daily || id.size() > 64) return Reply::Fail("Unknown puzzle.");
    auto c = ctx_.db.Acquire();
    const Puzzle* puzzle = nullptr;
    if (*daily) {
        const auto series = TodaySeries(call.Now());
        if (id.empty()) {
            // The number solved in order is also the index of the next one: after two solves
            // series[2], the third puzzle, is opened.
            const size_t done = static_cast<size_t>(DailyDone(*c, call.UserId(), call.Now()));
            if (done >= series.size())
                return Reply::Fail("You have solved all of today's puzzles. Come back tomorrow!");
            puzzle = series[done];
        } else {
            // A named daily puzzle may be any of today's series, not just the next in order, but
            // one from outside it is refused.
            for (const Puzzle* p : series)
                if (p->id == id) puzzle = p;
            if (!puzzle) return Reply::Fail("This puzzle is not in today's series.");
        }
    } else {
        if (id.empty()) {
            // "Next" after a game: another puzzle than the one just played, when there is one.
            auto& st = c->Query("SELECT open_puzzle FROM users WHERE id=?", call.UserId());
            const std::string current = st.Next() ? st.Text(0) : std::string();
            st.Bind();
            id = RandomPuzzle(*c, call.UserId(), current);
        }
        // An id sent by the player and one drawn above both pass this lookup, so the pointer is
        // set from here on.
        puzzle = ctx_.catalogue.FindPuzzle(id);
        if (!puzzle) return Reply::Fail("Unknown puzzle.");
    }
    if (*daily) {
        // Reopening a daily puzzle that is already open changes nothing: no write needed.
        auto& st = c->Query("SELECT open_puzzle, open_daily FROM users WHERE id=?", call.UserId());
        const bool open = st.Next() && st.Text(0) == puzzle->id && st.Int(1) == 1;
        st.Bind();
        if (open) {
            ojson j;
            j["data"] = PuzzleJson(*puzzle);
            // FreshEnergy opens a transaction of its own when it has something to store, so this
            // path must finish before the one below begins.
            j["current_item"] = std::to_string(ctx_.players.FreshEnergy(*c, call.UserId(), call.Now()).count);
            return Reply::Ok(j);
        }
    }
    // Taking the energy and recording the opening belong together: a player must not pay without
    // getting the puzzle, or the other way round.
    Transaction tx(*c);
    // Only regular puzzles cost energy; the daily series is free.
    if (!*daily && !ctx_.players.SpendEnergy(*c, call.UserId(), call.Now()))
        return Reply::Fail("You have no energy left. Wait for it to come back or get more in the shop.");
    // There is one slot per player, so this replaces an earlier opening. The replaced puzzle can
    // no longer be reported, and the energy paid for it is not given back.
    c->Query("UPDATE users SET open_puzzle=?, open_daily=? WHERE id=?", puzzle->id, *daily, call.UserId())
        .Run();
    // RegenEnergy and not FreshEnergy, since a transaction is already open. It also settles due
    // points for a daily puzzle, which skipped SpendEnergy.
    const int64_t energy = ctx_.players.RegenEnergy(*c, call.UserId(), call.Now()).count;
    tx.Commit();
    ojson j;
    j["data"] = PuzzleJson(*puzzle);
    j["current_item"] = std::to_string(energy);
    return Reply::Ok(j);
}

Reply PuzzleApi::Solved(const ApiCall& call) {
    const std::string id = call.Text("id"), fen = call.Text("fen");
    const auto moves = call.Int("numberMoves", 1, 100000);
    // Play time is in seconds and may reach seven days.
    const auto time = call.Real("time_play", 0, 7 * 86400);
    const auto daily = call.Has("daily") ? call.Int("daily", 0, 1) : std::optional<int64_t>(0);
    if (!moves || !time || !daily) return Reply::Fail("The solve report is incomplete.");
    const Puzzle* puzzle = ctx_.catalogue.FindPuzzle(id);
    if (!puzzle) return Reply::Fail("Unknown puzzle.");
    // The check returns the reason for refusal as text; an empty text accepts the final position.
    if (const std::string why = CheckSolvedPosition(puzzle->fen, fen); !why.empty()) return Reply::Fail(why);
    // A report that beats the proven mate or gives less than a second to a move is made up; the
    // rankings order by this time, so it must hold before it is stored.
    if (*moves < puzzle->mateIn) return Reply::Fail("The reported solve is shorter than this puzzle's mate.");
    // Twelve moves need at least 12 seconds: 11.5 is refused, 12 passes.
    if (*time < static_cast<double>(*moves))
        return Reply::Fail("The reported play time is too short for its moves.");
    const std::string today = ctx_.clock.Today();
    const auto& r = ctx_.catalogue.Rules();
    auto c = ctx_.db.Acquire();
    // Closing the opening, storing the solve and paying for it form one change, so a failure on
    // the way cannot use up the opening without the reward.
    Transaction tx(*c);
    // A report must follow the opening of that same puzzle; it closes it, so one opening pays once.
    c->Query("UPDATE users SET open_puzzle='' WHERE id=? AND open_puzzle=? AND open_daily=?", call.UserId(),
             id, *daily)
        .Run();
    // No row changes when another puzzle is open, when it was opened with the other daily flag, or
    // when this opening was already reported.
    if (c->Changes() != 1) return Reply::Fail("Open the puzzle before reporting it solved.");
    // A daily solve is a repeat only within the same day, a regular one for all time. The two are
    // kept apart, so a daily solve does not make the first regular solve of that puzzle a repeat.
    auto& st =
        *daily
            ? c->Query("SELECT 1 FROM solves WHERE user_id=? AND puzzle_id=? AND daily=1 AND day=? LIMIT 1",
                       call.UserId(), id, today)
            : c->Query("SELECT 1 FROM solves WHERE user_id=? AND puzzle_id=? AND daily=0 LIMIT 1",
                       call.UserId(), id);
    const bool repeat = st.Next();
    st.Bind();
    // These are the values for a repeat: no gold, and the smaller fixed experience award set in
    // the rules.
    int64_t gold = 0, exp = r.repeatSolveExp;
    if (!repeat) {
        // With a base of 10, 5 per mate move and a daily bonus of 20, a daily mate in 3 pays 10 +
        // 15 + 20 = 45 gold.
        gold = r.solveGoldBase + r.solveGoldPerMate * puzzle->mateIn + (*daily ? r.dailyBonusGold : 0);
        exp = r.solveExpBase + r.solveExpPerMate * puzzle->mateIn;
    }
    // Written as reward text, a bare number meaning gold, so that AdsBonus can pass it to
    // ApplyReward later. An empty text marks a solve with nothing to double.
    const std::string rewards = gold > 0 ? std::to_string(gold) : "";
    // Repeats are stored as well, so a faster or shorter later solve can still improve the
    // player's place in the rankings.
    c->Query(
         "INSERT INTO solves(user_id, puzzle_id, moves, time_play, daily, day, rewards, created_at) "
         "VALUES(?,?,?,?,?,?,?,?)",
         call.UserId(), id, *moves, *time, *daily, today, rewards, call.Now())
        .Run();
    if (gold > 0) ctx_.players.AddGold(*c, call.UserId(), gold);
    ctx_.players.AddExp(*c, call.UserId(), exp);
    // Read after the credits, so the reply shows the new totals.
    const int64_t money = ctx_.players.Gold(*c, call.UserId()), total = ctx_.players.Exp(*c, call.UserId());
    // Drawn after the insert, so the puzzle just solved already counts as solved.
    const std::string next = RandomPuzzle(*c, call.UserId(), id);
    tx.Commit();
    ojson j;
    j["id"] = next;
    j["list_item"] = rewards;
    j["exp"] = total;
    j["money"] = std::to_string(money);
    j["moneyAdd"] = std::to_string(gold);
    return Reply::Ok(j);
}

// Pays a solve's reward a second time. Only the player's latest solve of the puzzle is considered,
// so once a repeat has been stored, whose reward is empty, the earlier paid solve is no longer
// offered.
Reply PuzzleApi::AdsBonus(const ApiCall& call) {
    const std::string id = call.Text("id");
    if (!ctx_.catalogue.FindPuzzle(id)) return Reply::Fail("Unknown puzzle.");
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    auto& st = c->Query(
        "SELECT id, rewards, bonus_claimed FROM solves WHERE user_id=? AND puzzle_id=? ORDER BY id DESC "
        "LIMIT 1",
        call.UserId(), id);
    const bool found = st.Next();
    const int64_t solve = found ? st.Int(0) : 0;
    const std::string rewards = found ? st.Text(1) : "";
    const bool claimed = found && st.Int(2) != 0;
    st.Bind();
    if (!found || rewards.empty()) return Reply::Fail("This solve brought no reward to double.");
    if (claimed) return Reply::Fail("The bonus of this solve has already been claimed.");
    // The claim mark and the payment share one transaction, so a solve cannot be paid without
    // being marked.
    c->Query("UPDATE solves SET bonus_claimed=1 WHERE id=?", solve).Run();
    // The multiplier is 1 because Solved already paid the first half: 45 gold then and 45 now make
    // the double.
    const auto g = ctx_.players.ApplyReward(*c, call.UserId(), rewards, 1, call.Now());
    const int64_t money = ctx_.players.Gold(*c, call.UserId());
    tx.Commit();
    return Reply::Ok(EconomyApi::Payment(money, g.gold, g.text));
}

// Builds the top 50 and, separately, the caller's own place, which may lie far below the list.
// Players are ordered by puzzles solved, then by the lower total time, then by user id.
Reply PuzzleApi::Rank(const ApiCall& call, bool today) {
    auto c = ctx_.db.Acquire();
    const std::string day = today ? ctx_.clock.Today() : std::string();
    // ?1 is the day, or '' for all time; each player counts each puzzle once at its best time.
    auto& st = c->Query(
        "SELECT t.user_id, t.n, t.total, u.display_name, u.avatar, u.border, u.gold FROM "
        "(SELECT user_id, COUNT(*) AS n, SUM(best) AS total FROM (SELECT user_id, puzzle_id, MIN(time_play) "
        "AS best "
        "FROM solves WHERE ?1='' OR day=?1 GROUP BY user_id, puzzle_id) GROUP BY user_id) t "
        "JOIN users u ON u.id=t.user_id ORDER BY t.n DESC, t.total ASC, t.user_id ASC LIMIT 50",
        day);
    ojson list = ojson::array();
    while (st.Next()) {
        ojson j;
        j["userid"] = std::to_string(st.Int(0));
        j["the"] = std::to_string(st.Int(1));
        j["totat_time"] = Seconds(st.Real(2));
        j["display_name"] = st.Text(3);
        j["avatar"] = st.Text(4);
        j["border"] = st.Text(5);
        j["elo"] = "0";
        j["elo_up"] = "0";
        j["gold_money"] = std::to_string(st.Int(6));
        j["user_vip"] = "0";
        list.push_back(std::move(j));
    }
    auto& me = c->Query(
        "SELECT COUNT(*), COALESCE(SUM(best), 0) FROM (SELECT puzzle_id, MIN(time_play) AS best FROM solves "
        "WHERE user_id=?2 AND (?1='' OR day=?1) GROUP BY puzzle_id)",
        day, call.UserId());
    // An aggregate without GROUP BY gives exactly one row, so the result of Next needs no test;
    // COALESCE turns the sum over no solves into 0.
    me.Next();
    const int64_t mine = me.Int(0);
    const double myTime = me.Real(1);
    me.Bind();
    int64_t position = 0;
    // A player without solves in the period keeps position 0, which means unranked.
    if (mine > 0) {
        // Counts the players ahead, by the same three rules that order the list; three players
        // ahead give position 4. A change to one ordering must be made in both queries.
        auto& better = c->Query(
            "SELECT COUNT(*) FROM (SELECT user_id, COUNT(*) AS n, SUM(best) AS total FROM (SELECT user_id, "
            "puzzle_id, "
            "MIN(time_play) AS best FROM solves WHERE ?1='' OR day=?1 GROUP BY user_id, puzzle_id) GROUP BY "
            "user_id) "
            "WHERE n>?2 OR (n=?2 AND total<?3) OR (n=?2 AND total=?3 AND user_id<?4)",
            day, mine, myTime, call.UserId());
        better.Next();
        position = better.Int(0) + 1;
        better.Bind();
    }
    ojson j;
    j["list_rank"] = std::move(list);
    j["user_rank"] = {{"sothe", mine}, {"total_time", std::llround(myTime)}, {"stt", position}};
    return Reply::Ok(j);
}

// Gives two lists of ten for one puzzle, each with one solve per player. Someone with solves of 10
// moves in 60 seconds and 14 moves in 30 seconds appears with the second in the time list and the
// first in the moves list.
Reply PuzzleApi::RankOfPuzzle(const ApiCall& call) {
    const std::string id = call.Text("id");
    if (!ctx_.catalogue.FindPuzzle(id)) return Reply::Fail("Unknown puzzle.");
    auto c = ctx_.db.Acquire();
    ojson byTime = ojson::array(), byMoves = ojson::array();
    // SQLite takes the bare columns of a MIN() group from the row holding the minimum.
    auto& t = c->Query(
        "SELECT s.id, s.user_id, s.puzzle_id, s.moves, s.best, s.created_at, u.display_name, u.avatar, "
        "u.border FROM "
        "(SELECT id, user_id, puzzle_id, moves, MIN(time_play) AS best, created_at FROM solves WHERE "
        "puzzle_id=? "
        "GROUP BY user_id) s JOIN users u ON u.id=s.user_id ORDER BY s.best, s.id LIMIT 10",
        id);
    while (t.Next())
        byTime.push_back(DoneItem(t, ctx_.clock));
    // The best value is in the moves column here, and the time beside it belongs to that same
    // solve, not to the player's fastest one. Equal move counts are ordered by that time.
    auto& m = c->Query(
        "SELECT s.id, s.user_id, s.puzzle_id, s.best, s.time_play, s.created_at, u.display_name, u.avatar, "
        "u.border FROM "
        "(SELECT id, user_id, puzzle_id, MIN(moves) AS best, time_play, created_at FROM solves WHERE "
        "puzzle_id=? "
        "GROUP BY user_id) s JOIN users u ON u.id=s.user_id ORDER BY s.best, s.time_play, s.id LIMIT 10",
        id);
    while (m.Next())
        byMoves.push_back(DoneItem(m, ctx_.clock));
    auto& me = c->Query("SELECT MIN(time_play), MIN(moves) FROM solves WHERE puzzle_id=? AND user_id=?", id,
                        call.UserId());
    me.Next();
    // MIN over no rows is NULL, so a player who has not solved the puzzle gets 0 for both.
    const int64_t myTime = me.IsNull(0) ? 0 : std::llround(me.Real(0)),
                  myMoves = me.IsNull(1) ? 0 : me.Int(1);
    me.Bind();
    ojson j;
    j["top_time"] = std::move(byTime);
    j["top_movers"] = std::move(byMoves);
    // A solve under half a second still counts as a time.
    j["user_time"] = myMoves > 0 ? std::max<int64_t>(1, myTime) : 0;
    j["user_movers"] = myMoves;
    return Reply::Ok(j);
}

Reply PuzzleApi::DoneList(const ApiCall& call) {
    // Pages count from 0. A missing parameter takes its default, page 0 or 20 rows, while one that
    // fails its range is refused.
    const auto page = call.Has("page") ? call.Int("page", 0, 1000000) : std::optional<int64_t>(0);
    const auto rows = call.Has("row_number") ? call.Int("row_number", 1, 100) : std::optional<int64_t>(20);
    if (!page || !rows) return Reply::Fail("Unknown page.");
    auto c = ctx_.db.Acquire();
    auto& count = c->Query("SELECT COUNT(*) FROM solves WHERE user_id=?", call.UserId());
    count.Next();
    const int64_t total = count.Int(0);
    count.Bind();
    ojson list = ojson::array();
    // Newest first, repeats included. Page 2 with 20 rows skips 40 solves.
    auto& st = c->Query(
        "SELECT s.id, s.user_id, s.puzzle_id, s.moves, s.time_play, s.created_at, u.display_name, u.avatar, "
        "u.border "
        "FROM solves s JOIN users u ON u.id=s.user_id WHERE s.user_id=? ORDER BY s.id DESC LIMIT ? OFFSET ?",
        call.UserId(), *rows, *page * *rows);
    while (st.Next())
        list.push_back(DoneItem(st, ctx_.clock));
    ojson j;
    j["data"] = std::move(list);
    // Rounds up: 41 solves at 20 a page give (41 + 19) / 20 = 3 pages, and no solves give 0.
    j["total_page"] = static_cast<int>((total + *rows - 1) / *rows);
    return Reply::Ok(j);
}

// Takes one hint or undo from the bag and returns how many are left. Energy is refused here,
// because Detail spends it when a puzzle is opened.
Reply PuzzleApi::UseItem(const ApiCall& call) {
    const ShopItem* item = ctx_.catalogue.FindShop(call.Text("shopid"));
    if (!item || item->productType != PT_PUZZLE || (item->imgId != "hint" && item->imgId != "undo"))
        return Reply::Fail("This item cannot be used here.");
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    if (!ctx_.players.TakeCount(*c, call.UserId(), item->imgId, 1))
        return Reply::Fail(item->imgId == "hint" ? "You have no hints left." : "You have no undos left.");
    // Read inside the same transaction, so the number matches the take just made.
    const int64_t left = ctx_.players.Count(*c, call.UserId(), item->imgId);
    tx.Commit();
    ojson j;
    j["current_item"] = std::to_string(left);
    return Reply::Ok(j);
}

Reply PuzzleApi::Energy(const ApiCall& call) {
    auto c = ctx_.db.Acquire();
    // No transaction is open here, as FreshEnergy needs, and most often nothing has to be written.
    const auto e = ctx_.players.FreshEnergy(*c, call.UserId(), call.Now());
    ojson j;
    j["number_add"] = 0;
    j["puzzle_energie"] = e.count;
    j["time_config"] = ctx_.catalogue.Rules().energySeconds;
    j["time_server"] = ctx_.clock.Format(call.Now());
    // With a full tank this equals the server time sent beside it.
    j["next_time"] = ctx_.clock.Format(e.nextAt);
    return Reply::Ok(j);
}

Reply PuzzleApi::FreeItem(const ApiCall& call) {
    const ShopItem* item = ctx_.catalogue.FindShop(call.Text("shopid"));
    if (!item || item->productType != PT_PUZZLE) return Reply::Fail("This item is not given for free.");
    const auto& r = ctx_.catalogue.Rules();
    const std::string& kind = item->imgId;
    // Must choose the same cap as FreeLeft, or Daily would show a number of free items that this
    // call does not honour.
    const int cap = kind == "hint"   ? r.freeHintsPerDay
                    : kind == "undo" ? r.freeUndosPerDay
                                     : r.freeEnergyPerDay;
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    // The first take of the day inserts a row with used 1, and later ones raise it only while it
    // is below the cap. With a cap of 3 the fourth call changes no row. Test and increment are one
    // statement, so parallel calls cannot pass the cap.
    c->Query(
         "INSERT INTO free_items(user_id, day, kind, used) VALUES(?1,?2,?3,1) "
         "ON CONFLICT(user_id, day, kind) DO UPDATE SET used=used+1 WHERE used<?4",
         call.UserId(), ctx_.clock.Today(), kind, static_cast<int64_t>(cap))
        .Run();
    // The cap is tested as well because the first insert does not look at it: with a cap of 0 it
    // would still change one row.
    if (c->Changes() != 1 || cap <= 0) return Reply::Fail("No more free items of this kind today.");
    // Due points must be stored before the gift. With max 5, 4 stored and 1 due, settling first
    // gives 5 and the gift makes 6; adding the gift first would show a full tank, and PeekEnergy
    // would then drop the due point.
    if (kind == "energie") ctx_.players.RegenEnergy(*c, call.UserId(), call.Now());
    ctx_.players.AddItem(*c, call.UserId(), *item, 1, call.Now());
    tx.Commit();
    return Reply::OkText("");
}

}  // namespace vexaquz::server
