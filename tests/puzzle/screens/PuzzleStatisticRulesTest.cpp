// The rules of the statistics, one-puzzle ranking and package screens, apart from any screen:
// paging of the solved list, the own ranking row, the package tiles' counts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/DUserInfo.h"
#include "economy/UIPuzzlePackageItem.h"
#include "puzzle/screens/LPuzzleRank.h"
#include "puzzle/screens/PuzzleDonePager.h"
#include "puzzle/screens/PuzzleRankTable.h"

namespace vexaquz {
namespace {

// Ids run upward from `first`, so Page(2, 2, 3) holds "2" and "3" and claims three pages in all.
// Everything but the id keeps its default, and a count of 0 gives an answer that still names its
// page total.
DPuzzleDoneList Page(int first, int count, int totalPage) {
    DPuzzleDoneList p;
    p.total_page = totalPage;
    for (int i = 0; i < count; ++i) {
        DPuzzleDoneItem d;
        d.id_data = std::to_string(first + i);
        p.data.push_back(d);
    }
    return p;
}

enum class Answer { Ok, Failed, Empty };

// One answer after `loaded` pages of 2 arrived out of `total`: the rows shown and the page asked
// for next.
struct PagingCase {
    const char* what;
    int loaded;
    int total;
    Answer answer;
    // Two rows for each page received plus one while pages remain: two pages out of three give 2 *
    // 2 + 1 = 5, all three give 6.
    size_t rows;              // rows shown after the answer, the load-more row included
    bool loadMoreRow;         // the last row is the load-more row
    // Pages count from 0, so while some are left this equals the number of pages received so far;
    // nullopt means that all of them have arrived.
    std::optional<int> next;  // the page the next ask sends
};

TEST(PuzzleDonePager, AnswersGiveRowsAndTheNextPage) {
    const PagingCase cases[] = {
        {"first of three", 0, 3, Answer::Ok, 3, true, 1},
        {"middle of three", 1, 3, Answer::Ok, 5, true, 2},
        {"last of three", 2, 3, Answer::Ok, 6, false, std::nullopt},
        {"only page", 0, 1, Answer::Ok, 2, false, std::nullopt},
        {"first fails", 0, 3, Answer::Failed, 0, false, 0},
        {"first empty", 0, 3, Answer::Empty, 0, false, 0},
        {"second fails: asked again", 1, 3, Answer::Failed, 3, true, 1},
        {"second empty: asked again", 1, 3, Answer::Empty, 3, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleDonePager pager(2);
        for (int p = 0; p < c.loaded; ++p) {
            ASSERT_EQ(pager.Ask(), p);
            const auto page = Page(p * 2, 2, c.total);
            ASSERT_TRUE(pager.Receive(&page));
        }
        ASSERT_EQ(pager.Ask(), c.loaded);
        EXPECT_FALSE(pager.Ask()) << "no second ask while one is awaited";
        // The empty answer still reports the full page total, so the missing rows alone make it
        // count as a failure.
        const auto page = Page(c.loaded * 2, c.answer == Answer::Empty ? 0 : 2, c.total);
        // A null answer is how a failed request is passed in. It must also end the wait, or the
        // last Ask below would give nothing.
        pager.Receive(c.answer == Answer::Failed ? nullptr : &page);
        const auto rows = pager.Rows();
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(!rows.empty() && rows.back().IsNone(), c.loadMoreRow);
        EXPECT_EQ(pager.Ask(), c.next);
    }
}

TEST(PuzzleDonePager, UnaskedAnswersAndPlaceholdersChangeNothing) {
    PuzzleDonePager pager(2);
    const auto page = Page(0, 2, 2);
    EXPECT_FALSE(pager.Receive(&page)) << "an answer nobody asked for";
    EXPECT_FALSE(pager.IsLoaded());
    ASSERT_EQ(pager.AskFirst(), 0);
    // One page in total, so no load-more row follows and the last row must be a real puzzle. With
    // the blank entry in front, three entries arrive and two are kept.
    auto odd = Page(0, 2, 1);
    odd.data.insert(odd.data.begin(), DPuzzleDoneItem{});  // an entry without a puzzle
    ASSERT_TRUE(pager.Receive(&odd));
    EXPECT_EQ(pager.Items().size(), 2U);
    EXPECT_EQ(pager.Rows().back().id_data, "1") << "the backend's blank entry is no load-more row";
    EXPECT_FALSE(pager.AskFirst()) << "loaded: reopening asks nothing";
    pager.Reset();
    EXPECT_EQ(pager.AskFirst(), 0);
}

TEST(PuzzleRankTable, OwnRowFoundOrPinnedAtItsTruePlace) {
    DUserInfo me;
    me.userid = "7";
    me.display_name = "Me";
    me.gold_money = 1500;
    struct Case {
        const char* what;
        bool listed;
        // The place counts from 1 while `index` counts from 0: 60 gives 59. Zero and below mean no
        // place, kept as -1 and shown as "--".
        int stt;
        std::optional<size_t> found;
        int index;  // of the pinned row
        const char* text;
    } cases[] = {
        {"listed third", true, 3, 2, 2, "3"},
        {"not listed, no position", false, 0, std::nullopt, -1, "--"},
        {"not listed, first", false, 1, std::nullopt, 0, "1"},
        {"not listed, sixtieth", false, 60, std::nullopt, 59, "60"},
        {"not listed, negative", false, -4, std::nullopt, -1, "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DPuzzleRank rank;
        // The own id "7" takes the third of four places when listed, hence the found index 2;
        // otherwise "3" fills it.
        for (const char* id : {"1", "2", c.listed ? "7" : "3", "4"}) {
            DPuzzleRankItem r;
            r.userid = id;
            rank.list_rank.push_back(r);
        }
        rank.user_rank = {5, 125, c.stt};
        PuzzleRankTable::Number(rank);
        EXPECT_EQ(PuzzleRankTable::FindOwn(rank, me.userid), c.found);
        const DPuzzleRankItem own = PuzzleRankTable::OwnRow(rank.user_rank, me);
        // OwnRow doesn't see the list, so its index comes from the reported place alone; for the
        // listed case 3 - 1 = 2 must agree with where FindOwn met the player.
        EXPECT_EQ(own.index, c.found ? int(*c.found) : c.index);
        EXPECT_EQ(PuzzleRankTable::RankText(c.found ? int(*c.found) : own.index), c.text);
        EXPECT_EQ(own.the, "5");
        EXPECT_EQ(own.totat_time, "125");
        EXPECT_EQ(own.gold_money, "1500");
    }
    // An empty own id must find nothing, even against an entry whose id was never set.
    EXPECT_FALSE(PuzzleRankTable::FindOwn(DPuzzleRank{{DPuzzleRankItem{}}, {}}, ""))
        << "a signed-out player is nobody's row";
}

// The text is "x" plus the number after the first entry's dash. A first entry with no dash, no
// number, zero or a negative count gives an empty text, and later entries never step in:
// "101-0,102-3" doesn't become "x3".
TEST(UIPuzzlePackageItem, RewardTextFromTheFirstNoteEntry) {
    const std::pair<const char*, const char*> cases[] = {
        {"101-5,102-2,103-2", "x5"}, {"500", ""},  {"", ""},          {"101-0,102-3", ""},
        {"101-x,102-3", ""},         {"101-", ""}, {"101-12", "x12"}, {"101--3", ""},
    };
    for (const auto& [note, text] : cases)
        EXPECT_EQ(UIPuzzlePackageItem::RewardCountText(note), text) << note;
}

TEST(LPuzzleRank, RowsOwnLineAndUnreadableValues) {
    DPuzzleRankThe rank;
    auto entry = [](const char* id, const char* name, const char* moves, const char* time) {
        DPuzzleDoneItem d;
        d.userid = id;
        d.display_name = name;
        d.numberMoves = moves;
        d.time_play = time;
        return d;
    };
    // Each entry holds both moves and time, so where one is unreadable the other is there to be
    // shown by mistake: "oops" sits beside 50, "x" beside 5.
    rank.top_movers = {entry("1", "An", "3", "40"), entry("2", "Binh", "oops", "50")};
    rank.top_time = {entry("2", "Binh", "5", "x"), entry("1", "An", "3", "65")};
    rank.user_movers = 4;
    rank.user_time = 70;

    auto moves = LPuzzleRank::Fill(rank, LPuzzleRank::TAB_MOVES, "9", "Me", 3);
    ASSERT_EQ(moves.rows.size(), 3U);
    EXPECT_EQ(moves.rows[0].value, "3");
    EXPECT_EQ(moves.rows[1].value, "--") << "unreadable: never another tab's number";
    EXPECT_FALSE(moves.rows[2].shown);
    EXPECT_EQ(moves.meName, "Me");
    EXPECT_EQ(moves.meValue, "4");

    auto times = LPuzzleRank::Fill(rank, LPuzzleRank::TAB_TIME, "9", "Me", 3);
    EXPECT_EQ(times.rows[0].value, "--");
    // Times turn from seconds into minutes and seconds: 65 is 1 * 60 + 5, and 70 below gives
    // "01:10".
    EXPECT_EQ(times.rows[1].value, "01:05");
    EXPECT_EQ(times.meValue, "01:10");

    auto listed = LPuzzleRank::Fill(rank, LPuzzleRank::TAB_MOVES, "1", "An", 3);
    EXPECT_TRUE(listed.rows[0].own);
    EXPECT_FALSE(listed.rows[1].own) << "rows after the player's keep the others' colour";
    EXPECT_EQ(listed.meName, "") << "listed: no own line";

    // user_movers is still 4 here, so the own line depends on the time even on the moves tab.
    rank.user_time = 0;
    EXPECT_EQ(LPuzzleRank::Fill(rank, LPuzzleRank::TAB_MOVES, "9", "Me", 3).meName, "")
        << "no own time: no own line";
}

}  // namespace
}  // namespace vexaquz
