// Puzzle journeys: today's daily puzzle opened, a hint item used, the mate played on the game's
// board against the analysis engine (the puzzle session, hints included), the solve reported,
// ranked and listed, its bonus doubled; energy spent on regular puzzles; the engine client's
// queries with a minted token and with tokens the service must refuse.
#include <algorithm>
#include <functional>

#include "app/GameCatalogue.h"
#include "board/SfsMove.h"
#include "engine/DAIBestMove.h"
#include "integration/JourneyFixture.h"
#include "puzzle/DPuzzleDoneList.h"
#include "puzzle/DPuzzleItem.h"
#include "puzzle/DPuzzleRank.h"
#include "puzzle/GamePuzzleManager.h"
#include "puzzle/PuzzleSessionHooks.h"

namespace vexaquz::integration {
namespace {

// The shared popup and the puzzle screen as the session sees them, recorded.
class RecordingPuzzleScreen final : public PuzzlePopup, public PuzzleScreenView, public GameOverListener {
public:
    void OpenPopup(const std::string& title, const std::string& content, bool) override {
        popups.push_back({title, content});
    }
    void OpenPopup(const std::string& title, const std::string& content, std::function<void()>,
                   bool) override {
        popups.push_back({title, content});
    }
    void ShowMove(int num) override { moves.push_back(num); }
    void ClosePuzzleScreen() override { ++closed; }
    void ShowGameOver(bool isWin) override { gameOvers.push_back(isWin); }

    std::vector<Popup> popups;
    std::vector<int> moves;
    std::vector<bool> gameOvers;
    int closed = 0;
};

class CountingArrowPool final : public PuzzleArrowPool {
public:
    void LoadArrow(int, int, int, int, bool, int, bool) override { ++shown; }
    void GiveBackAll() override { shown = 0; }
    int shown = 0;
};

class PuzzleJourneyTest : public JourneyTest {
protected:
    void SetUp() override {
        JourneyTest::SetUp();
        if (HasFatalFailure()) return;
        user_ = PlayNow();
        LoadPlayerData();
    }
    void TearDown() override {
        engineHeard_.Disconnect();
        session_.reset();  // its engine client sends through the fixture's HttpClient
        JourneyTest::TearDown();
    }

    // The puzzle screen opens: the session starts on a fresh board with the engine client.
    void OpenPuzzleScreen() {
        board_.puzzleScreen = &screen_;
        board_.Initialize();
        session_ =
            std::make_unique<GamePuzzleManager>(loop_.GetScheduler(), board_, *http_, EngineSettings());
        session_->SetPopup(&screen_);
        session_->SetUIPuzzle(&screen_);
        session_->SetArrowPool(&arrows_);
        session_->SetPlayerStore(store_.get());
        session_->Start();
        engineHeard_ =
            session_->AIService()->AddListener([this](const std::string&, int status, const std::string&) {
                engineStatuses_.push_back(status);
            });
        Frame();
    }

    // The puzzle arrives: loaded, and the Start button pressed.
    void LoadAndStart(const DPuzzleDetail& detail) {
        std::string error;
        ASSERT_TRUE(session_->LoadBoard(detail.data.fen, &error)) << error;
        board_.StartBattle();
        board_.ShowAllChessText();
    }

    // Waits for the hint asked for and plays it through its arrow.
    bool PlayTheHint(size_t answersBefore) {
        if (!Pump([&] { return engineStatuses_.size() > answersBefore; })) return false;
        Frame();
        return session_->tableMoves && arrows_.shown == 1 && session_->PuzzleArrowMove();
    }

    // The engine's reply to the player's move (or its "checkmate"), then the win's delay.
    bool AwaitReply() {
        const size_t before = engineStatuses_.size();
        Advance(GamePuzzleManager::MOVE_DELAY);
        if (!Pump([&] { return engineStatuses_.size() > before; })) return false;
        Advance(GamePuzzleManager::WIN_DELAY + 0.05);
        return true;
    }

    // Plays the engine's hints (the first one already asked for, answers counted from
    // `answers`) until the engine finds the defender mated and the game is won.
    ::testing::AssertionResult PlayHintsToMate(int mateIn, size_t answers) {
        for (int move = 1; screen_.gameOvers.empty(); ++move) {
            if (move > mateIn) return ::testing::AssertionFailure() << "no mate within " << mateIn;
            if (move > 1) {
                answers = engineStatuses_.size();
                session_->PuzzleHint();
            }
            if (!PlayTheHint(answers)) return ::testing::AssertionFailure() << "no hint for move " << move;
            if (!AwaitReply()) return ::testing::AssertionFailure() << "no reply to move " << move;
            if (move < mateIn && screen_.gameOvers.empty() && session_->allFens.size() != size_t(move))
                return ::testing::AssertionFailure() << "reply to move " << move << " not played";
        }
        if (screen_.gameOvers != std::vector<bool>{true}) return ::testing::AssertionFailure() << "not won";
        if (!screen_.popups.empty()) return ::testing::AssertionFailure() << screen_.popups[0];
        if (!std::all_of(engineStatuses_.begin(), engineStatuses_.end(), [](int s) { return s == 0; }))
            return ::testing::AssertionFailure() << "a query failed";
        return ::testing::AssertionSuccess();
    }

    DPuzzleDetail OpenPuzzle(const std::string& id, bool isDaily) {
        return Payload<DPuzzleDetail>(
            Call(APICode::VEXA_DETAIL, [&] { GameWebService::SendGetVexaDetail(id, isDaily); }));
    }

    DUserInfo user_;
    GamePlayManager board_;
    RecordingPuzzleScreen screen_;
    CountingArrowPool arrows_;
    std::unique_ptr<GamePuzzleManager> session_;
    vx::Connection engineHeard_;
    std::vector<int> engineStatuses_;
};

TEST_F(PuzzleJourneyTest, DailyPuzzleIsMatedWithTheEngineThenReportedRankedAndListed) {
    const std::string id = daily_.GetCurrentId();
    ASSERT_FALSE(id.empty());
    const DPuzzleDetail detail = OpenPuzzle(id, true);
    EXPECT_EQ(detail.data.id, id);
    EXPECT_EQ(detail.GetEnergy(), 5);  // the daily series costs no energy
    const int mateIn = app_->Catalogue().FindPuzzle(id)->mateIn;

    OpenPuzzleScreen();
    LoadAndStart(detail);

    // The first hint is the bag's hint item, spent through the backend.
    const DBagItem* hint = store_->GetBagItem(ProductType::PUZZLE, "hint");
    ASSERT_NE(hint, nullptr);
    const std::string hintShop = hint->shopid;
    const auto used = Payload<DPuzzleUseItem>(
        Call(APICode::VEXA_USEITEM, [&] { GameWebService::SendVexaUseItem(hintShop); }));
    size_t answers = engineStatuses_.size();
    session_->PuzzleHint();
    store_->ReplateUserNunberItem(ProductType::PUZZLE, "hint", used.GetCount());
    EXPECT_EQ(Count("hint"), 2);

    // Then the engine's hints, move after move, until it finds the defender mated.
    ASSERT_TRUE(PlayHintsToMate(mateIn, answers));
    const int moves = screen_.moves.back();
    const std::string fen = board_.GetFENFromBoard();

    // The report: gold and experience totals, the reward, the daily progress.
    const DUserlevel before = store_->GetLevel();
    const auto done = Payload<DPuzzleDone>(Call(APICode::USER_GIAITHE, [&] {
        GameWebService::SendUserGiaiThe(id, std::to_string(moves), 42.5F, fen, true);
    }));
    const std::int64_t reward = 50 + 25 * mateIn + 100;
    ASSERT_EQ(done.GetMoney(), 2000 + reward);
    store_->UpdateUserGold(*done.GetMoney());
    store_->UpdateUserExp(done.exp);
    EXPECT_EQ(done.exp, 10 + 10 * mateIn);
    const auto rewards = store_->AddUserItemFromReward(done.list_item);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].value, std::to_string(reward));
    daily_.ApplyPuzzleDone(done, true);
    EXPECT_EQ(daily_._puzzleDaily->current_done, "1");
    EXPECT_GE(store_->GetLevel().level, before.level);
    EXPECT_EQ(store_->_user.gold_money, ServerGold(user_.userid));

    // One opening pays once; the next daily list agrees with the local progress.
    ExpectRefused(Call(APICode::USER_GIAITHE, [&] {
        GameWebService::SendUserGiaiThe(id, std::to_string(moves), 42.5F, fen, true);
    }));
    const auto next =
        Payload<DPuzzleDaily>(Call(APICode::VEXA_DAILY, [] { GameWebService::SendGetVexaDaily(); }));
    EXPECT_EQ(next.current_done, "1");
    EXPECT_EQ(next.GetCurrentId(), daily_.GetCurrentId());

    // Rankings of the day and of all time, the puzzle's own table, the solved list.
    for (const char* key : {APICode::VEXA_RANK_DAILY, APICode::VEXA_RANK}) {
        SCOPED_TRACE(key);
        const auto rank = Payload<DPuzzleRank>(Call(key, [&] {
            key == std::string(APICode::VEXA_RANK) ? GameWebService::SendGetVexaRank()
                                                   : GameWebService::SendGetVexaRankDaily();
        }));
        ASSERT_EQ(rank.list_rank.size(), 1u);
        EXPECT_EQ(rank.list_rank[0].userid, user_.userid);
        EXPECT_EQ(rank.list_rank[0].the, "1");
        EXPECT_EQ(rank.list_rank[0].totat_time, "43");
        EXPECT_EQ(rank.user_rank.sothe, 1);
        EXPECT_EQ(rank.user_rank.total_time, 43);
        EXPECT_TRUE(rank.user_rank.HasPosition());
    }
    const auto table =
        Payload<DPuzzleRankThe>(Call(APICode::VEXA_RANKTHE, [&] { GameWebService::SendGetVexaRankThe(id); }));
    ASSERT_EQ(table.top_time.size(), 1u);
    EXPECT_EQ(table.top_time[0].id_data, id);
    EXPECT_EQ(table.top_time[0].numberMoves, std::to_string(moves));
    EXPECT_EQ(table.user_movers, moves);
    EXPECT_EQ(table.user_time, 43);
    const auto solved =
        Payload<DPuzzleDoneList>(Call(APICode::VEXA_DONE, [] { GameWebService::SendGetVexaDone(0, 20); }));
    ASSERT_EQ(solved.data.size(), 1u);
    EXPECT_EQ(solved.total_page, 1);
    EXPECT_EQ(solved.data[0].id_data, id);
    EXPECT_FALSE(solved.data[0].IsNone());
    EXPECT_EQ(solved.data[0].display_name, user_.display_name);

    // The doubled bonus, once.
    const auto bonus =
        Payload<DPaymentDone>(Call(APICode::VEXA_ADSBONUS, [&] { GameWebService::SendVexaAdsBonus(id); }));
    EXPECT_EQ(bonus.money, std::to_string(2000 + 2 * reward));
    EXPECT_EQ(store_->AddUserItemFromReward(bonus.list_item).size(), 1u);
    ExpectRefused(Call(APICode::VEXA_ADSBONUS, [&] { GameWebService::SendVexaAdsBonus(id); }));
}

TEST_F(PuzzleJourneyTest, RegularPuzzleSpendsEnergyAndItsSolveChoosesTheNextOne) {
    // A mate in two of the catalogue: the engine defends once before it is mated.
    const auto& all = app_->Catalogue().Puzzles();
    const auto two =
        std::find_if(all.begin(), all.end(), [](const server::Puzzle& p) { return p.mateIn == 2; });
    ASSERT_NE(two, all.end());
    const DPuzzleDetail detail = OpenPuzzle(two->id, false);
    EXPECT_EQ(detail.data.id, two->id);
    ASSERT_EQ(detail.GetEnergy(), 4);
    store_->ReplateUserNunberItem(ProductType::PUZZLE, "energie", *detail.GetEnergy());
    EXPECT_EQ(Count("energie"), 4);
    const DPuzzleEnergie energy = LoadEnergy();
    EXPECT_EQ(energy.puzzle_energie, 4);
    EXPECT_EQ(energy.time_config, 1800);
    EXPECT_DOUBLE_EQ(energy.GetCountDown(), 1800);

    OpenPuzzleScreen();
    LoadAndStart(detail);
    session_->PuzzleHint();
    ASSERT_TRUE(PlayTheHint(0));
    ASSERT_TRUE(AwaitReply());
    ASSERT_EQ(session_->allFens.size(), 1u);
    ASSERT_TRUE(session_->IsCanUndo());

    // An undo item spent through the backend takes the move pair back.
    const std::string undoShop = store_->GetBagItem(ProductType::PUZZLE, "undo")->shopid;
    const auto undo = Payload<DPuzzleUseItem>(
        Call(APICode::VEXA_USEITEM, [&] { GameWebService::SendVexaUseItem(undoShop); }));
    session_->PuzzleUndo();
    store_->ReplateUserNunberItem(ProductType::PUZZLE, "undo", undo.GetCount());
    EXPECT_EQ(Count("undo"), 2);
    EXPECT_EQ(board_.GetFENFromBoard(), session_->realFen);
    EXPECT_EQ(screen_.moves.back(), 0);

    const size_t answers = engineStatuses_.size();
    session_->PuzzleHint();
    ASSERT_TRUE(PlayHintsToMate(2, answers));
    EXPECT_EQ(screen_.moves.back(), 2);
    const auto done = Payload<DPuzzleDone>(Call(APICode::USER_GIAITHE, [&] {
        GameWebService::SendUserGiaiThe(two->id, "2", 61.25F, board_.GetFENFromBoard(), false);
    }));
    EXPECT_EQ(done.GetMoney(), 2000 + 50 + 25 * 2);
    EXPECT_EQ(done.exp, 30);
    EXPECT_NE(done.id, two->id);
    daily_.ApplyPuzzleDone(done, false);
    EXPECT_EQ(daily_._puzzleDaily->idrandom, done.id);
    EXPECT_EQ(daily_._puzzleDaily->current_done, "0");

    // Half an hour later one point is back and the next is due in a whole period.
    AdvanceServer(1800);
    EXPECT_EQ(LoadEnergy().puzzle_energie, 5);

    for (int left = 4; left >= 0; --left)
        EXPECT_EQ(OpenPuzzle("", false).GetEnergy(), left);
    ExpectRefused(Call(APICode::VEXA_DETAIL, [] { GameWebService::SendGetVexaDetail("", false); }));
    ASSERT_FALSE(presenter_.popups.empty());
    EXPECT_EQ(presenter_.popups.back().title, "ERROR");

    // The free energy of a watched video, within today's allowance.
    const DShopItem* shop = store_->GetShopItemByImgId(ProductType::PUZZLE, "energie");
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(daily_.IsHaveFreeHeart());
    const std::string shopid = shop->shopid;
    EXPECT_EQ(Call(APICode::VEXA_FREEITEM, [&] { GameWebService::SendVexaFreeItem(shopid); }).status,
              NxWebServiceStatus::OK);
    daily_.ReduceFreeItem(PuzzleDailyState::KEY_ENERGY, 1);
    EXPECT_EQ(OpenPuzzle("", false).GetEnergy(), 0);
    const auto after =
        Payload<DPuzzleDaily>(Call(APICode::VEXA_DAILY, [] { GameWebService::SendGetVexaDaily(); }));
    EXPECT_EQ(after.freeHeart, daily_._puzzleDaily->freeHeart);
}

// The engine client against the analysis route: a deployment's minted token is accepted, any
// other is refused and reaches the listeners as a failed query.
TEST_F(PuzzleJourneyTest, EngineAnswersOnlyATokenSignedByTheServer) {
    struct Outcome {
        std::string code;
        int status = -1;
        std::string data;
    };
    auto query = [&](const AIServiceSettings& settings, const std::string& code, const std::string& fen) {
        AIServiceManager engine(*http_, settings);
        std::optional<Outcome> outcome;
        const vx::Connection c =
            engine.AddListener([&](const std::string& k, int status, const std::string& data) {
                outcome = Outcome{k, status, data};
            });
        engine.AIQueryBestMove(code, fen, GamePuzzleManager::DEPTH);
        EXPECT_TRUE(Pump([&] { return outcome.has_value(); }));
        return outcome.value_or(Outcome{});
    };

    const std::string puzzle = "3k5/R8/1R7/9/9/9/9/9/9/4K4 w";
    const Outcome hint = query(EngineSettings(), "aisugget", puzzle);
    EXPECT_EQ(hint.code, "aisugget");
    ASSERT_EQ(hint.status, AIServiceManager::STATUS_OK);
    auto answer = DAIBestMove::Parse(hint.data);
    ASSERT_TRUE(answer) << hint.data;
    EXPECT_EQ(answer->StatusCode, 200);
    EXPECT_EQ(answer->GetBestMove(), "b7b9");
    EXPECT_FALSE(SfsMove(answer->GetBestMove()).IsEmpty());

    const Outcome mated = query(EngineSettings(), "aicheckmate", "1R1k5/R8/9/9/9/9/9/9/9/4K4 b");
    ASSERT_EQ(mated.status, AIServiceManager::STATUS_OK);
    EXPECT_TRUE(DAIBestMove::Parse(mated.data)->IsCheckmate());

    const std::string base = BaseUrl() + "/analysis/xiangqi/";
    const AIServiceSettings refused[] = {
        {base, ""},
        {base, "Bearer not.a.token"},
        {base, "Bearer " + server::MintAnalysisToken("another-secret", ServerNow(), 3600)},
        {base, "Bearer " + server::MintAnalysisToken(app_->AnalysisSecret(), ServerNow() - 7200, 3600)},
        {base, server::MintAnalysisToken(app_->AnalysisSecret(), ServerNow(), 3600)},  // no "Bearer"
    };
    for (const AIServiceSettings& settings : refused) {
        SCOPED_TRACE(settings.token);
        const Outcome o = query(settings, "aimove", puzzle);
        EXPECT_EQ(o.status, AIServiceManager::STATUS_FAILED);
        EXPECT_TRUE(o.data.empty());
    }
}

}  // namespace
}  // namespace vexaquz::integration
