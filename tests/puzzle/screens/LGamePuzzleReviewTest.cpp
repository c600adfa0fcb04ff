// The puzzle screen's move list and solution review against vexaquz-server: the pairs of a real
// game in the player's notation (numbered, the newest marked, undo taking its pair back, redrawn
// for another notation or language), and the engine's line after the game (built, stepped,
// played to the mate, kept for the run; a service that fails), with screenshots.
#include <regex>

#include "board/BoardPerft.h"
#include "puzzle/NotationPreference.h"
#include "puzzle/PuzzleSolutionLine.h"
#include "puzzle/screens/PuzzleScreenFixture.h"
#include "puzzle/screens/UIMoveList.h"
#include "ui_kit/NxScrollView.h"

namespace vexaquz::screens {
namespace {

class PuzzleReview : public PuzzleScreenTest {
protected:
    void SetUp() override {
        PuzzleScreenTest::SetUp();
        store->_setting.notation.clear();  // the language's notation
    }

    std::string MateInTwoId() {
        for (const auto& p : Daily()._puzzleDaily->data)
            if (p.title == "Mate in 2") return p.id;
        return Daily()._puzzleDaily->data.back().id;
    }
    UIMoveList& List() { return *screen->goMoveList; }
    std::vector<UIMoveList::Pair> Pairs() { return List().Pairs(); }

    // Plays the engine's best move for Red and waits for the reply (or the end).
    void PlayBest() {
        ASSERT_TRUE(Pump([&] { return GamePlayManager::isMyTurn; }));
        Seconds(0.5);
        const SfsMove m = BestMove();
        ASSERT_FALSE(m.IsEmpty()) << solverAnswer;
        TapMove(m);
        Seconds(0.5);
        ASSERT_TRUE(Pump([&] { return GamePlayManager::isMyTurn || screen->goGameOver->ActiveSelf(); }));
        Seconds(2.5);
    }

    // Engine queries of the review heard on the screen's engine client.
    void CountSolutionQueries() {
        solutionHeard = screen->Session().AIService()->AddListener(
            [this](const std::string& code, int, const std::string&) {
                solutionQueries += code.rfind(PuzzleSolutionLine::CODE, 0) == 0;
            });
    }
    bool AwaitLine() {
        return Pump([&] { return !screen->ReviewLoading(); }, std::chrono::seconds(60));
    }

    // No legal move for the side to move in `fen`, by the board rules.
    static bool NoMoveIn(const std::string& fen) {
        const int turn = GamePlayManager::currentTurn;
        GamePlayManager rules;
        EXPECT_TRUE(rules.PlaceBoard(GamePlayManager::GetBoardPieceFromFEN(fen)));
        const bool none = LegalMoves(rules).empty();
        GamePlayManager::currentTurn = turn;
        return none;
    }

    // The board's placement (the side to move of a frozen board is not the line's business).
    std::string Placement() {
        return Board().GetFENFromBoard().substr(0, Board().GetFENFromBoard().find(' '));
    }
    static std::string Placement(const std::string& fen) { return fen.substr(0, fen.find(' ')); }

    vx::Connection solutionHeard;
    int solutionQueries = 0;
};

TEST_F(PuzzleReview, MoveListPairsFollowTheGameAndUndoAndRedrawForNotationAndLanguage) {
    LGamePuzzle& s = Open(MateInTwoId(), false);
    EXPECT_TRUE(Pairs().empty());
    EXPECT_TRUE(List().Find("txtEmpty")->ActiveSelf());
    Start();

    // One move and the engine's reply: pair 1, Vietnamese for a vi player, the reply marked.
    ASSERT_NO_FATAL_FAILURE(PlayBest());
    if (s.goGameOver->ActiveSelf()) GTEST_SKIP() << "the engine's first move mated at once";
    ASSERT_EQ(Pairs().size(), 1u);
    EXPECT_EQ(Pairs()[0].number, "1.");
    const std::regex vietnamese(R"(^(Tg|S|T|X|P|M|B)([1-9]|t|g|s|tt|ss)[.\-/][1-9]$)");
    EXPECT_TRUE(std::regex_match(Pairs()[0].red, vietnamese)) << Pairs()[0].red;
    EXPECT_TRUE(std::regex_match(Pairs()[0].black, vietnamese)) << Pairs()[0].black;
    EXPECT_EQ(List().HighlightedText(), Pairs()[0].black);
    EXPECT_FALSE(List().Find("txtEmpty")->ActiveSelf());
    Seconds(0.5);
    EXPECT_TRUE(rig->Shot("puzzle_movelist_vi.png"));

    // Another notation or language redraws the shown pair at once.
    NotationPreference::Choose(NotationSystem::WXF);
    EXPECT_TRUE(std::regex_match(Pairs()[0].red, std::regex(R"(^[KAEHRCP+\-1-9][1-9+\-.]*$)")))
        << Pairs()[0].red;
    NotationPreference::Choose(NotationSystem::CHINESE);
    const std::string traditional = Pairs()[0].red + Pairs()[0].black;
    rig->UseLanguage("zh-CN");
    const std::string simplified = Pairs()[0].red + Pairs()[0].black;
    EXPECT_EQ(simplified.find("車"), std::string::npos) << simplified;
    EXPECT_EQ(simplified.find("進"), std::string::npos) << simplified;
    EXPECT_NE(traditional, simplified);
    Seconds(0.5);
    EXPECT_TRUE(rig->Shot("puzzle_movelist_zh-CN.png"));
    NotationPreference::Choose(NotationSystem::WXF);
    rig->UseLanguage("en");
    Seconds(0.5);
    EXPECT_TRUE(rig->Shot("puzzle_movelist_en.png"));

    // Undo takes the pair (the move and its reply) back.
    ASSERT_GT(Count("undo"), 0);
    Tap(s.btUndo);
    ASSERT_TRUE(Pump([&] { return s.Pending(APICode::VEXA_USEITEM) == 0; }));
    Seconds(0.5);
    EXPECT_TRUE(Pairs().empty());
    EXPECT_TRUE(s.Session().moveHistory.empty());

    // Played to the mate: pair 2 holds Red's mate alone, marked, the newest pair in view.
    ASSERT_NO_FATAL_FAILURE(PlayBest());
    ASSERT_TRUE(Pump([&] { return s.goGameOver->ActiveSelf() || GamePlayManager::isMyTurn; }));
    ASSERT_NO_FATAL_FAILURE(PlayBest());
    ASSERT_TRUE(s.goGameOver->ActiveSelf());
    ASSERT_EQ(Pairs().size(), 2u);
    EXPECT_EQ(Pairs()[1].number, "2.");
    EXPECT_TRUE(Pairs()[1].black.empty());
    EXPECT_EQ(List().HighlightedText(), Pairs()[1].red);
    EXPECT_EQ(s.txtMove->Text(), "2");
}

TEST_F(PuzzleReview, SolutionIsBuiltSteppedPlayedToTheMateAndKeptForTheRun) {
    LGamePuzzle& s = Open(MateInTwoId(), true);
    CountSolutionQueries();
    Start();
    ASSERT_TRUE(Solve());
    const std::string endFen = Board().GetFENFromBoard();
    ASSERT_TRUE(s.btSolution->ActiveInHierarchy());

    Tap(s.btSolution);
    EXPECT_TRUE(s.Reviewing());
    EXPECT_FALSE(s.goGameOver->ActiveSelf());
    EXPECT_TRUE(s.goReview->ActiveSelf());
    EXPECT_EQ(Placement(), Placement(s.Session().realFen));  // the start
    ASSERT_TRUE(AwaitLine());
    const PuzzleSolution& line = *s.ReviewLine();
    ASSERT_TRUE(line.Whole());
    ASSERT_FALSE(line.moves.empty());
    EXPECT_EQ(line.moves.size() % 2, 1u);  // Red starts and Red mates
    EXPECT_TRUE(NoMoveIn(line.fens.back()));
    EXPECT_GE(solutionQueries, static_cast<int>(line.moves.size()) + 1);
    EXPECT_EQ(s.ReviewStep(), 0);
    EXPECT_FALSE(s.btReviewBack->NxInteractable());

    // Forward to the mate: the board, the marked move and the list follow each step.
    const int total = static_cast<int>(line.moves.size());
    for (int k = 1; k <= total; ++k) {
        Tap(s.btReviewForward);
        ASSERT_EQ(s.ReviewStep(), k);
        EXPECT_EQ(Placement(), Placement(line.fens[static_cast<size_t>(k)]));
        const SfsMove& m = line.moves[static_cast<size_t>(k - 1)];
        EXPECT_TRUE(Board().GetTableItem(m.toCol, m.toRow)->markers.lastMove);
        EXPECT_TRUE(Board().GetTableItem(m.fromCol, m.fromRow)->markers.lastMoveDot);
        EXPECT_EQ(List().Highlight(), k - 1);
    }
    EXPECT_FALSE(s.btReviewForward->NxInteractable());
    EXPECT_NE(Plain(s.txtReviewInfo->Text()).find("Chiếu bí!"), std::string::npos) << s.txtReviewInfo->Text();
    Seconds(0.5);
    EXPECT_TRUE(rig->Shot("puzzle_review_vi.png"));
    Tap(s.btReviewBack);
    EXPECT_EQ(s.ReviewStep(), total - 1);
    EXPECT_EQ(Placement(), Placement(line.fens[static_cast<size_t>(total - 1)]));

    // Auto-play from the end starts over and stops at the mate.
    Tap(s.btReviewForward);
    Tap(s.btReviewPlay);
    EXPECT_TRUE(s.ReviewPlaying());
    EXPECT_EQ(s.ReviewStep(), 0);
    Seconds(LGamePuzzle::REVIEW_STEP_SECONDS * (total + 1) + 0.1);
    EXPECT_EQ(s.ReviewStep(), total);
    EXPECT_FALSE(s.ReviewPlaying());

    // Back to the result with the game's last position; opening again asks nothing.
    Tap(s.btReviewClose);
    EXPECT_FALSE(s.Reviewing());
    EXPECT_TRUE(s.goGameOver->ActiveSelf());
    EXPECT_EQ(Placement(), Placement(endFen));
    const int asked = solutionQueries;
    Tap(s.btSolution);
    EXPECT_FALSE(s.ReviewLoading());
    Seconds(1);
    EXPECT_EQ(solutionQueries, asked);
    EXPECT_EQ(s.ReviewLine()->moves.size(), line.moves.size());
    ASSERT_NE(PuzzleGameState::Instance(), nullptr);
    EXPECT_EQ(PuzzleGameState::Instance()->solutions.size(), 1u);

    // In the other languages at the last move.
    for (const char* lang : {"zh-CN", "en"}) {
        rig->UseLanguage(lang);
        for (int k = 0; k < total; ++k)
            Tap(s.btReviewForward);
        Seconds(0.5);
        EXPECT_TRUE(rig->Shot(std::string("puzzle_review_") + lang + ".png"));
    }
}

TEST_F(PuzzleReview, FailingServiceShowsItsNoticeAndIsAskedAgainNextTime) {
    LGamePuzzle& s = Open(LOST_ID, false);
    Start();
    TapMove(SfsMove("i6i7"));
    ASSERT_TRUE(Pump([&] { return s.goGameOver->ActiveSelf(); }, std::chrono::seconds(20)));
    // The service goes away after the game.
    s.Session().AIService()->SetSettings({"http://127.0.0.1:9/analysis/xiangqi/", "Bearer x"});
    Tap(s.btSolution);
    ASSERT_TRUE(AwaitLine());
    Seconds(0.6);
    ASSERT_NE(TopPopup(), nullptr);
    EXPECT_EQ(TopPopup()->content, "2_Puzzle/PZ_SOLUTION_FAIL");
    EXPECT_EQ(Plain(s.txtReviewInfo->Text()), "Không lấy được lời giải. Vui lòng thử lại sau.");
    EXPECT_FALSE(s.btReviewForward->NxInteractable());
    EXPECT_FALSE(s.btReviewPlay->NxInteractable());
    TopPopup()->Close();
    Seconds(0.6);

    // Back: the service answers again, and the line of the lost position ends in Black's mate.
    Tap(s.btReviewClose);
    s.Session().AIService()->SetSettings(EngineSettings());
    Tap(s.btSolution);
    EXPECT_TRUE(s.ReviewLoading());
    ASSERT_TRUE(AwaitLine());
    ASSERT_NE(s.ReviewLine(), nullptr);
    EXPECT_TRUE(s.ReviewLine()->Whole());
    EXPECT_EQ(s.ReviewLine()->moves.size() % 2, 0u);  // Black mates
}

TEST_F(PuzzleReview, ALineStillComingForThePuzzleBeforeIsNotShownForTheNext) {
    LGamePuzzle& s = Open(LOST_ID, false);
    Start();
    TapMove(SfsMove("i6i7"));
    ASSERT_TRUE(Pump([&] { return s.goGameOver->ActiveSelf(); }, std::chrono::seconds(20)));
    Tap(s.btSolution);
    ASSERT_TRUE(s.ReviewLoading());
    Tap(s.btReviewClose);
    Tap(s.goGameOverNext);
    // The next puzzle is asked for on a later frame: wait for its position, not for an empty queue.
    ASSERT_TRUE(Pump([&] {
        return s.Pending(APICode::VEXA_DETAIL) == 0 && Placement(s.Session().realFen) != Placement(LOST_FEN);
    }));
    const std::string next = s.Session().realFen;
    // The next puzzle's review (asked for at once here) is of the next puzzle.
    s.BtSolutionClickListener();
    ASSERT_NE(s.ReviewLine(), nullptr);
    EXPECT_EQ(s.ReviewLine()->fen, next);
    ASSERT_TRUE(AwaitLine());
    EXPECT_EQ(s.ReviewLine()->fen, next);
    EXPECT_TRUE(s.ReviewLine()->Whole()) << "end " << static_cast<int>(s.ReviewLine()->end) << " after "
                                         << s.ReviewLine()->moves.size() << " moves";
}

}  // namespace
}  // namespace vexaquz::screens
