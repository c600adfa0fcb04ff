// The puzzle screen's move list and solution review against vexaquz-server: the pairs of a real
// game in the player's notation (numbered, the newest marked, undo taking its pair back, redrawn
// for another notation or language), and the engine's line after the game (built, stepped,
// played to the mate, kept for the run; a service that fails), the review board playing the line
// as the game plays moves (slides, taps on a move still sliding, captures in the trays at every
// step, the game's board back on close), with screenshots.
#include <algorithm>
#include <regex>

#include "board/BoardPerft.h"
#include "board/view/ChessBootyNode.h"
#include "board/view/ChessNode.h"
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

    // A line from `fen` by the board rules, each move checked legal on the way.
    static PuzzleSolution LineOf(const std::string& fen, const std::vector<std::string>& moves) {
        const int turn = GamePlayManager::currentTurn;
        GamePlayManager rules;
        EXPECT_TRUE(rules.PlaceBoard(GamePlayManager::GetBoardPieceFromFEN(fen)));
        PuzzleSolution line;
        line.fen = fen;
        line.fens = {fen};
        line.end = PuzzleSolution::End::TOO_LONG;
        for (const std::string& text : moves) {
            const auto legal = LegalMoves(rules);
            EXPECT_TRUE(std::any_of(legal.begin(), legal.end(),
                                    [&](const BoardMove& m) { return m.ToIccs() == text; }))
                << text << " in " << line.fens.back();
            const SfsMove move(text);
            rules.ApplyMove(*rules.GetTableItem(move.fromCol, move.fromRow),
                            *rules.GetTableItem(move.toCol, move.toRow));
            line.moves.push_back(move);
            line.fens.push_back(rules.GetFENFromBoard());
        }
        GamePlayManager::currentTurn = turn;
        return line;
    }

    // From the lost position, a line where Red's pawn takes a rook (move 5) and the other rook
    // takes the pawn (move 8).
    static const std::vector<std::string>& CaptureMoves() {
        static const std::vector<std::string> moves = {"i6h6", "b1b6", "e0f0", "b6g6",
                                                       "h6g6", "a1a6", "f0e0", "a6g6"};
        return moves;
    }

    // The lost game played (Red's pawn forward, Black mates), the capture line stored as this
    // puzzle's solution, the review opened at its start.
    void OpenCaptureReview() {
        Open(LOST_ID, false);
        Start();
        TapMove(SfsMove("i6i7"));
        ASSERT_TRUE(Pump([&] { return screen->goGameOver->ActiveSelf(); }, std::chrono::seconds(20)));
        captureLine = LineOf(screen->Session().realFen, CaptureMoves());
        PuzzleGameState::Instance()
            ->solutions[PuzzleGameState::SolutionKey(LOST_ID, screen->Session().realFen)] = captureLine;
        gameEndFen = Board().GetFENFromBoard();
        gameEndTrays = Trays();
        Tap(screen->btSolution);
        ASSERT_TRUE(screen->Reviewing());
        ASSERT_FALSE(screen->ReviewLoading());
    }

    // What the two tray rows show: "<own side's row> | <other side's row>", each entry as side,
    // kind and count in the row's order, checked against the board's records.
    std::string Trays() {
        const GamePlayBoardView& view = screen->BoardView();
        std::string out;
        size_t shown = 0;
        for (vx::Node* row : {view.goMyBooty, view.goEnemyBooty}) {
            if (row == view.goEnemyBooty) out += "|";
            for (const auto& child : row->Children()) {
                auto* node = dynamic_cast<ChessBootyNode*>(child.get());
                if (!node || !child->ActiveSelf() || !node->entry) continue;
                const ChessBooty& e = *node->entry;
                out += std::string(" ") + (e.player == ChessPlayer::RED ? "r" : "b") +
                       std::string(ChessTypeCode(e.type)) + "x" + std::to_string(e.number);
                ++shown;
            }
        }
        EXPECT_EQ(shown, Board().chessBooties.size());
        return out;
    }
    // The trays after k moves of the capture line.
    static std::string CaptureTrays(int k) {
        if (k < 5) return "|";
        if (k < 8) return " bROOKx1|";
        return " bROOKx1| rPAWNx1";
    }

    // No piece left between two points: each one stands under its point, at its origin.
    ::testing::AssertionResult AllSettled() {
        for (const auto* pool : {&Board().chesses, &Board().chessUps}) {
            for (const auto& chess : *pool) {
                if (!chess->isLive) continue;
                if (chess->isMoving) return ::testing::AssertionFailure() << "a piece is still moving";
                ChessNode& node = screen->BoardView().PieceNode(*chess);
                if (node.Parent() != &screen->BoardView().PointNode(*chess->itemNow) || !node.ActiveSelf())
                    return ::testing::AssertionFailure() << "a piece is off its point";
            }
        }
        std::string why;
        if (!Board().IsOk(&why)) return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess();
    }

    vx::Connection solutionHeard;
    int solutionQueries = 0;
    PuzzleSolution captureLine;
    std::string gameEndFen, gameEndTrays;  // the board the game ended with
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
    const std::string endTrays = Trays();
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
        EXPECT_EQ(Placement(), Placement(line.fens[static_cast<size_t>(k)]));  // at once
        Seconds(0.6);                                                          // landed
        const SfsMove& m = line.moves[static_cast<size_t>(k - 1)];
        EXPECT_TRUE(Board().GetTableItem(m.toCol, m.toRow)->markers.lastMove);
        EXPECT_TRUE(Board().GetTableItem(m.fromCol, m.fromRow)->markers.lastMoveDot);
        EXPECT_EQ(List().Highlight(), k - 1);
    }
    EXPECT_FALSE(s.btReviewForward->NxInteractable());
    EXPECT_NE(Plain(s.txtReviewInfo->Text()).find("Chiếu bí!"), std::string::npos) << s.txtReviewInfo->Text();
    Seconds(0.5);
    EXPECT_TRUE(rig->Shot("puzzle_review_mate_vi.png"));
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
    EXPECT_EQ(Trays(), endTrays);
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
        EXPECT_TRUE(rig->Shot(std::string("puzzle_review_mate_") + lang + ".png"));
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

TEST_F(PuzzleReview, TraysHoldWhatTheLineTookAtEveryStepBothWaysAndTheGameComesBackOnClose) {
    ASSERT_NO_FATAL_FAILURE(OpenCaptureReview());
    LGamePuzzle& s = *screen;
    const int total = static_cast<int>(captureLine.moves.size());
    EXPECT_EQ(Trays(), CaptureTrays(0));
    EXPECT_EQ(Placement(), Placement(captureLine.fens[0]));

    // Forward, each move landed: the position and the trays of the line after k moves.
    for (int k = 1; k <= total; ++k) {
        Tap(s.btReviewForward);
        Seconds(0.6);
        ASSERT_EQ(s.ReviewStep(), k);
        EXPECT_EQ(Placement(), Placement(captureLine.fens[static_cast<size_t>(k)])) << "step " << k;
        EXPECT_EQ(Trays(), CaptureTrays(k)) << "step " << k;
        EXPECT_TRUE(AllSettled()) << "step " << k;
    }
    // The last move with both trays filled, in each language.
    for (const char* lang : {"vi", "zh-CN", "en"}) {
        rig->UseLanguage(lang);
        Seconds(0.5);
        EXPECT_TRUE(rig->Shot(std::string("puzzle_review_") + lang + ".png"));
    }

    // Back to the start, at once at each step: the capture leaves its tray with the step.
    for (int k = total - 1; k >= 0; --k) {
        Tap(s.btReviewBack);
        ASSERT_EQ(s.ReviewStep(), k);
        EXPECT_EQ(Placement(), Placement(captureLine.fens[static_cast<size_t>(k)])) << "step " << k;
        EXPECT_EQ(Trays(), CaptureTrays(k)) << "step " << k;
        EXPECT_TRUE(AllSettled()) << "step " << k;
        if (k > 0) {
            const SfsMove& m = captureLine.moves[static_cast<size_t>(k - 1)];
            EXPECT_TRUE(Board().GetTableItem(m.toCol, m.toRow)->markers.lastMove) << "step " << k;
            EXPECT_TRUE(Board().GetTableItem(m.fromCol, m.fromRow)->markers.lastMoveDot) << "step " << k;
        }
    }

    // Replay from the end starts from an empty tray; closing mid-line gives the game's board.
    for (int k = 0; k < 6; ++k)
        Tap(s.btReviewForward);
    Seconds(0.6);
    EXPECT_EQ(Trays(), CaptureTrays(6));
    Tap(s.btReviewForward);  // still sliding when the review closes
    Tap(s.btReviewClose);
    EXPECT_FALSE(s.Reviewing());
    EXPECT_EQ(Placement(), Placement(gameEndFen));
    EXPECT_EQ(Trays(), gameEndTrays);
    EXPECT_TRUE(AllSettled());
    const SfsMove mate = s.Session().moveHistory.back();
    EXPECT_TRUE(Board().GetTableItem(mate.toCol, mate.toRow)->markers.lastMove ||
                Board().GetTableItem(mate.toCol, mate.toRow)->markers.attack);
    Seconds(1);
    EXPECT_EQ(Trays(), gameEndTrays);  // nothing of the line lands late
    EXPECT_EQ(Placement(), Placement(gameEndFen));

    // Opened again (with a tray the game filled), then closed: that tray comes back as it was.
    Board().AddBooty(SfsPiece(0, 0, false, false, "CANNON"), false);
    Board().AddBooty(SfsPiece(0, 0, false, false, "CANNON"), false);
    Board().AddBooty(SfsPiece(0, 0, true, false, "KNIGHT"), false);
    gameEndTrays = Trays();
    ASSERT_EQ(gameEndTrays, " bCANNONx2| rKNIGHTx1");
    Tap(s.btSolution);
    EXPECT_EQ(Trays(), CaptureTrays(0));
    s.HandleKey("right", false);
    s.HandleKey("right", false);
    Tap(s.btReviewClose);
    EXPECT_EQ(Trays(), gameEndTrays);
    EXPECT_EQ(Placement(), Placement(gameEndFen));
}

TEST_F(PuzzleReview, AStepForwardSlidesAndATapOnAMoveStillSlidingLandsItFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenCaptureReview());
    LGamePuzzle& s = *screen;
    GamePlayBoardView& view = s.BoardView();
    const auto world = [&](const SfsMove& m, bool to) {
        return view.PointNode(*Board().GetTableItem(to ? m.toCol : m.fromCol, to ? m.toRow : m.fromRow))
            .WorldPosition();
    };

    // Move 2, the rook up five ranks: halfway under the virtual clock it is between its points.
    Tap(s.btReviewForward);
    Seconds(0.6);
    const SfsMove& rook = captureLine.moves[1];
    ChessBase& mover = *Board().GetTableItem(rook.fromCol, rook.fromRow)->chess;
    Tap(s.btReviewForward);
    EXPECT_EQ(s.ReviewStep(), 2);
    EXPECT_TRUE(mover.isMoving);
    Seconds(mover.moveDuration / 2);
    const vx::Vec2 a = world(rook, false), b = world(rook, true), p = view.PieceNode(mover).WorldPosition();
    const vx::Vec2 ab = b - a, ap = p - a;
    const float along = (ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y);
    EXPECT_GT(along, 0.1F);
    EXPECT_LT(along, 0.95F);
    EXPECT_LT(std::abs(ap.x * ab.y - ap.y * ab.x) / ab.Length(), 1.0F);  // on the straight line
    Seconds(0.6);
    EXPECT_FALSE(mover.isMoving);
    EXPECT_EQ(view.PieceNode(mover).Parent(), &view.PointNode(*Board().GetTableItem(rook.toCol, rook.toRow)));
    EXPECT_LT((view.PieceNode(mover).WorldPosition() - b).Length(), 0.5F);
    EXPECT_TRUE(Board().GetTableItem(rook.toCol, rook.toRow)->markers.lastMove);
    EXPECT_TRUE(Board().GetTableItem(rook.fromCol, rook.fromRow)->markers.lastMoveDot);

    // A tap while the king's move slides: the king lands at once, the rook's next move slides.
    Tap(s.btReviewForward);
    ChessBase& king = *Board().chessLastMove;
    Seconds(0.05);
    ASSERT_TRUE(king.isMoving);
    s.HandleKey("right", false);
    EXPECT_EQ(s.ReviewStep(), 4);
    EXPECT_FALSE(king.isMoving);
    EXPECT_EQ(view.PieceNode(king).Parent(), &view.PointNode(*king.itemNow));
    EXPECT_TRUE(Board().chessLastMove->isMoving);
    Seconds(0.6);
    EXPECT_EQ(Placement(), Placement(captureLine.fens[4]));
    EXPECT_TRUE(AllSettled());

    // Taps hammered in one frame, the capture among them: each lands the one before, nothing
    // piles up, the board and trays are those of the last step.
    for (int i = 0; i < 3; ++i)
        Tap(s.btReviewForward);
    EXPECT_EQ(s.ReviewStep(), 7);
    EXPECT_EQ(Trays(), CaptureTrays(7));  // the rook taken at move 5 is in its tray already
    Seconds(0.6);
    EXPECT_EQ(Placement(), Placement(captureLine.fens[7]));
    EXPECT_EQ(Trays(), CaptureTrays(7));
    EXPECT_TRUE(AllSettled());

    // Back while the last capture slides: the board is at step 7 at once, the pawn stays on its
    // point and out of the tray, also once the move would have arrived.
    Tap(s.btReviewForward);
    Seconds(0.05);
    ASSERT_TRUE(Board().chessLastMove->isMoving);
    Tap(s.btReviewBack);
    EXPECT_EQ(s.ReviewStep(), 7);
    EXPECT_EQ(Placement(), Placement(captureLine.fens[7]));
    EXPECT_EQ(Trays(), CaptureTrays(7));
    EXPECT_TRUE(AllSettled());
    Seconds(1);
    EXPECT_EQ(Placement(), Placement(captureLine.fens[7]));
    EXPECT_EQ(Trays(), CaptureTrays(7));
    EXPECT_TRUE(AllSettled());
}

TEST_F(PuzzleReview, AutoPlayStepsOnTheClockOnlyOnceEachMoveLandedAndStopsAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(OpenCaptureReview());
    LGamePuzzle& s = *screen;
    const int total = static_cast<int>(captureLine.moves.size());
    Tap(s.btReviewPlay);
    ASSERT_TRUE(s.ReviewPlaying());
    std::vector<double> starts;
    int step = 0;
    bool moving = false;
    const double begun = rig->app.Clock().Now();
    while (s.ReviewPlaying() &&
           rig->app.Clock().Now() - begun < LGamePuzzle::REVIEW_STEP_SECONDS * (total + 3)) {
        rig->app.Step();
        if (s.ReviewStep() != step) {
            EXPECT_EQ(s.ReviewStep(), step + 1);
            EXPECT_FALSE(moving) << "step " << s.ReviewStep() << " started before the one before it landed";
            step = s.ReviewStep();
            starts.push_back(rig->app.Clock().Now());
        }
        moving = Board().chessLastMove && Board().chessLastMove->isMoving;
    }
    EXPECT_FALSE(s.ReviewPlaying());
    ASSERT_EQ(step, total);
    EXPECT_FALSE(moving);  // stopped once the last move landed
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], LGamePuzzle::REVIEW_STEP_SECONDS, 0.05) << "step " << i + 1;
    EXPECT_EQ(Trays(), CaptureTrays(total));
    Seconds(0.5);
    EXPECT_TRUE(AllSettled());
}

TEST_F(PuzzleReview, AutoPlayFollowsALineStillComing) {
    LGamePuzzle& s = Open(LOST_ID, false);
    Start();
    TapMove(SfsMove("i6i7"));
    ASSERT_TRUE(Pump([&] { return s.goGameOver->ActiveSelf(); }, std::chrono::seconds(20)));
    Tap(s.btSolution);
    ASSERT_TRUE(Pump([&] { return !s.ReviewLoading() || s.ReviewLine()->moves.size() >= 1; }));
    Tap(s.btReviewPlay);
    ASSERT_TRUE(s.ReviewPlaying());
    ASSERT_TRUE(Pump([&] { return !s.ReviewPlaying(); }, std::chrono::seconds(60)));
    ASSERT_FALSE(s.ReviewLoading());
    ASSERT_TRUE(s.ReviewLine()->Whole());
    EXPECT_EQ(s.ReviewStep(), static_cast<int>(s.ReviewLine()->moves.size()));
    EXPECT_EQ(Placement(), Placement(s.ReviewLine()->fens.back()));
    // Black's mate on the review board is no game over of the session's.
    Seconds(3);
    EXPECT_TRUE(s.Reviewing());
    EXPECT_FALSE(s.goGameOver->ActiveSelf());
}

}  // namespace
}  // namespace vexaquz::screens
