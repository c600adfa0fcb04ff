// The puzzle screen's rules on the live screen against vexaquz-server: what Replay and Next do
// by kind of puzzle, energy and video badge; the result panel's buttons by result and series;
// the free hint with an absent bag item and with a refused free item; the double-reward button;
// and the mends: answers to others' requests ignored, a failed first load offering retry, a
// failed solve report offering resend, moves held while a paid hint is awaited, no daily
// refresh after a sign-out, and the keyboard.
#include "economy/LReward.h"
#include "economy/UILRewardItem.h"
#include "puzzle/screens/PuzzleScreenFixture.h"
#include "ui_kit/NxCountUpLite.h"

namespace vexaquz::screens {
namespace {

class PuzzleRules : public PuzzleScreenTest {
protected:
    std::string FirstMate() { return Daily()._puzzleDaily->data[0].id; }
    void SetFree(int hint, int undo, int heart) {
        auto& d = *Daily()._puzzleDaily;
        d.freeHint = hint;
        d.freeUndo = undo;
        d.freeHeart = heart;
    }
    // What a tap led to.
    enum class Outcome { CONFIRM, VIDEO, PACKAGE, LOAD };
    Outcome After(const std::function<void()>& tap, const std::string& confirmKey) {
        ads.asked.clear();
        const int loads = screen->Pending(APICode::VEXA_DETAIL);
        tap();
        const int loadsNow = screen->Pending(APICode::VEXA_DETAIL);
        Seconds(0.6);
        Outcome o = Outcome::LOAD;
        if (auto* popup = TopPopup(); popup && popup->content == confirmKey) {
            o = Outcome::CONFIRM;
            popup->Close();
        } else if (!ads.asked.empty()) {
            o = Outcome::VIDEO;
        } else if (LayerOpen("LPuzzlePackage")) {
            o = Outcome::PACKAGE;
            CloseLayer("LPuzzlePackage");
        } else {
            EXPECT_EQ(loadsNow, loads + 1);
        }
        Pump([&] { return screen->Pending(APICode::VEXA_DETAIL) == 0; });
        Seconds(0.6);
        return o;
    }
};

TEST_F(PuzzleRules, ReplayAndNextByPuzzleKindEnergyAndBadge) {
    struct Row {
        bool daily;
        int energy;
        bool video;  // a video is there and the day still allows a free energy point
        Outcome inPlayReplay, inPlayNext, overReplay, overNext;
    };
    using O = Outcome;
    const std::vector<Row> rows = {
        {false, 3, false, O::CONFIRM, O::CONFIRM, O::LOAD, O::LOAD},
        {false, 3, true, O::CONFIRM, O::CONFIRM, O::LOAD, O::LOAD},
        {false, 0, true, O::VIDEO, O::VIDEO, O::VIDEO, O::VIDEO},
        {false, 0, false, O::PACKAGE, O::PACKAGE, O::PACKAGE, O::PACKAGE},
        {true, 0, true, O::CONFIRM, O::CONFIRM, O::LOAD, O::LOAD},  // daily: energy never asked
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "daily " << r.daily << " energy " << r.energy << " video " << r.video);
        SetServerEnergy(10);
        LGamePuzzle& s = Open(FirstMate(), r.daily);
        ASSERT_TRUE(s.PuzzleLoaded());
        Start();
        SetBagCount("energie", r.energy);
        SetFree(0, 0, r.video ? 2 : 0);
        ads.video = r.video;
        s.LoadPuzzleItem();
        EXPECT_EQ(s.goHeartAds[0]->ActiveSelf(), !r.daily && r.energy == 0 && r.video);
        EXPECT_EQ(After([&] { Tap(s.btReplay); }, "2_Puzzle/PZ_REPLAY"), r.inPlayReplay);
        if (!r.daily) {
            if (!GamePlayManager::isGameRuning) Start();
            EXPECT_EQ(After([&] { Tap(s.goBtNext); }, "2_Puzzle/PZ_NEXT"), r.inPlayNext);
        }
        SetBagCount("energie", r.energy);
        s.LoadPuzzleItem();
        s.ShowGameOver(false);
        EXPECT_EQ(After([&] { Tap(s.goGameOverReplay); }, ""), r.overReplay);
        if (!r.daily) {
            SetBagCount("energie", r.energy);
            s.LoadPuzzleItem();
            s.ShowGameOver(false);
            EXPECT_EQ(After([&] { Tap(s.goGameOverNext); }, ""), r.overNext);
        }
        // The energy video pays for the replay: the free item, then the puzzle again.
        if (r.video && r.energy == 0 && !r.daily) {
            const size_t from = heard.size();
            s.isReplayAds = true;
            ads.Finish("freefzheart", true);
            Await(APICode::VEXA_FREEITEM, from);
            Await(APICode::VEXA_DETAIL, from);
            EXPECT_EQ(Daily()._puzzleDaily->freeHeart, 1);
        }
        Tap(s.btExit);
        Seconds(0.8);
    }
}

TEST_F(PuzzleRules, ResultPanelButtonsByResultAndSeries) {
    const auto& list = Daily()._puzzleDaily->data;
    ASSERT_GE(list.size(), 2u);
    struct Row {
        bool daily;
        bool win;
        std::string id;
        bool replay, next;
    };
    const std::vector<Row> rows = {
        {true, false, list[0].id, true, false},
        {true, true, list[0].id, false, true},       // the series goes on
        {true, true, list.back().id, false, false},  // the last of the day
        {false, false, list[0].id, true, true},
        {false, true, list[0].id, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "daily " << r.daily << " win " << r.win << " id " << r.id);
        LGamePuzzle& s = Open(r.id, r.daily);
        s.ShowGameOver(r.win);
        EXPECT_TRUE(s.goGameOver->ActiveSelf());
        EXPECT_TRUE(s.goTableBlack->ActiveSelf());
        EXPECT_FALSE(s.goBtStart->ActiveSelf());
        EXPECT_EQ(s.goGameOverReplay->ActiveSelf(), r.replay);
        EXPECT_EQ(s.goGameOverNext->ActiveSelf(), r.next);
        Pump([&] { return s.Pending(APICode::USER_GIAITHE) == 0; });
        Seconds(0.6);
        if (auto* popup = TopPopup()) popup->Close();
        Tap(s.goGameOverClose);
        EXPECT_FALSE(s.goGameOver->ActiveSelf());
        EXPECT_FALSE(s.rectGameOverBlack->ActiveSelf());
        Tap(s.btExit);
        Seconds(0.8);
    }
    // Next after the day's last win says so and sends nothing.
    Daily()._puzzleDaily->current_done = std::to_string(list.size());
    LGamePuzzle& s = Open(list.back().id, true);
    s.ShowGameOver(false);
    const int loads = s.Pending(APICode::VEXA_DETAIL);
    s.BtGameOverNextClickListener();
    Seconds(0.6);
    ASSERT_NE(TopPopup(), nullptr);
    EXPECT_EQ(TopPopup()->content, "2_Puzzle/PZ_DAILY_DONE");
    EXPECT_EQ(s.Pending(APICode::VEXA_DETAIL), loads);
}

TEST_F(PuzzleRules, FreeHintWithoutABagItemThenARefusedOne) {
    LGamePuzzle& s = Open(FirstMate(), false);
    // No hint item at all: the bag loses it.
    auto& bag = store->_items.data;
    bag.erase(std::remove_if(bag.begin(), bag.end(), [](const DBagItem& i) { return i.img_id == "hint"; }),
              bag.end());
    SetFree(2, 0, 0);
    ads.video = true;
    s.LoadPuzzleItem();
    EXPECT_EQ(s.txtHintNum->Text(), "0");
    EXPECT_TRUE(s.goHintAds->ActiveSelf());
    EXPECT_FALSE(s.goUndoAds->ActiveSelf());
    Start();
    Seconds(3);
    Tap(s.btHint);
    EXPECT_EQ(ads.asked, std::vector<std::string>{"freefzhint"});
    EXPECT_FALSE(s.countUp->Ticking());
    const float stopped = s.cacheTimeUp;
    EXPECT_GE(stopped, 3);
    Seconds(5);  // the video plays
    const size_t from = heard.size();
    ads.Finish("freefzhint", true);
    EXPECT_EQ(s.Pending(APICode::VEXA_FREEITEM), 1);
    ASSERT_EQ(Await(APICode::VEXA_FREEITEM, from).status, NxWebServiceStatus::OK);
    EXPECT_TRUE(s.countUp->Ticking());
    EXPECT_LT(s.countUp->GetSeconds(), stopped + 1);  // from where it stood, not with the video
    ASSERT_EQ(Await(APICode::VEXA_USEITEM, from).status, NxWebServiceStatus::OK);
    ASSERT_TRUE(Pump([&] { return ArrowsShown() == 1; }));
    EXPECT_EQ(Daily()._puzzleDaily->freeHint, 1);
    // The count the backend returned, in an item the store made.
    ASSERT_NE(store->GetBagItemContain(ProductType::PUZZLE, "hint"), nullptr);
    EXPECT_EQ(s.txtHintNum->Text(), std::to_string(Count("hint")));

    // A video that ends without reward, and a free item the backend refuses: the clock runs on
    // from where it stopped each time.
    SetBagCount("hint", 0);
    s.LoadPuzzleItem();
    Tap(s.btHint);
    ASSERT_FALSE(s.countUp->Ticking());
    Seconds(4);
    ads.Finish("freefzhint", false);
    EXPECT_TRUE(s.countUp->Ticking());
    EXPECT_LT(s.countUp->GetSeconds(), s.cacheTimeUp + 1);
    Tap(s.btHint);
    ASSERT_FALSE(s.countUp->Ticking());
    for (DShopItem& item : *store->_shopItems)
        if (item.img_id == "hint") item.shopid = "no-such-shop-item";
    Seconds(4);
    const size_t refused = heard.size();
    ads.Finish("freefzhint", true);
    EXPECT_NE(Await(APICode::VEXA_FREEITEM, refused).status, NxWebServiceStatus::OK);
    Seconds(0.1);
    EXPECT_TRUE(s.countUp->Ticking());
    EXPECT_LT(s.countUp->GetSeconds(), s.cacheTimeUp + 1);
    EXPECT_FALSE(WasHeard(APICode::VEXA_USEITEM, refused));
}

TEST_F(PuzzleRules, HintOpensThePackagesWhenNothingPaysForIt) {
    LGamePuzzle& s = Open(FirstMate(), false);
    Start();
    SetBagCount("hint", 0);
    SetFree(0, 0, 0);
    ads.video = true;
    s.LoadPuzzleItem();
    EXPECT_FALSE(s.goHintAds->ActiveSelf());
    Tap(s.btHint);
    Seconds(0.6);
    EXPECT_TRUE(LayerOpen("LPuzzlePackage"));
    EXPECT_TRUE(ads.asked.empty());
}

TEST_F(PuzzleRules, MovesWaitForAPaidHintSoItsArrowIsForThisBoard) {
    LGamePuzzle& s = Open(FirstMate(), false);
    Start();
    const std::string fen = Board().GetFENFromBoard();
    const SfsMove best = BestMove();
    {
        // The server's database held: the hint cannot be paid before the taps below, however
        // quickly the server answers.
        auto held = app_->Db().Acquire();
        server::Transaction hold(*held);
        Tap(s.btHint);
        // A second press while the first is spent charges nothing.
        Tap(s.btHint);
        EXPECT_EQ(s.Pending(APICode::VEXA_USEITEM), 1);
        TapMove(best);  // held: the board takes no taps until the arrow is in
        EXPECT_EQ(Board().GetFENFromBoard(), fen);
    }
    ASSERT_TRUE(Pump([&] { return ArrowsShown() == 1; }));
    EXPECT_FALSE(s.HintInFlight());
    TapMove(best);
    EXPECT_NE(Board().GetFENFromBoard(), fen);
}

TEST_F(PuzzleRules, DoubleRewardByVideoAsksOnce) {
    LGamePuzzle& s = Open(FirstMate(), true);
    Start();
    ASSERT_TRUE(Solve());
    ASSERT_TRUE(Pump([&] { return s.Pending(APICode::USER_GIAITHE) == 0; }));
    ASSERT_TRUE(s.goRewardBtX2->ActiveSelf());
    ads.video = true;
    s.BtX2ClickListener();
    EXPECT_EQ(ads.asked, std::vector<std::string>{"puzzlefirstx2"});
    EXPECT_FALSE(s.goRewardBtX2->ActiveSelf());
    s.BtX2ClickListener();
    EXPECT_EQ(ads.asked.size(), 1u);
    ads.Finish("puzzlefirstx2", false);  // not watched to the end: offered again
    EXPECT_TRUE(s.goRewardBtX2->ActiveSelf());
    s.BtX2ClickListener();
    const size_t from = heard.size();
    ads.Finish("puzzlefirstx2", true);
    EXPECT_EQ(s.Pending(APICode::VEXA_ADSBONUS), 1);
    ASSERT_EQ(Await(APICode::VEXA_ADSBONUS, from).status, NxWebServiceStatus::OK);
    Seconds(0.6);
    EXPECT_TRUE(s.RewardsDoubled());
    EXPECT_FALSE(s.goRewardBtX2->ActiveSelf());
    EXPECT_TRUE(LayerOpen(LReward::KEY));
}

TEST_F(PuzzleRules, DoublingForDisplay) {
    struct Case {
        std::string expire, value, wantExpire, wantValue;
    };
    for (const Case& c :
         std::vector<Case>{{"3", "", "6", ""},
                           {"0", "250", "0", "500"},
                           {"", "1500000", "", "3000000"},
                           {"7x", "100", "7x", "100"},  // the rest stays when one is unreadable
                           {"2", "lots", "4", "lots"}}) {
        DRewardItem r;
        r.time_expire = c.expire;
        r.value = c.value;
        const DRewardItem d = LGamePuzzle::DoubleForDisplay(r);
        EXPECT_EQ(d.time_expire, c.wantExpire) << c.expire << "/" << c.value;
        EXPECT_EQ(d.value, c.wantValue) << c.expire << "/" << c.value;
    }
}

TEST_F(PuzzleRules, AFailedFirstLoadOffersRetryAndNoStart) {
    LGamePuzzle& s = Open("no-such-puzzle", false);
    EXPECT_FALSE(s.PuzzleLoaded());
    EXPECT_FALSE(s.goBtStart->ActiveSelf());
    auto* popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->content, "2_Puzzle/PZ_LOAD_FAIL");
    // Retry with a puzzle that exists now.
    PuzzleSelection::_puzzleId = FirstMate();
    rig->app.TapNode(popup->BtOk());
    ASSERT_TRUE(Pump([&] { return s.PuzzleLoaded(); }));
    EXPECT_TRUE(s.goBtStart->ActiveSelf());
}

TEST_F(PuzzleRules, AFailedSolveReportKeepsThePanelAndIsSentAgain) {
    LGamePuzzle& s = Open(FirstMate(), false);
    Start();
    s.ShowGameOver(true);  // the board is not mated: the backend refuses the report
    ASSERT_TRUE(Pump([&] { return s.Pending(APICode::USER_GIAITHE) == 0; }));
    Seconds(0.6);
    EXPECT_TRUE(s.goGameOver->ActiveSelf());
    EXPECT_TRUE(s.ResultUnsent());
    auto* popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->content, "2_Puzzle/PZ_RESEND");
    const size_t from = heard.size();
    rig->app.TapNode(popup->BtOk());
    Await(APICode::USER_GIAITHE, from);
}

TEST_F(PuzzleRules, OnlyAnswersToItsOwnRequests) {
    LGamePuzzle& s = Open(FirstMate(), false);
    Start();
    s.cacheUseItem = "hint";
    const std::string shop = store->GetShopItemByImgId(ProductType::PUZZLE, "hint")->shopid;
    // Another screen's free item and puzzle: this screen spends nothing and loads nothing.
    const size_t from = heard.size();
    GameWebService::SendVexaFreeItem(shop);
    GameWebService::SendGetVexaDetail("", false);
    Await(APICode::VEXA_FREEITEM, from);
    Await(APICode::VEXA_DETAIL, from);
    Seconds(0.5);
    EXPECT_FALSE(WasHeard(APICode::VEXA_USEITEM, from));
    EXPECT_TRUE(GamePlayManager::isGameRuning);  // the board in play was not replaced
    EXPECT_EQ(s.Pending(APICode::VEXA_FREEITEM), 0);
}

TEST_F(PuzzleRules, ClosingAfterASignOutSendsNoDailyRequest) {
    LGamePuzzle& s = Open(FirstMate(), true);
    store->_signinType = SigninType::NONE;
    const size_t from = heard.size();
    Tap(s.btExit);
    Seconds(1);
    Pump([] { return false; }, std::chrono::seconds(1));
    EXPECT_FALSE(WasHeard(APICode::VEXA_DAILY, from));
}

TEST_F(PuzzleRules, KeyboardShortcuts) {
    LGamePuzzle& s = Open(FirstMate(), false);
    Start();
    // From the keyboard through the loop, as the desktop delivers it.
    vx::KeyEvent h;
    h.key = vx::Key::H;
    rig->app.Loop().KeyDown(h);
    EXPECT_TRUE(h.handled);
    EXPECT_EQ(s.Pending(APICode::VEXA_USEITEM), 1);
    ASSERT_TRUE(Pump([&] { return ArrowsShown() == 1; }));
    EXPECT_TRUE(s.HandleKey("r", false));
    Seconds(0.6);
    ASSERT_NE(TopPopup(), nullptr);
    EXPECT_EQ(TopPopup()->content, "2_Puzzle/PZ_REPLAY");
    EXPECT_TRUE(s.HandleKey("escape", false));  // the popup first
    Seconds(0.6);
    EXPECT_EQ(TopPopup(), nullptr);
    EXPECT_TRUE(LayerOpen(LGamePuzzle::KEY));
    EXPECT_FALSE(s.HandleKey("q", false));
    EXPECT_TRUE(s.HandleKey("z", true));  // nothing to undo yet: no request
    EXPECT_EQ(s.Pending(APICode::VEXA_USEITEM), 0);
    EXPECT_TRUE(s.HandleKey("escape", false));
    Seconds(0.8);
    EXPECT_FALSE(LayerOpen(LGamePuzzle::KEY));
}

}  // namespace
}  // namespace vexaquz::screens
