/*
 * Checks the puzzle records and the small rules computed from them, using literal input alone.
 * Most tests send JSON text through vx::ParseRecord, read fields or getters of the resulting
 * record, or pin the exact text vx::WriteRecord gives back. Others fill a record by hand and
 * compare a getter against a table of cases, mostly edge values such as bad text, empty lists and
 * overflow. The last two drive PuzzleDailyState, which holds an optional daily record that must be
 * set before spending free items or reporting a solve has an effect. The tests share no state, so
 * their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <limits>

#include "puzzle/DPuzzleDaily.h"
#include "puzzle/DPuzzleDoneList.h"
#include "puzzle/DPuzzleEnergie.h"
#include "puzzle/DPuzzleItem.h"
#include "puzzle/DPuzzleRank.h"
#include "puzzle/PuzzleDailyState.h"

namespace vexaquz {
namespace {

// Fills in just the ids and the progress text, which are what the progress rules depend on. The
// puzzles share one bare two-king position, and the free counts and idrandom keep their defaults
// until a test sets them.
DPuzzleDaily DailyOf(std::vector<std::string> ids, std::string currentDone) {
    DPuzzleDaily daily;
    for (auto& id : ids)
        daily.data.push_back({id, "", "4k4/9/9/9/9/9/9/9/9/4K4 w"});
    daily.current_done = std::move(currentDone);
    return daily;
}

TEST(PuzzleRecordsTest, DailyAnswerMapsEveryKeyAndWritesInDeclarationOrder) {
    // The second puzzle lacks title and fen, and "unknown" matches no field: the parse must accept
    // both, leaving missing fields at their defaults.
    const char* body = R"({"data":[{"id":"p1","title":"T","fen":"4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1"},
        {"id":"p2"}],"user_done":17,"current_done":"1","username_top":"Lê","time_top":"95",
        "idrandom":"p9","freeHint":2,"freeUndo":1,"freeHeart":3,"unknown":true})";
    auto daily = vx::ParseRecord<DPuzzleDaily>(body);
    ASSERT_TRUE(daily) << daily.error;
    ASSERT_EQ(daily->data.size(), 2u);
    EXPECT_EQ(daily->data[0].fen, "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1");
    EXPECT_EQ(daily->data[1].title, "");
    EXPECT_EQ(daily->user_done, 17);
    EXPECT_EQ(daily->username_top, "Lê");
    EXPECT_EQ(daily->freeHeart, 3);
    // current_done is text holding a zero-based index into data, so "1" selects the second puzzle,
    // p2.
    EXPECT_EQ(daily->GetCurrentId(), "p2");
    EXPECT_EQ(vx::WriteRecord(DPuzzleDaily{}),
              R"({"data":[],"user_done":0,"current_done":"","username_top":"","time_top":"","idrandom":"",)"
              R"("freeHint":0,"freeUndo":0,"freeHeart":0})");
    // Compares the texts of two writes, which shows that values, the non-ASCII name included,
    // survive a round trip. A key missing from both writes would go unnoticed here; the default
    // record above catches that.
    auto again = vx::ParseRecord<DPuzzleDaily>(vx::WriteRecord(*daily));
    ASSERT_TRUE(again);
    EXPECT_EQ(vx::WriteRecord(*again), vx::WriteRecord(*daily));
}

// The backend's keys, letter for letter (totat_time and sothe included), in declaration order.
TEST(PuzzleRecordsTest, EveryRecordWritesTheBackendsKeys) {
    // Default records expose each field's JSON type as well as its key: "" for text, 0 for a
    // number, [] for a list. Renaming, retyping or reordering a field therefore fails the
    // comparison.
    const std::pair<std::string, std::string> written[] = {
        {vx::WriteRecord(DPuzzleItem{}), R"({"id":"","title":"","fen":""})"},
        {vx::WriteRecord(DPuzzleDetail{}), R"({"data":{"id":"","title":"","fen":""},"current_item":""})"},
        {vx::WriteRecord(DPuzzleEnergie{}),
         R"({"number_add":0,"puzzle_energie":0,"time_config":0,"time_server":"","next_time":""})"},
        {vx::WriteRecord(DPuzzleUseItem{}), R"({"current_item":""})"},
        {vx::WriteRecord(DPuzzleDone{}), R"({"id":"","list_item":"","exp":0,"money":"","moneyAdd":""})"},
        {vx::WriteRecord(DPuzzleRank{}),
         R"({"list_rank":[],"user_rank":{"sothe":0,"total_time":0,"stt":0}})"},
        {vx::WriteRecord(DPuzzleRankItem{}),
         R"({"userid":"","the":"","totat_time":"","display_name":"","avatar":"","border":"","elo":"",)"
         R"("elo_up":"","gold_money":"","user_vip":""})"},
        {vx::WriteRecord(DPuzzleDoneList{}), R"({"data":[],"total_page":0})"},
        {vx::WriteRecord(DPuzzleDoneItem{}),
         R"({"id":"","userid":"","id_data":"","numberMoves":"","time_play":"","datetime":"",)"
         R"("display_name":"","avatar":"","border":"","user_vip":""})"},
        {vx::WriteRecord(DPuzzleRankThe{}),
         R"({"top_time":[],"top_movers":[],"user_time":0,"user_movers":0})"},
    };
    for (const auto& [actual, expected] : written)
        EXPECT_EQ(actual, expected);
}

// One field of the wrong type fails the whole record; text and numbers are not converted into each
// other in either direction. A null is treated like a missing key, so the other fields are still
// read.
TEST(PuzzleRecordsTest, WrongTypesFailTheParseAndNullKeepsDefaults) {
    EXPECT_FALSE(vx::ParseRecord<DPuzzleDaily>(R"({"current_done":3})"));  // integer text, not a number
    EXPECT_FALSE(vx::ParseRecord<DPuzzleDaily>(R"({"freeHint":"2"})"));
    EXPECT_FALSE(vx::ParseRecord<DPuzzleDetail>(R"({"data":"p1"})"));
    EXPECT_FALSE(vx::ParseRecord<DPuzzleRank>(R"([])"));
    auto energie = vx::ParseRecord<DPuzzleEnergie>(R"({"puzzle_energie":null,"time_config":600})");
    ASSERT_TRUE(energie);
    EXPECT_EQ(energie->puzzle_energie, 0);
    EXPECT_EQ(energie->time_config, 600);
}

TEST(PuzzleRecordsTest, RankingAndSolveRecords) {
    auto rank = vx::ParseRecord<DPuzzleRank>(
        R"({"list_rank":[{"userid":"7","the":"12","totat_time":"340","user_vip":"1","index":5},
            {"userid":"8","user_vip":"2"}],"user_rank":{"sothe":3,"total_time":99,"stt":0}})");
    ASSERT_TRUE(rank) << rank.error;
    ASSERT_EQ(rank->list_rank.size(), 2u);
    EXPECT_EQ(rank->list_rank[0].index, 0);  // never read from JSON
    EXPECT_TRUE(rank->list_rank[0].IsVip());
    EXPECT_FALSE(rank->list_rank[1].IsVip());
    // An stt of 0 alone means no position, even though sothe and total_time are filled.
    EXPECT_FALSE(rank->user_rank.HasPosition());
    // index is not written either, so it is lost when a record goes through JSON.
    EXPECT_EQ(vx::WriteRecord(DPuzzleRankItem{}).find("index"), std::string::npos);

    auto the = vx::ParseRecord<DPuzzleRankThe>(
        R"({"top_time":[{"id":"1","id_data":"p3","time_play":"41"}],"top_movers":[{"id":"2"}],"user_time":41})");
    ASSERT_TRUE(the) << the.error;
    // An id alone does not make an entry count as present: the second list's entry has one and is
    // still none.
    EXPECT_FALSE(the->top_time[0].IsNone());
    EXPECT_TRUE(the->top_movers[0].IsNone());
    EXPECT_EQ(the->user_time, 41);
    EXPECT_EQ(the->user_movers, 0);

    auto page =
        vx::ParseRecord<DPuzzleDoneList>(R"({"data":[{"id_data":"p1","user_vip":"1"}],"total_page":4})");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->data[0].IsVip());
    EXPECT_EQ(page->total_page, 4);
}

// The same text goes through three getters that differ in how they fail. "-3" is no count, so
// energy is empty and used items are 0, yet it is a valid amount of money.
TEST(PuzzleRecordsTest, IntegerTextFieldsFallBackAsEachAnswerRequires) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> energy;  // "vexaDetail": unchanged when not a count
        std::int32_t used;                   // "vexaUseItem": 0 when not a count
        std::optional<std::int32_t> money;   // "userGiaiThe": not applied when not an integer
    };
    // The whole text must be an integer: "12abc" does not yield 12. "99999999999" exceeds the
    // 32-bit maximum of 2147483647 and is rejected, not clamped.
    const Case cases[] = {
        {"5", 5, 5, 5},
        {"0", 0, 0, 0},
        {"-3", std::nullopt, 0, -3},
        {"", std::nullopt, 0, std::nullopt},
        {"12abc", std::nullopt, 0, std::nullopt},
        {"1.5", std::nullopt, 0, std::nullopt},
        {"99999999999", std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        DPuzzleDetail detail;
        detail.current_item = c.text;
        EXPECT_EQ(detail.GetEnergy(), c.energy) << c.text;
        EXPECT_EQ(DPuzzleUseItem{c.text}.GetCount(), c.used) << c.text;
        DPuzzleDone done;
        done.money = c.text;
        EXPECT_EQ(done.GetMoney(), c.money) << c.text;
    }
}

// Text that is no integer counts as 0 and selects the first puzzle, whereas "-1" parses and falls
// outside the list, giving an empty id. With three puzzles, "3" means all are done, so there is no
// current one.
TEST(PuzzleRecordsTest, CurrentIdFollowsTheProgressCount) {
    struct Case {
        std::vector<std::string> ids;
        std::string currentDone;
        std::string expected;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, "0", "a"}, {{"a", "b", "c"}, "2", "c"},
        {{"a", "b", "c"}, "3", ""},  {{"a", "b", "c"}, "7", ""},
        {{"a", "b", "c"}, "x", "a"}, {{"a", "b", "c"}, "", "a"},
        {{"a", "b", "c"}, "-1", ""}, {{}, "0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyOf(c.ids, c.currentDone).GetCurrentId(), c.expected) << c.currentDone;
}

TEST(PuzzleRecordsTest, HasNextIsFalseOnlyForTheLastPuzzle) {
    const DPuzzleDaily daily = DailyOf({"a", "b", "c"}, "0");
    EXPECT_TRUE(daily.HasNext("a"));
    EXPECT_TRUE(daily.HasNext("b"));
    EXPECT_FALSE(daily.HasNext("c"));
    EXPECT_TRUE(daily.HasNext("zz"));  // not in the list: position -1
    // In an empty list the last index is -1 as well, the same as the position of an unknown id, so
    // nothing follows it.
    EXPECT_FALSE(DailyOf({}, "0").HasNext("zz"));
    EXPECT_FALSE(DailyOf({"only"}, "0").HasNext("only"));
}

// Unreadable progress counts as 0, so one solve turns "garbage" into "1". Going past the last
// puzzle is allowed: with two puzzles, "2" leaves no current id.
TEST(PuzzleRecordsTest, AddDoneDailyCountsFromTheParsedValue) {
    DPuzzleDaily daily = DailyOf({"a", "b"}, "1");
    daily.AddDoneDaily();
    EXPECT_EQ(daily.current_done, "2");
    EXPECT_EQ(daily.GetCurrentId(), "");
    daily.current_done = "garbage";
    daily.AddDoneDaily();
    EXPECT_EQ(daily.current_done, "1");
    // At the 32-bit maximum the count stays put, since adding one would overflow.
    daily.current_done = std::to_string(std::numeric_limits<std::int32_t>::max());
    daily.AddDoneDaily();
    EXPECT_EQ(daily.current_done, std::to_string(std::numeric_limits<std::int32_t>::max()));
}

TEST(PuzzleRecordsTest, EnergyCountDown) {
    struct Case {
        std::int32_t energy;
        std::int32_t period;
        std::string server;
        std::string next;
        double expected;
    };
    // The result is next minus server in seconds, held between 0 and one period, while energy is
    // below 10. A next time that is due or past first gets one period added: 10:05 against 10:04
    // gives -60 + 600 = 540, and 10:20 gives -960 + 600, which becomes 0. In the last row adding
    // the period would pass year 9999, so the time stops at 23:59:59, 59 seconds after the
    // server's.
    const Case cases[] = {
        {3, 600, "2024-05-01 10:00:00", "2024-05-01 10:04:00", 240},  // the next point is due
        {9, 600, "2024-05-01 10:00:00", "2024-05-01 10:04:00", 240},
        {10, 600, "2024-05-01 10:00:00", "2024-05-01 10:04:00", 0},   // full: no countdown
        {3, 600, "2024-05-01 10:00:00", "2024-05-01 11:00:00", 600},  // capped at one period
        {3, 600, "2024-05-01 10:04:00", "2024-05-01 10:04:00", 600},  // due now: the one after
        {3, 600, "2024-05-01 10:05:00", "2024-05-01 10:04:00", 540},  // overdue within a period
        {3, 600, "2024-05-01 10:14:00", "2024-05-01 10:04:00", 0},    // overdue by a whole period
        {3, 600, "2024-05-01 10:20:00", "2024-05-01 10:04:00", 0},
        {3, 600, "2024-05-01T10:00:00", "2024-05-01 10:04:00", 0},  // not the exact form
        {3, 600, "2024-05-01 10:00:00", "", 0},
        {3, 600, "2024-02-30 10:00:00", "2024-05-01 10:04:00", 0},
        {3, -5, "2024-05-01 10:00:00", "2024-05-01 10:04:00", 0},  // garbage period
        {3, std::numeric_limits<std::int32_t>::max(), "9999-12-31 23:59:00", "9999-12-31 23:58:00", 59},
    };
    for (const Case& c : cases) {
        DPuzzleEnergie e;
        e.puzzle_energie = c.energy;
        e.time_config = c.period;
        e.time_server = c.server;
        e.next_time = c.next;
        EXPECT_DOUBLE_EQ(e.GetCountDown(), c.expected) << c.energy << " " << c.server << " " << c.next;
    }
}

TEST(PuzzleRecordsTest, FreeItemsReadAndSpendTheDailyRecord) {
    PuzzleDailyState state;
    EXPECT_FALSE(state.IsHaveFreeHint());
    EXPECT_FALSE(state.IsHaveFreeUndo());
    EXPECT_FALSE(state.IsHaveFreeHeart());
    state.ReduceFreeItem("hint", 1);  // without a record: nothing, no crash
    // A solve reported before any daily record is set must not create one.
    state.ApplyPuzzleDone(DPuzzleDone{"p5", "", 0, "0", ""}, false);
    EXPECT_FALSE(state._puzzleDaily);
    EXPECT_EQ(state.GetCurrentId(), "");

    DPuzzleDaily daily = DailyOf({"a", "b"}, "0");
    daily.freeHint = 1;
    daily.freeUndo = 2;
    daily.freeHeart = 0;
    state.SetPuzzleDaily(daily);
    EXPECT_TRUE(state.IsHaveFreeHint());
    EXPECT_TRUE(state.IsHaveFreeUndo());
    EXPECT_FALSE(state.IsHaveFreeHeart());

    // The kind "energie" draws on freeHeart, taking it from 0 to -2. Kinds are case-sensitive:
    // "Hint" leaves freeHint at 0.
    state.ReduceFreeItem("hint", 1);
    state.ReduceFreeItem("undo", 1);
    state.ReduceFreeItem("energie", 2);
    state.ReduceFreeItem("gold", 5);  // not an item kind: nothing
    state.ReduceFreeItem("Hint", 5);
    EXPECT_EQ(state._puzzleDaily->freeHint, 0);
    EXPECT_EQ(state._puzzleDaily->freeUndo, 1);
    EXPECT_EQ(state._puzzleDaily->freeHeart, -2);  // no lower bound
    EXPECT_FALSE(state.IsHaveFreeHint());
    EXPECT_FALSE(state.IsHaveFreeHeart());
    // Two calls are needed to reach the limit. The first takes freeUndo from 1 to -2147483646,
    // which still fits; the second would wrap round to 3 and grant free undos again.
    state.ReduceFreeItem("undo", std::numeric_limits<std::int32_t>::max());
    state.ReduceFreeItem("undo", std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(state.IsHaveFreeUndo());  // saturates, never wraps to a positive count
}

// The flag picks the effect of a solve. With false the answer's id becomes idrandom and progress
// stays; with true progress goes up by one and the id is ignored, so the current puzzle moves from
// "a" to "b".
TEST(PuzzleRecordsTest, SolveAdvancesDailyProgressOrTheNextRandomPuzzle) {
    PuzzleDailyState state;
    DPuzzleDaily daily = DailyOf({"a", "b"}, "0");
    daily.idrandom = "p1";
    state.SetPuzzleDaily(daily);
    state.ApplyPuzzleDone(DPuzzleDone{"p7", "", 0, "0", ""}, false);
    EXPECT_EQ(state._puzzleDaily->idrandom, "p7");
    EXPECT_EQ(state._puzzleDaily->current_done, "0");
    state.ApplyPuzzleDone(DPuzzleDone{"ignored", "", 0, "0", ""}, true);
    EXPECT_EQ(state._puzzleDaily->current_done, "1");
    EXPECT_EQ(state._puzzleDaily->idrandom, "p7");
    EXPECT_EQ(state.GetCurrentId(), "b");
}

}  // namespace
}  // namespace vexaquz
