// Journeys of the puzzle screen against vexaquz-server: the daily puzzle solved on the board
// (win panel with rewards, the solve recorded and ranked, the bonus doubled once), a regular
// puzzle's energy, a hint item's arrow, an undo, and a loss the engine confirms; with
// screenshots in Vietnamese and Chinese.
#include "economy/LReward.h"
#include "economy/UILRewardItem.h"
#include "puzzle/DPuzzleDoneList.h"
#include "puzzle/screens/PuzzleScreenFixture.h"
#include "ui_kit/NxCountUpLite.h"

namespace vexaquz::screens {
namespace {

class PuzzleJourney : public PuzzleScreenTest {
protected:
    std::string DailyId() { return Daily().GetCurrentId(); }
    // A mate in two of today's series (the series climbs: it comes after the mates in one).
    std::string MateInTwoId() {
        for (const auto& p : Daily()._puzzleDaily->data)
            if (p.title == "Mate in 2") return p.id;
        return OtherMateId();
    }
    // A mate of the catalogue that is not today's first daily puzzle.
    std::string OtherMateId() {
        const auto& list = Daily()._puzzleDaily->data;
        return list.size() > 1 ? list[1].id : list[0].id;
    }
};

TEST_F(PuzzleJourney, DailyPuzzleSolvedShowsRewardsAndIsRecordedAndRanked) {
    const std::string id = DailyId();
    ASSERT_FALSE(id.empty());
    LGamePuzzle& s = Open(id, true);
    // Ready: the cover and Start over the board, no in-play Next, no energy badges.
    EXPECT_TRUE(s.PuzzleLoaded());
    EXPECT_TRUE(s.goTableBlack->ActiveSelf());
    EXPECT_TRUE(s.goBtStart->ActiveSelf());
    EXPECT_FALSE(s.goBtNext->ActiveSelf());
    EXPECT_EQ(s.txtPuzzleId->Text(), "ID: " + id);
    EXPECT_EQ(s.txtMove->Text(), "0");
    for (vx::Node* badge : s.goHeartAds)
        EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_FALSE(ads.barClickable);
    EXPECT_GE(ads.barHidden, 1);
    EXPECT_TRUE(rig->Shot("puzzle_ready_vi.png"));

    Start();
    EXPECT_FALSE(s.goTableBlack->ActiveSelf());
    EXPECT_TRUE(s.countUp->Ticking());
    ASSERT_TRUE(Solve());
    EXPECT_TRUE(s.isWin);
    EXPECT_FALSE(s.countUp->Ticking());
    ASSERT_TRUE(Pump([&] { return s.Pending(APICode::USER_GIAITHE) == 0; }));
    EXPECT_FALSE(s.ResultUnsent());
    // The win panel with its rewards, the double-reward offer, and Next only while the series goes on.
    EXPECT_TRUE(s.goGameOver->ActiveSelf());
    EXPECT_FALSE(s.goGameOverReplay->ActiveSelf());
    EXPECT_EQ(s.goGameOverNext->ActiveSelf(), Daily()._puzzleDaily->HasNext(id));
    ASSERT_TRUE(s.goReward->ActiveSelf());
    size_t tiles = 0;
    for (auto* t : s.uiRewards)
        tiles += t->ActiveSelf();
    EXPECT_GE(tiles, 1u);
    EXPECT_TRUE(s.goRewardBtX2->ActiveSelf());
    EXPECT_EQ(Daily()._puzzleDaily->current_done, "1");
    Seconds(1);
    EXPECT_TRUE(rig->Shot("puzzle_win_vi.png"));

    // The server has it among the player's solves, and the puzzle's ranking lists the player.
    const auto done =
        Payload<DPuzzleDoneList>(Call(APICode::VEXA_DONE, [] { GameWebService::SendGetVexaDone(0, 20); }));
    EXPECT_TRUE(
        std::any_of(done.data.begin(), done.data.end(), [&](const auto& d) { return d.id_data == id; }));
    Tap(s.btRanking);
    ASSERT_TRUE(Pump([&] { return s.Pending(APICode::VEXA_RANKTHE) == 0; }));
    Seconds(0.6);
    EXPECT_TRUE(LayerOpen("LPuzzleRank"));
    const auto& top = LGamePuzzle::_rankThe.top_time;
    EXPECT_TRUE(std::any_of(top.begin(), top.end(), [&](const auto& d) { return d.userid == user.userid; }));
    CloseLayer("LPuzzleRank");

    // The bonus: asked for once however often the button is pressed; the tiles double once.
    const std::string before = s.uiRewards[0]->txtValue->Text() + s.uiRewards[0]->txtExpire->Text();
    const size_t from = heard.size();
    s.BtX2ClickListener();
    EXPECT_FALSE(s.goRewardBtX2->ActiveSelf());
    s.BtX2ClickListener();
    EXPECT_EQ(s.Pending(APICode::VEXA_ADSBONUS), 1);
    ASSERT_TRUE(Pump([&] { return s.Pending(APICode::VEXA_ADSBONUS) == 0; }));
    Seconds(0.6);
    EXPECT_TRUE(s.RewardsDoubled());
    EXPECT_FALSE(s.goRewardBtX2->ActiveSelf());
    EXPECT_NE(s.uiRewards[0]->txtValue->Text() + s.uiRewards[0]->txtExpire->Text(), before);
    EXPECT_TRUE(LayerOpen(LReward::KEY));
    int bonuses = 0;
    for (size_t i = from; i < heard.size(); ++i)
        bonuses += heard[i].code == APICode::VEXA_ADSBONUS;
    EXPECT_EQ(bonuses, 1);
    CloseLayer(LReward::KEY);

    // Leaving a daily puzzle refreshes the main menu's daily record.
    const size_t beforeClose = heard.size();
    Tap(s.btExit);
    Seconds(0.8);
    EXPECT_FALSE(LayerOpen(LGamePuzzle::KEY));
    Await(APICode::VEXA_DAILY, beforeClose);
    rig->app.Step();
    EXPECT_FALSE(rig->layers->IsLayerLoadingActive());
    EXPECT_TRUE(ads.barClickable);
}

TEST_F(PuzzleJourney, RegularPuzzleCostsOneEnergyOnScreenAndOnTheServer) {
    const int before = ServerEnergy();
    ASSERT_GT(before, 0);
    LGamePuzzle& s = Open(OtherMateId(), false);
    EXPECT_TRUE(s.goBtNext->ActiveSelf());
    EXPECT_EQ(s.txtHeart->Text(), std::to_string(before - 1));
    EXPECT_EQ(Count("energie"), before - 1);
    EXPECT_EQ(ServerEnergy(), before - 1);
}

TEST_F(PuzzleJourney, HintItemDrawsTheArrowAndUndoRestoresThePosition) {
    LGamePuzzle& s = Open(MateInTwoId(), false);
    Start();
    const int hints = Count("hint");
    ASSERT_GT(hints, 0);
    Tap(s.btHint);
    EXPECT_EQ(s.Pending(APICode::VEXA_USEITEM), 1);
    ASSERT_TRUE(Pump([&] { return ArrowsShown() == 1; }));
    EXPECT_FALSE(s.HintInFlight());
    EXPECT_EQ(s.txtHintNum->Text(), std::to_string(hints - 1));
    EXPECT_EQ(Count("hint"), hints - 1);
    ASSERT_TRUE(s.Session().tableMoves.has_value());
    Seconds(0.5);
    EXPECT_TRUE(rig->Shot("puzzle_hint_vi.png"));

    // A move the engine answers, then the undo takes the pair back.
    const std::string start = Board().GetFENFromBoard();
    const int undos = Count("undo");
    ASSERT_GT(undos, 0);
    auto* from = s.Session().tableMoves->at(0);
    auto* to = s.Session().tableMoves->at(1);
    rig->app.TapNode(Point(from->x, from->y));
    rig->app.TapNode(Point(to->x, to->y));
    EXPECT_EQ(ArrowsShown(), 0);
    ASSERT_TRUE(Pump([&] { return GamePlayManager::isMyTurn || s.goGameOver->ActiveSelf(); }));
    if (s.goGameOver->ActiveSelf()) GTEST_SKIP() << "the hinted move mated at once: nothing to undo";
    Seconds(0.5);
    EXPECT_EQ(s.txtMove->Text(), "1");
    Tap(s.btUndo);
    ASSERT_TRUE(Pump([&] { return s.Pending(APICode::VEXA_USEITEM) == 0; }));
    Seconds(0.5);
    EXPECT_EQ(Board().GetFENFromBoard(), start);
    EXPECT_EQ(s.txtMove->Text(), "0");
    EXPECT_EQ(s.txtUndoNum->Text(), std::to_string(undos - 1));
}

TEST_F(PuzzleJourney, LossConfirmedByTheEngineShowsTheLossPanel) {
    LGamePuzzle& s = Open(LOST_ID, false);
    Start();
    TapMove(SfsMove("i6i7"));
    ASSERT_TRUE(Pump([&] { return s.goGameOver->ActiveSelf(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(s.isWin);
    EXPECT_EQ(s.Pending(APICode::USER_GIAITHE), 0);  // a loss is not reported
    EXPECT_TRUE(s.goGameOverReplay->ActiveSelf());
    EXPECT_TRUE(s.goGameOverNext->ActiveSelf());
    EXPECT_FALSE(s.goReward->ActiveSelf());
    EXPECT_EQ(ads.interstitials, std::vector<int>{LGamePuzzle::INTERSTITIAL_RATE_LOSS});
    Seconds(1);
    EXPECT_TRUE(rig->Shot("puzzle_loss_vi.png"));
}

TEST_F(PuzzleJourney, ScreensInChinese) {
    rig->UseLanguage("zh-CN");
    LGamePuzzle& s = Open(DailyId(), true);
    EXPECT_TRUE(rig->Shot("puzzle_ready_zh-CN.png"));
    Start();
    Tap(s.btHint);
    ASSERT_TRUE(Pump([&] { return ArrowsShown() == 1; }));
    Seconds(0.5);
    EXPECT_TRUE(rig->Shot("puzzle_hint_zh-CN.png"));
    rig->app.TapNode(Point(s.Session().tableMoves->at(0)->x, s.Session().tableMoves->at(0)->y));
    rig->app.TapNode(Point(s.Session().tableMoves->at(1)->x, s.Session().tableMoves->at(1)->y));
    ASSERT_TRUE(Solve());
    ASSERT_TRUE(Pump([&] { return s.Pending(APICode::USER_GIAITHE) == 0; }));
    Seconds(1);
    EXPECT_TRUE(rig->Shot("puzzle_win_zh-CN.png"));
    Tap(s.goGameOverClose);
    Seconds(0.3);
    Tap(s.btExit);
    Seconds(0.8);
    Open(LOST_ID, false);
    Start();
    TapMove(SfsMove("i6i7"));
    ASSERT_TRUE(Pump([&] { return screen->goGameOver->ActiveSelf(); }, std::chrono::seconds(20)));
    Seconds(1);
    EXPECT_TRUE(rig->Shot("puzzle_loss_zh-CN.png"));
}

}  // namespace
}  // namespace vexaquz::screens
