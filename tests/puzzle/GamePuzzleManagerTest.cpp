#include "puzzle/GamePuzzleManager.h"

#include <tuple>

#include "PuzzleSessionFixture.h"
#include "backend/DatabaseManager.h"
#include "runtime/DataFolder.h"
#include "runtime/Preferences.h"
#include "support/TempDir.h"

namespace vexaquz::testing {
namespace {

// Catalogue puzzles with their known solutions' lengths.
const char* MATE_IN_1 = "3a1C3/4a4/3k4b/1R7/5P3/9/9/9/4K4/9 w";
const char* MATE_IN_3 = "7P1/4a4/3k5/2P3R2/9/9/N8/8B/9/3A1K3 w";
// Red to move; whatever Red does, Black mates with a3a0 (the rook on b1 holds rank 1).
const char* BLACK_MATES = "4k4/9/9/8P/9/9/r8/9/1r7/3K5 w";
// The engine's best move is the horse's capture c3d5.
const char* HORSE_HINT = "3k5/9/9/9/3r5/9/2N6/9/9/4K4 w";
// Black stands in check with Red to move: the service refuses it (StatusCode 400).
const char* REFUSED = "3k5/9/9/9/9/9/9/9/9/3RK4 w";

TEST_F(PuzzleSessionTest, LoadBoardKeepsPlacementAndSideAndWaitsForStart) {
    std::string error;
    ASSERT_TRUE(session->LoadBoard(std::string(MATE_IN_1) + " - - 0 1", &error)) << error;
    EXPECT_EQ(session->realFen, MATE_IN_1);
    EXPECT_TRUE(session->allFens.empty());
    EXPECT_TRUE(GamePlayManager::isMyTurn);
    EXPECT_FALSE(GamePlayManager::isGameRuning);
    Tap("b6");  // nothing moves before Start
    Tap("d6");
    EXPECT_EQ(Fen(), MATE_IN_1);

    // A new puzzle takes the hint of the old one away.
    session->PuzzleShowArrow(Cell("b6"), Cell("d6"));
    ASSERT_TRUE(session->LoadBoard(MATE_IN_1));
    EXPECT_TRUE(arrows.shown.empty());
    EXPECT_FALSE(session->tableMoves);

    struct Refused {
        std::string fen;
        std::string reason;
    };
    const Refused refused[] = {
        {"3a1C3/4a4/3k4b/1R7/5P3/9/9/9/4K4/9", "side to move"},
        {"", "side to move"},
        {"9/9/9/9/9/9/9/9/9/4K4 w", "cannot be placed"},
    };
    for (const Refused& r : refused) {
        error.clear();
        EXPECT_FALSE(session->LoadBoard(r.fen, &error)) << r.fen;
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        EXPECT_EQ(session->realFen, MATE_IN_1);  // the loaded puzzle stays
    }
}

TEST_F(PuzzleSessionTest, MateInOneIsWonOneSecondAfterTheEngineSaysCheckmate) {
    LoadAndStart(MATE_IN_1);
    PlayMove("b6", "d6");
    EXPECT_FALSE(GamePlayManager::isMyTurn);
    EXPECT_EQ(host.moves, std::vector<int>{1});
    EXPECT_FALSE(session->IsCanUndo());  // refused while the engine is to move
    EXPECT_FALSE(session->IsCanHint());

    // No query before the delay.
    Advance(GamePuzzleManager::MOVE_DELAY - 3 * FRAME);
    EXPECT_TRUE(heard.empty());
    Advance(3 * FRAME);
    ASSERT_TRUE(Pump([&] { return !heard.empty(); }));
    ASSERT_EQ(heard.back(), (std::pair<std::string, int>{"aimove", 0}));
    EXPECT_TRUE(session->allFens.empty());  // no reply to record

    Advance(GamePuzzleManager::WIN_DELAY - 2 * FRAME);
    EXPECT_TRUE(host.gameOvers.empty());
    Advance(3 * FRAME);
    EXPECT_EQ(host.gameOvers, std::vector<bool>{true});
    EXPECT_FALSE(GamePlayManager::isGameRuning);
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(PuzzleSessionTest, MateInThreeIsWonByFollowingTheHints) {
    LoadAndStart(MATE_IN_3);
    for (int move = 1; move <= 3 && host.gameOvers.empty(); ++move) {
        ASSERT_TRUE(PlayHint()) << "move " << move;
        EXPECT_EQ(host.moves.back(), move);
        ASSERT_TRUE(AwaitReply(Answers()));
        if (move < 3) {
            EXPECT_TRUE(GamePlayManager::isMyTurn);
            ASSERT_EQ(session->allFens.size(), static_cast<size_t>(move));
            EXPECT_EQ(session->allFens.back(), Fen());
            EXPECT_EQ(Fen().back(), 'w');
        }
        Advance(GamePuzzleManager::WIN_DELAY + FRAME);
    }
    EXPECT_EQ(host.gameOvers, std::vector<bool>{true});
    EXPECT_EQ(host.moves.back(), 3);
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(PuzzleSessionTest, MatedPlayerLosesTwoSecondsAfterTheEngineConfirms) {
    LoadAndStart(BLACK_MATES);
    PlayMove("i6", "i7");
    ASSERT_TRUE(AwaitReply(0));
    // The engine mated: the board handed the lost position over, play is frozen.
    EXPECT_EQ(Cell("a0").chess->type, ChessType::ROOK);
    EXPECT_FALSE(GamePlayManager::isGameRuning);
    EXPECT_FALSE(session->isWinCache);
    ASSERT_TRUE(Pump([&] { return Answers() == 2; }));
    EXPECT_EQ(heard.back(), (std::pair<std::string, int>{"aicheckmate", 0}));
    Advance(GamePuzzleManager::LOSS_DELAY - 2 * FRAME);
    EXPECT_TRUE(host.gameOvers.empty());
    Advance(3 * FRAME);
    EXPECT_EQ(host.gameOvers, std::vector<bool>{false});
}

TEST_F(PuzzleSessionTest, UndoInTheSecondsBeforeAConfirmedLossTakesTheLossBack) {
    LoadAndStart(BLACK_MATES);
    PlayMove("i6", "i7");
    ASSERT_TRUE(AwaitReply(0));
    ASSERT_TRUE(Pump([&] { return Answers() == 2; }));  // confirmed
    Advance(GamePuzzleManager::LOSS_DELAY / 2);
    ASSERT_TRUE(session->IsCanUndo());
    session->PuzzleUndo();
    Advance(2 * GamePuzzleManager::LOSS_DELAY);
    EXPECT_TRUE(host.gameOvers.empty());
    EXPECT_EQ(Fen(), BLACK_MATES);
    EXPECT_TRUE(GamePlayManager::isGameRuning);
    EXPECT_TRUE(GamePlayManager::isMyTurn);
}

TEST_F(PuzzleSessionTest, HintCheckmateMeansThePlayerHasNoMoveAndLosesAfterOneSecond) {
    // Red to move and stalemated by the rook on e1 (the board has not started, so it has not
    // looked yet).
    ASSERT_TRUE(session->LoadBoard("4k4/9/9/9/9/9/9/9/4r4/3K5 w"));
    session->PuzzleHint();
    ASSERT_TRUE(Pump([&] { return Answers() == 1; }));
    EXPECT_FALSE(session->tableMoves);
    Advance(GamePuzzleManager::HINT_MATE_DELAY - 2 * FRAME);
    EXPECT_TRUE(host.gameOvers.empty());
    Advance(3 * FRAME);
    EXPECT_EQ(host.gameOvers, std::vector<bool>{false});
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(PuzzleSessionTest, RefusedConfirmationStillEndsTheGameAfterTwoSeconds) {
    // The service refuses this position (StatusCode 400): the cached result ends the game.
    LoadAndStart(REFUSED);
    session->PuzzleCheckmateEndgame(false);
    ASSERT_TRUE(Pump([&] { return Answers() == 1; }));
    EXPECT_EQ(heard.back(), (std::pair<std::string, int>{"aicheckmate", 0}));
    EXPECT_FALSE(GamePlayManager::isGameRuning);
    Advance(GamePuzzleManager::LOSS_DELAY - 2 * FRAME);
    EXPECT_TRUE(host.gameOvers.empty());
    Advance(3 * FRAME);
    EXPECT_EQ(host.gameOvers, std::vector<bool>{false});
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(PuzzleSessionTest, AnswerWithoutAUsableMove) {
    StartSession(Settings("/stub/"));
    LoadAndStart(MATE_IN_3);
    const char* bodies[] = {
        R"({"StatusCode":200,"Message":"","bestMove":"g6gx"})",  // off the board
        R"({"StatusCode":200,"Message":"","bestMove":""})",      // blank
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        SetStubBody(body);
        // A hint: the GAVEOVER popup with its close button, and play goes on.
        host.popups.clear();
        const size_t before = Answers();
        session->PuzzleHint();
        ASSERT_TRUE(Pump([&] { return Answers() > before; }));
        ASSERT_EQ(host.popups.size(), 1u);
        EXPECT_EQ(host.popups[0].title, "GAVEOVER");
        EXPECT_EQ(host.popups[0].content, "GAVEOVER");
        EXPECT_TRUE(host.popups[0].isClose);
        EXPECT_FALSE(host.popups[0].action);
        EXPECT_FALSE(session->tableMoves);
        EXPECT_TRUE(GamePlayManager::isGameRuning);
        EXPECT_TRUE(session->IsCanHint());
    }

    // A reply: the board stays, the turn stays with the engine, the position is still recorded.
    PlayMove("g6", "d6");
    const std::string afterMove = Fen();
    ASSERT_TRUE(AwaitReply(Answers()));
    EXPECT_EQ(Fen(), afterMove);
    EXPECT_FALSE(GamePlayManager::isMyTurn);
    ASSERT_EQ(session->allFens.size(), 1u);
    EXPECT_EQ(session->allFens[0], afterMove);
    EXPECT_EQ(host.popups.size(), 1u);
    EXPECT_TRUE(host.gameOvers.empty());

    // A refused reply: "ERROR" with the service's message, answered by closing the screen.
    SetStubBody(R"({"StatusCode":503,"Message":"engine busy","bestMove":""})");
    host.popups.clear();
    LoadAndStart(MATE_IN_3);
    PlayMove("g6", "d6");
    ASSERT_TRUE(AwaitReply(Answers()));
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].title, "ERROR");
    EXPECT_EQ(host.popups[0].content, "engine busy");
    ASSERT_TRUE(host.popups[0].action);
    host.popups[0].action();
    EXPECT_EQ(host.closed, 1);
}

TEST_F(PuzzleSessionTest, UnconfirmedEndLetsPlayContinueUnchanged) {
    LoadAndStart(MATE_IN_3);
    session->PuzzleCheckmateEndgame(false);  // as if the board had found no move
    EXPECT_FALSE(GamePlayManager::isGameRuning);
    Tap("g6");  // frozen
    Tap("d6");
    ASSERT_TRUE(Pump([&] { return Answers() == 1; }));
    EXPECT_TRUE(GamePlayManager::isGameRuning);
    EXPECT_TRUE(GamePlayManager::isMyTurn);
    EXPECT_EQ(Fen(), MATE_IN_3);
    Advance(3);
    EXPECT_TRUE(host.gameOvers.empty());
    PlayMove("g6", "d6");
    EXPECT_EQ(host.moves.back(), 1);
}

TEST_F(PuzzleSessionTest, UndoAfterTheFirstReplyRestoresTheStart) {
    LoadAndStart(MATE_IN_3);
    EXPECT_FALSE(session->IsCanUndo());  // nothing to take back yet
    ASSERT_TRUE(PlayHint());
    EXPECT_FALSE(session->IsCanUndo());  // the engine is to move
    ASSERT_TRUE(AwaitReply(Answers()));
    ASSERT_TRUE(session->IsCanUndo());
    EXPECT_NE(Fen(), MATE_IN_3);
    session->PuzzleShowArrow(Cell("d6"), Cell("d8"));
    session->PuzzleUndo();
    EXPECT_TRUE(arrows.shown.empty());
    EXPECT_FALSE(session->tableMoves);
    EXPECT_EQ(Fen(), MATE_IN_3);
    EXPECT_TRUE(session->allFens.empty());
    EXPECT_EQ(host.moves.back(), 0);
    EXPECT_TRUE(GamePlayManager::isGameRuning);
    EXPECT_TRUE(GamePlayManager::isMyTurn);
    EXPECT_FALSE(session->IsCanUndo());
    std::string why;
    EXPECT_TRUE(board.IsOk(&why)) << why;
    // Play goes on from the start; an undo after two pairs goes back to the first reply.
    ASSERT_TRUE(PlayHint());
    EXPECT_EQ(host.moves.back(), 1);
    ASSERT_TRUE(AwaitReply(Answers()));
    const std::string afterFirstPair = Fen();
    ASSERT_TRUE(PlayHint());
    ASSERT_TRUE(AwaitReply(Answers()));
    ASSERT_EQ(session->allFens.size(), 2u);
    session->PuzzleUndo();
    EXPECT_EQ(Fen(), afterFirstPair);
    EXPECT_EQ(session->allFens.size(), 1u);
    EXPECT_EQ(host.moves.back(), 1);
    EXPECT_TRUE(session->IsCanUndo());
}

TEST_F(PuzzleSessionTest, HintOfAHorseMoveKeepsBothCellsAndATapPlaysIt) {
    LoadAndStart(HORSE_HINT);
    ASSERT_TRUE(session->IsCanHint());
    session->PuzzleHint();
    ASSERT_TRUE(Pump([&] { return Answers() == 1; }));
    ASSERT_TRUE(session->tableMoves);
    EXPECT_EQ((*session->tableMoves)[0], &Cell("c3"));
    EXPECT_EQ((*session->tableMoves)[1], &Cell("d5"));
    EXPECT_EQ(Cell("c3").chess->type, ChessType::KNIGHT);
    ASSERT_EQ(arrows.shown.size(), 1u);
    const auto& arrow = arrows.shown[0];
    EXPECT_EQ(std::make_tuple(arrow.colFrom, arrow.rowFrom, arrow.colTo, arrow.rowTo),
              std::make_tuple(2, 3, 3, 5));
    EXPECT_TRUE(arrow.isKnight);
    EXPECT_EQ(arrow.index, -9);      // no number
    EXPECT_FALSE(arrow.isViewOnly);  // no buttons
    EXPECT_EQ(Fen(), HORSE_HINT);    // a hint never moves a piece by itself
    ASSERT_TRUE(session->PuzzleArrowMove());
    EXPECT_EQ(Cell("d5").chess->type, ChessType::KNIGHT);
    EXPECT_FALSE(session->tableMoves);
    EXPECT_TRUE(arrows.shown.empty());         // the arrow goes with the move
    EXPECT_FALSE(session->PuzzleArrowMove());  // the hint went with the move
}

TEST_F(PuzzleSessionTest, ArrowTapRefusesAMoveThatIsNoLongerLegal) {
    LoadAndStart(HORSE_HINT);
    // A hint whose from-cell no longer holds the player's piece, and one whose target is illegal.
    session->PuzzleShowArrow(Cell("d5"), Cell("d4"));
    EXPECT_FALSE(session->PuzzleArrowMove());
    session->PuzzleShowArrow(Cell("c3"), Cell("c5"));
    EXPECT_FALSE(session->PuzzleArrowMove());
    EXPECT_EQ(Fen(), HORSE_HINT);
    EXPECT_TRUE(GamePlayManager::isMyTurn);
}

TEST_F(PuzzleSessionTest, EngineFailuresOpenTheErrorPopupThatClosesTheScreen) {
    struct Case {
        const char* name;
        AIServiceSettings settings;
        const char* fen;
        std::string content;
    };
    auto badToken = Settings();
    badToken.token = "Bearer not.a.token";  // HTTP 401: a failed query
    auto closed = Settings();
    closed.linkService = "http://127.0.0.1:1/analysis/xiangqi/";  // nothing listens
    const Case cases[] = {
        {"refused position", Settings(), REFUSED, "(black) is in check"},
        {"401", badToken, MATE_IN_3, "ERROR"},
        {"transport", closed, MATE_IN_3, "ERROR"},
        {"not an answer", Settings("/garbage/"), MATE_IN_3, "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = {};
        heard.clear();
        StartSession(c.settings);
        LoadAndStart(c.fen);
        session->PuzzleHint();
        ASSERT_TRUE(Pump([&] { return Answers() == 1; }));
        ASSERT_EQ(host.popups.size(), 1u);
        const auto& popup = host.popups[0];
        EXPECT_EQ(popup.title, "ERROR");
        EXPECT_NE(popup.content.find(c.content), std::string::npos) << popup.content;
        EXPECT_FALSE(popup.isClose);
        ASSERT_TRUE(popup.action);
        EXPECT_EQ(host.closed, 0);
        popup.action();
        EXPECT_EQ(host.closed, 1);
        EXPECT_FALSE(session->tableMoves);
    }
}

TEST_F(PuzzleSessionTest, MoveQueryFailureAlsoCloses) {
    auto closed = Settings();
    closed.linkService = "http://127.0.0.1:1/analysis/xiangqi/";
    StartSession(closed);
    LoadAndStart(MATE_IN_1);
    PlayMove("b6", "d6");
    ASSERT_TRUE(AwaitReply(0));
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].content, "ERROR");
    Advance(3);
    EXPECT_TRUE(host.gameOvers.empty());
}

TEST_F(PuzzleSessionTest, ClosingTheScreenDropsTheDelayedGameOver) {
    LoadAndStart(MATE_IN_1);
    PlayMove("b6", "d6");
    ASSERT_TRUE(AwaitReply(0));
    session->SetEnabled(false);
    Advance(3);
    EXPECT_TRUE(host.gameOvers.empty());

    // Closed while the engine thinks: its "checkmate" arrives later and starts nothing.
    StartSession(Settings());
    LoadAndStart(MATE_IN_1);
    PlayMove("b6", "d6");
    Advance(GamePuzzleManager::MOVE_DELAY);
    session->SetEnabled(false);
    ASSERT_TRUE(Pump([&] { return Answers() == 2; }));
    Advance(3);
    EXPECT_TRUE(host.gameOvers.empty());

    // Destroyed in the second before the game-over: nothing runs, the board forgets it.
    StartSession(Settings());
    LoadAndStart(MATE_IN_1);
    PlayMove("b6", "d6");
    ASSERT_TRUE(AwaitReply(Answers()));
    listening.Disconnect();
    session.reset();
    EXPECT_EQ(board.puzzle, nullptr);
    EXPECT_EQ(board.puzzleMove, nullptr);
    EXPECT_EQ(GamePuzzleManager::Instance(), nullptr);
    Advance(3);
    EXPECT_TRUE(host.gameOvers.empty());
}

TEST_F(PuzzleSessionTest, AWiredClientOutlivesTheSessionThatListenedToIt) {
    AIServiceManager shared(http, Settings());
    int sharedHeard = 0;
    auto sharedListening =
        shared.AddListener([&](const std::string&, int, const std::string&) { ++sharedHeard; });
    listening.Disconnect();
    session = std::make_unique<GamePuzzleManager>(loop.GetScheduler(), board, http, Settings());
    session->SetAIServiceManager(&shared);
    session->SetPopup(&host);
    session->SetArrowPool(&arrows);
    session->Start();
    EXPECT_EQ(session->AIService(), &shared);  // no client of its own
    LoadAndStart(HORSE_HINT);
    session->PuzzleHint();
    session.reset();  // the answer comes to the client alone
    ASSERT_TRUE(Pump([&] { return sharedHeard == 1; }));
    EXPECT_TRUE(arrows.shown.empty());
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(PuzzleSessionTest, ReplayWhileTheEngineThinksDropsItsReply) {
    LoadAndStart(MATE_IN_3);
    ASSERT_TRUE(PlayHint());
    Advance(GamePuzzleManager::MOVE_DELAY);  // the query is on its way
    ASSERT_TRUE(session->LoadBoard(MATE_IN_3));
    board.StartBattle();
    ASSERT_TRUE(Pump([&] { return Answers() == 2; }));
    Frame();
    EXPECT_EQ(Fen(), MATE_IN_3);  // the old reply was not played on the new board
    EXPECT_TRUE(session->allFens.empty());
    EXPECT_TRUE(GamePlayManager::isMyTurn);

    // A replay inside the query delay: the delayed query is dropped with the old board.
    ASSERT_TRUE(PlayHint());
    Advance(GamePuzzleManager::MOVE_DELAY / 2);
    ASSERT_TRUE(session->LoadBoard(MATE_IN_3));
    board.StartBattle();
    Advance(2 * GamePuzzleManager::MOVE_DELAY);
    Frame();
    EXPECT_EQ(Answers(), 3u);  // only the hint was answered
    EXPECT_EQ(Fen(), MATE_IN_3);
}

TEST_F(PuzzleSessionTest, SessionLoadsThePlayersBoardStyleOnceTheBoardIsReady) {
    struct StyleView final : GamePlayView {
        void LoadChessResource(const std::string& boardName, const std::string& bgName) override {
            loaded.emplace_back(boardName, bgName);
        }
        std::vector<std::pair<std::string, std::string>> loaded;
    } view;
    vxtest::TempDir dir;
    vx::DataFolder folder(dir.Path());
    ASSERT_TRUE(folder.Ensure());
    vx::Preferences prefs(folder);
    DatabaseManager store(DatabaseManager::Services{prefs, folder}, DatabaseManager::Resources{});
    DBagList bag;
    DBagItem owned;
    owned.id = "1";
    owned.active = "1";
    owned.product_type_id = "2";  // a board
    owned.img_id = "board7";
    bag.data.push_back(owned);
    store.SetUserItem(bag);

    listening.Disconnect();
    session.reset();
    GamePlayManager::ResetStatics();  // a board still starting up
    board.view = &view;
    session = std::make_unique<GamePuzzleManager>(loop.GetScheduler(), board, http, Settings());
    session->SetPlayerStore(&store);
    session->Start();
    EXPECT_EQ(GamePuzzleManager::Instance(), session.get());
    EXPECT_EQ(board.puzzle, session.get());
    EXPECT_EQ(board.puzzleMove, session.get());
    Advance(0.5);
    EXPECT_TRUE(view.loaded.empty());
    board.Initialize();
    Frame(FRAME);
    ASSERT_EQ(view.loaded.size(), 1u);
    EXPECT_EQ(view.loaded[0].first, "board7");
    EXPECT_EQ(view.loaded[0].second, store.GetBackgroundUsing());
    board.view = nullptr;
}

}  // namespace
}  // namespace vexaquz::testing

namespace vexaquz::testing {
namespace {

// The moves of the game, in turn, from the start: played on a board of their own from realFen
// they give the board on screen; an undo drops the last pair, a new puzzle all of them.
TEST_F(PuzzleSessionTest, MoveHistoryFollowsMovesRepliesUndoAndANewPuzzle) {
    int changes = 0;
    auto heardChange = session->onMovesChanged.Connect([&] { ++changes; });
    LoadAndStart("7P1/4a4/3k5/2P3R2/9/9/N8/8B/9/3A1K3 w");
    for (int pair = 1; pair <= 2; ++pair) {
        ASSERT_TRUE(PlayHint());
        ASSERT_TRUE(AwaitReply(Answers()));
        ASSERT_EQ(session->moveHistory.size(), static_cast<size_t>(2 * pair));
    }
    EXPECT_GE(changes, 5);  // the load, two moves, two replies
    const auto placement = [](const std::string& fen) { return fen.substr(0, fen.find(' ')); };
    const auto replay = [&] {
        const int turn = GamePlayManager::currentTurn;
        GamePlayManager rules;
        rules.PlaceBoard(GamePlayManager::GetBoardPieceFromFEN(session->realFen));
        for (const SfsMove& m : session->moveHistory)
            rules.ApplyMove(*rules.GetTableItem(m.fromCol, m.fromRow), *rules.GetTableItem(m.toCol, m.toRow));
        GamePlayManager::currentTurn = turn;
        return placement(rules.GetFENFromBoard());
    };
    EXPECT_EQ(replay(), placement(Fen()));
    session->PuzzleUndo();
    ASSERT_EQ(session->moveHistory.size(), 2u);
    EXPECT_EQ(replay(), placement(Fen()));
    ASSERT_TRUE(session->LoadBoard(MATE_IN_1));
    EXPECT_TRUE(session->moveHistory.empty());
}

}  // namespace
}  // namespace vexaquz::testing
