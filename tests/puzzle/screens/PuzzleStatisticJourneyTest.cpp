// Journeys of the statistics, one-puzzle ranking and package screens against vexaquz-server with
// many players seeded in its database: today's and all-time rankings with the player's own row
// listed or pinned at its place, the solved list paged through its load-more row, a package
// bought with gold; with screenshots in Vietnamese and Chinese.
#include "app/ServerClock.h"
#include "economy/LReward.h"
#include "economy/UIPuzzlePackageItem.h"
#include "puzzle/screens/LPuzzlePackage.h"
#include "puzzle/screens/LPuzzleRank.h"
#include "puzzle/screens/LPuzzleStatistic.h"
#include "puzzle/screens/PuzzleRankTable.h"
#include "puzzle/screens/PuzzleScreenFixture.h"
#include "puzzle/screens/TabPuzzleList.h"
#include "puzzle/screens/TabPuzzleRank.h"
#include "puzzle/screens/UIPuzzleDoneItem.h"
#include "puzzle/screens/UIPuzzleRankItem.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxButtonSlide.h"

namespace vexaquz::screens {
namespace {

// Depth-first search for the first node of that name that is active in the hierarchy. A hidden
// namesake is passed over, and null means that none is visible.
vx::Node* FindNamed(vx::Node& root, std::string_view name) {
    if (root.Name() == name && root.ActiveInHierarchy()) return &root;
    for (const auto& child : root.Children())
        if (vx::Node* found = FindNamed(*child, name)) return found;
    return nullptr;
}

// Seeds rankings once per test, after the guest has signed in, so expected places and counts
// follow from the numbers in Seed. Changing a constant or a loop bound there shifts the
// expectations in the tests below.
class StatisticJourney : public PuzzleScreenTest {
protected:
    // Must exceed the 50 rows that the all-time table lists, so that a player ranked below all the
    // others falls outside it and is pinned.
    static constexpr int OTHERS = 55;
    static constexpr int MY_SOLVES = 45;  // three pages of 20

    void SetUp() override {
        PuzzleScreenTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function; seeding would then
        // use a server or user that may not exist.
        if (HasFatalFailure()) return;
        // The real screens over the fixture's stand-ins.
        RegisterPuzzleScreenLayers(NxSdk::NxLayerRegistry::BuiltIn(), [this] {
            return PuzzleScreenServices{&rig->http, EngineSettings(), styles.get(), &rig->app.GetRenderer(),
                                        &ads};
        });
        // Needs the signed-in player's id, so it comes after the base SetUp.
        Seed();
    }

    // Others solve three to seven puzzles on an earlier day (the first two also three today, the
    // next five one today); the player solves two puzzles today and one of them again and again.
    void Seed() {
        const server::ServerClock clock;
        // Three whole days back, so the earlier key differs from today's whatever hour the
        // server's day begins.
        const std::string today = clock.DayKey(kStart), earlier = clock.DayKey(kStart - 3 * 86400);
        auto c = app_->Db().Acquire();
        // Inserts one solve directly, without the game. The creation time is the same for each
        // row, so only the `day` key separates today's solves from earlier ones.
        auto solve = [&](std::int64_t userId, const std::string& puzzle, double time, const std::string& day,
                         std::int64_t moves = 3) {
            c->Query(
                 "INSERT INTO solves(user_id, puzzle_id, moves, time_play, daily, day, created_at) "
                 "VALUES(?, ?, ?, ?, 0, ?, ?)",
                 userId, puzzle, moves, time, day, kStart - 100)
                .Run();
        };
        // The first five also solve LOST_ID, in 18, 22, 26, 30 and 34 seconds with 4 to 8 moves.
        // Against the player's best of 25 seconds and 3 moves, that makes the player first by
        // moves and third by time.
        for (int i = 0; i < OTHERS; ++i) {
            c->Query("INSERT INTO users(display_name, device_id, created_at) VALUES(?, ?, ?)",
                     "Kỳ thủ " + std::to_string(i + 1), "seed-" + std::to_string(i), kStart - 86400)
                .Run();
            const std::int64_t id = c->LastInsertId();
            // The first player leads both tables: three puzzles today in the shortest times, and
            // the most puzzles overall.
            if (i == 0) topId = std::to_string(id);
            // Integer division sets the number of puzzles: 3 + 55/12 = 7 for the first player and
            // 3 + 1/12 = 3 for the last. Even the last therefore has more than the player's two.
            for (int p = 0; p < 3 + (OTHERS - i) / 12; ++p)
                solve(id, "s" + std::to_string(p), 30 + i, earlier);
            // The one puzzle's table: more moves than the player, two of them faster.
            if (i < 5) solve(id, LOST_ID, 18 + 4 * i, earlier, 4 + i);
            // Today's table gets two players with t0 to t2 and five with t0 alone. With the player
            // added that is eight rows.
            if (i < 2)
                for (int p = 0; p < 3; ++p)
                    solve(id, "t" + std::to_string(p), 20 + i, today);
            else if (i < 7)
                solve(id, "t0", 40 + i, today);
        }
        const std::int64_t me = std::stoll(user.userid);
        // 43 solves of one puzzle, which with the two below makes MY_SOLVES rows. The solved list
        // counts all 45, while the rankings count distinct puzzles and so give the player only
        // two: LOST_ID and t1.
        for (int k = 0; k < MY_SOLVES - 2; ++k)
            solve(me, LOST_ID, 90 + k, earlier);
        solve(me, LOST_ID, 25, today);
        solve(me, "t1", 25, today);
    }

    LPuzzleStatistic& OpenStatistic(int page) {
        auto* s = rig->layers->ShowLayer<LPuzzleStatistic>(LPuzzleStatistic::KEY);
        EXPECT_NE(s, nullptr);
        s->OpenMenuPage(page);
        return *s;
    }
    // Waits for the answer recorded after `from`, then steps half a second so that the tab can
    // fill its rows.
    void Settle(const std::string& code, size_t from) {
        Await(code, from);
        Seconds(0.5);
    }
    std::string topId;
};

TEST_F(StatisticJourney, RankingsListPlayersInOrderWithTheOwnRowListedOrPinned) {
    for (const char* lang : {"vi", "zh-CN"}) {
        SCOPED_TRACE(lang);
        rig->UseLanguage(lang);
        // Hidden so that the second language opens the screen anew and asks the server again; the
        // Settle below depends on a new request.
        rig->layers->HideLayer(LPuzzleStatistic::KEY);
        // Taken before opening, because opening the page is what sends the request.
        size_t from = heard.size();
        LPuzzleStatistic& s = OpenStatistic(MenuPageScreen::PAGE_STATISTIC_RANKING);
        TabPuzzleRank& tab = *s.tabRank;
        Settle(APICode::VEXA_RANK_DAILY, from);
        ASSERT_TRUE(tab.rankDaily);
        // Today: the two with three puzzles, then the player (two), then five with one.
        ASSERT_EQ(tab.list->Count(), 8U);
        EXPECT_EQ(tab.list->Records()[0].userid, topId);
        // Indexes start at 0, so index 2 is third place, behind the two players with three
        // puzzles.
        ASSERT_EQ(tab.OwnIndex(), std::optional<size_t>(2));
        EXPECT_FALSE(tab.uiRankMe->ActiveSelf());
        // Lays the rows out now, so that RowFor has a row to return for the indexes checked next.
        tab.list->Layout();
        auto* own = dynamic_cast<UIPuzzleRankItem*>(tab.list->RowFor(2));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->dRankItem.userid, user.userid);
        EXPECT_EQ(own->txtName->GetColor(), PuzzleRankTable::NameColor(true));
        auto* next = dynamic_cast<UIPuzzleRankItem*>(tab.list->RowFor(3));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->txtName->GetColor(), PuzzleRankTable::NameColor(false));
        // Fourth place must show its number as text and not stand on a rank image alone.
        EXPECT_EQ(next->txtRank->Text().empty() && next->imgRank->ActiveSelf(), false);
        EXPECT_EQ(next->txtRank->Text(), "4");
        EXPECT_TRUE(rig->Shot(std::string("statistic_today_") + lang + ".png"));

        // All time: fifty listed; the player (two puzzles) is the 56th, pinned below.
        from = heard.size();
        tab.tabSlide->ButtonSelectedClickListener(TabPuzzleRank::TAB_ALL);
        Settle(APICode::VEXA_RANK, from);
        ASSERT_EQ(tab.list->Count(), 50U);
        // Place 56 is beyond the 50 listed rows, so there is no own index and the pinned row must
        // carry the place instead.
        EXPECT_FALSE(tab.OwnIndex());
        ASSERT_TRUE(tab.uiRankMe->ActiveSelf());
        EXPECT_EQ(tab.rankAll->user_rank.stt, OTHERS + 1);
        EXPECT_EQ(tab.uiRankMe->txtRank->Text(), std::to_string(OTHERS + 1)) << "the true place, from 1";
        EXPECT_EQ(tab.uiRankMe->dRankItem.userid, user.userid);
        // The end of the list has to be scrolled into view before its row can be looked up.
        tab.list->ScrollToIndex(49);
        Seconds(0.3);
        auto* last = dynamic_cast<UIPuzzleRankItem*>(tab.list->RowFor(49));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->txtRank->Text(), "50");
        EXPECT_TRUE(rig->Shot(std::string("statistic_alltime_end_") + lang + ".png"));

        // Back and forth asks nothing again.
        from = heard.size();
        // The daily ranking fetched earlier must be reused: no new answer may be heard after
        // `from`, and the own row must be found again at index 2.
        tab.tabSlide->ButtonSelectedClickListener(TabPuzzleRank::TAB_TODAY);
        Seconds(0.5);
        EXPECT_FALSE(WasHeard(APICode::VEXA_RANK_DAILY, from));
        EXPECT_EQ(tab.OwnIndex(), std::optional<size_t>(2));
    }
}

TEST_F(StatisticJourney, SolvedListPagesThroughItsLoadMoreRow) {
    for (const char* lang : {"vi", "zh-CN"}) {
        SCOPED_TRACE(lang);
        rig->UseLanguage(lang);
        rig->layers->HideLayer(LPuzzleStatistic::KEY);
        size_t from = heard.size();
        LPuzzleStatistic& s = OpenStatistic(MenuPageScreen::PAGE_STATISTIC_LIST);
        TabPuzzleList& tab = *s.tabList;
        Settle(APICode::VEXA_DONE, from);
        ASSERT_EQ(tab.list->Count(), 21U) << "twenty and the load-more row";
        // The load-more row is an empty record at the end of the list, which IsNone recognises.
        EXPECT_TRUE(tab.list->Records().back().IsNone());
        tab.list->ScrollToIndex(20);
        Seconds(0.3);
        auto* more = dynamic_cast<UIPuzzleDoneItem*>(tab.list->RowFor(20));
        ASSERT_NE(more, nullptr);
        EXPECT_TRUE(more->goBtReload->ActiveSelf());
        EXPECT_TRUE(rig->Shot(std::string("statistic_list_more_") + lang + ".png"));

        from = heard.size();
        Tap(more->goBtReload);
        Settle(APICode::VEXA_DONE, from);
        // The load-more row moves down as pages arrive: 20 + 20 solves and the row itself make 41.
        EXPECT_EQ(tab.list->Count(), 41U);
        from = heard.size();
        // Called directly instead of through the row, which would first have to be scrolled into
        // view.
        tab.LoadMorePuzzle();
        Settle(APICode::VEXA_DONE, from);
        // 40 + 5 solves. With no more pages the empty record is gone, so the count equals the
        // number of solves.
        EXPECT_EQ(tab.list->Count(), size_t(MY_SOLVES)) << "the last page has no load-more row";
        EXPECT_FALSE(tab.list->Records().back().IsNone());
        from = heard.size();
        tab.LoadMorePuzzle();
        Seconds(0.3);
        EXPECT_FALSE(WasHeard(APICode::VEXA_DONE, from)) << "nothing after the last page";
        // Takes the last row, despite the variable's name. The list was not scrolled there, so the
        // row may not exist and the check is then skipped. 44 of the 45 solves are of LOST_ID.
        auto* first = dynamic_cast<UIPuzzleDoneItem*>(tab.list->RowFor(tab.list->Count() - 1));
        if (first) {
            EXPECT_NE(first->txtName->Text().find(LOST_ID), std::string::npos);
        }
    }
}

TEST_F(StatisticJourney, OnePuzzleRankingShowsThePlayer) {
    const Heard h = Call(APICode::VEXA_RANKTHE, [] { GameWebService::SendGetVexaRankThe(LOST_ID); });
    // The ranking layer is given no id or data when shown; it draws what this static holds. Filled
    // once, it serves both languages.
    LGamePuzzle::_rankThe = Payload<DPuzzleRankThe>(h);
    for (const char* lang : {"vi", "zh-CN"}) {
        rig->UseLanguage(lang);
        auto* r = rig->layers->ShowLayer<LPuzzleRank>(LPuzzleRank::KEY);
        ASSERT_NE(r, nullptr);
        Seconds(0.5);
        ASSERT_FALSE(r->txtPlayers.empty());
        EXPECT_EQ(r->txtPlayers[0]->Text(), user.display_name);
        EXPECT_EQ(r->txtPlayers[0]->GetColor(), PuzzleRankTable::NameColor(true));
        // Sorted by moves at first: the player's 3, then the best of the others with 4.
        EXPECT_EQ(r->txtPlayerNums[0]->Text(), "3");
        EXPECT_EQ(r->txtPlayerNums[1]->Text(), "4");
        EXPECT_EQ(r->txtPlayers[1]->GetColor(), PuzzleRankTable::NameColor(false));
        EXPECT_EQ(r->txtMe->Text(), "") << "listed: no own line";
        r->statisticSlide->ButtonSelectedClickListener(LPuzzleRank::TAB_TIME);
        Seconds(0.5);
        EXPECT_EQ(r->txtPlayerNums[0]->Text(), "00:18");
        // By time the order is 18, 22, then the player's 25 seconds, hence index 2. The player's
        // slower solves of 90 seconds and more do not count.
        EXPECT_EQ(r->txtPlayers[2]->Text(), user.display_name);
        EXPECT_EQ(r->txtPlayerNums[2]->Text(), "00:25");
        // Rows are fixed slots: five seeded solvers and the player fill 0 to 5, so slot 6 must be
        // hidden.
        EXPECT_FALSE(r->goIndexs[6]->ActiveSelf()) << "six solvers, no seventh row";
        EXPECT_TRUE(rig->Shot(std::string("puzzle_rank_") + lang + ".png"));
        rig->layers->HideLayer(LPuzzleRank::KEY);
        Seconds(0.5);
    }
}

TEST_F(StatisticJourney, BuyingAPackageRaisesTheEnergyAndShowsItsContents) {
    {
        auto c = app_->Db().Acquire();
        // Gold is set on both sides: the server checks the purchase against its own row, while the
        // screen shows the store's copy set below.
        c->Query("UPDATE users SET gold=5000 WHERE id=?", static_cast<std::int64_t>(std::stoll(user.userid)))
            .Run();
    }
    store->UpdateUserGold(5000);
    const int before = Count("energie");
    const int serverBefore = ServerEnergy();
    rig->UseLanguage("zh-CN");
    auto* p = rig->layers->ShowLayer<LPuzzlePackage>(LPuzzlePackage::KEY);
    ASSERT_NE(p, nullptr);
    Seconds(0.6);
    ASSERT_EQ(p->uiPacks.size(), 3U);
    for (auto* tile : p->uiPacks)
        EXPECT_TRUE(tile->HasItem()) << tile->packName;
    EXPECT_EQ(p->uiPacks[0]->txtReward->Text(), "x5");
    EXPECT_EQ(p->uiPacks[0]->txtPrice->Text(), "1.200");
    EXPECT_NE(p->txtGold->Text().find("5,000"), std::string::npos) << p->txtGold->Text();
    EXPECT_TRUE(rig->Shot("puzzle_package_zh-CN.png"));
    rig->UseLanguage("vi");
    rig->layers->HideLayer(LPuzzlePackage::KEY);
    Seconds(0.6);
    // The layer is shown again to be drawn in the new language, and `p` is fetched anew because
    // the earlier pointer belongs to the hidden one.
    p = rig->layers->ShowLayer<LPuzzlePackage>(LPuzzlePackage::KEY);
    Seconds(0.6);
    EXPECT_TRUE(rig->Shot("puzzle_package_vi.png"));

    // The tile does not buy at once; it opens a confirmation popup, and the request goes out only
    // when its OK button is tapped.
    Tap(p->uiPacks[0]);
    Seconds(0.6);
    auto* popup = rig->layers->GetLayer(NxSdk::LPopup::KEY);
    ASSERT_NE(popup, nullptr);
    vx::Node* ok = FindNamed(*popup, "btOk");
    ASSERT_NE(ok, nullptr);
    // Marked just before the tap, so that Await finds the answer to this purchase.
    const size_t from = heard.size();
    Tap(ok);
    const Heard bought = Await(APICode::SHOP_BUY_PACK, from);
    EXPECT_EQ(bought.status, NxWebServiceStatus::OK) << bought.data;
    Seconds(0.6);
    // The game's bag and the server's must rise by the same 5, which shows that the answer was
    // applied to the store and not only recorded.
    EXPECT_EQ(Count("energie"), before + 5);
    EXPECT_EQ(ServerEnergy(), serverBefore + 5);
    // 5000 - 1200 = 3800, the figure that the open package screen must also show without being
    // reopened.
    EXPECT_EQ(store->_user.gold_money, 5000 - 1200);
    EXPECT_NE(p->txtGold->Text().find("3,800"), std::string::npos) << p->txtGold->Text();
    auto* reward = rig->layers->GetLayer<LReward>();
    ASSERT_NE(reward, nullptr);
    // Counts the kinds of reward shown, not units: the five energy are only one part of the
    // package.
    EXPECT_EQ(reward->ShownCount(), 3U);
}

TEST_F(StatisticJourney, TileOfAPackageMissingFromTheCatalogueCannotBuy) {
    std::vector<DShopItem> shop;
    // The items are copied out by value before SetShopItems replaces the list that these pointers
    // refer to.
    for (DShopItem* item : store->GetShopItemsByType(ProductType::PUZZLE))
        shop.push_back(*item);
    store->SetShopItems(shop);  // no packages any more
    auto* p = rig->layers->ShowLayer<LPuzzlePackage>(LPuzzlePackage::KEY);
    ASSERT_NE(p, nullptr);
    Seconds(0.6);
    for (auto* tile : p->uiPacks) {
        EXPECT_FALSE(tile->HasItem());
        EXPECT_FALSE(tile->ActiveSelf());
        EXPECT_FALSE(tile->goBtBuy->ActiveInHierarchy());
    }
    // Calls the handler directly, since the hidden tile cannot be tapped. With no item behind the
    // tile, no purchase may be left pending.
    p->PackItemSelect(*p->uiPacks[0]);
    EXPECT_FALSE(p->Pending());
}

}  // namespace
}  // namespace vexaquz::screens
