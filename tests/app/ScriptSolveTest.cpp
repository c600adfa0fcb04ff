// `solve` plays the open board from the analysis service's best moves, by taps on its points,
// until the game ends: a mate-in-3 puzzle on the board display, its puzzle session replying
// from the real engine on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "app/ScriptDriver.h"
#include "board/view/BuiltinChessStyles.h"
#include "board/view/GamePlayBoardView.h"
#include "platform/HeadlessApp.h"
#include "puzzle/PuzzleSessionFixture.h"

namespace vexaquz::testing {
namespace {

// Red ('w') moves first. Rows run from rank 9 down to rank 0, so the seventh row, "N8", puts the
// horse on a3, which the second test moves.
constexpr const char* MATE_IN_3 = "7P1/4a4/3k5/2P3R2/9/9/N8/8B/9/3A1K3 w - - 0 1";
// The server's clock and the token's start both come from this constant, so accepting the token
// does not depend on the real date.
constexpr std::int64_t NOW = 1700000000;
const std::string SECRET = "script-solve-secret";

// Joins a loopback analysis server, a headless app with a board view, and a puzzle session that
// plays the replies. The session and the script driver share one HTTP client and the same service
// settings.
class ScriptSolveTest : public ::testing::Test {
protected:
    ScriptSolveTest() {
        // The game state is partly static and outlives a test, so it is reset both before the
        // board is built and after the session is gone.
        GamePlayManager::ResetStatics();
        server::AnalysisSettings settings;
        settings.secret = SECRET;
        settings.timeCapSeconds = 0.5;
        settings.workers = 2;
        settings.ttMegabytes = 4;
        settings.nowUnix = [] { return NOW; };
        server::RegisterAnalysisRoutes(service.Http(), "/", settings);
        EXPECT_TRUE(service.Start());
        // Answers are handed over from the frame loop, so a request completes for the game while
        // frames are being run, as Play does.
        httpService = vx::ServeHttpEachFrame(app.Loop(), http);
        analysis = {service.Url("/analysis/xiangqi/"),
                    "Bearer " + server::MintAnalysisToken(SECRET, NOW - 10, 3600)};

        styles = std::make_unique<BuiltinChessStyles>(&app.GetRenderer(), &app.Text());
        view = &app.Scene().Add<GamePlayBoardView>(
            BoardViewContext{app.GetScheduler(), app.GetTweens(), *styles, &app.GetRenderer()});
        view->LoadChessResource(BuiltinChessStyles::BOARD_DEFAULT, BuiltinChessStyles::BACKGROUND_DEFAULT);
        GamePlayManager& board = view->Board();
        board.puzzleScreen = &host;
        board.scheduler = &app.GetScheduler();
        session = std::make_unique<GamePuzzleManager>(app.GetScheduler(), board, http, analysis);
        session->SetPopup(&host);
        session->SetUIPuzzle(&host);
        session->SetArrowPool(&arrows);
        session->Start();
        std::string error;
        EXPECT_TRUE(session->LoadBoard(MATE_IN_3, &error)) << error;
        board.StartBattle();
        board.ShowAllChessText();
        app.StepSeconds(2);  // the start cue
    }
    // The session refers to the board, the client, the host and the arrow pool, so it is destroyed
    // here while they all still exist.
    ~ScriptSolveTest() override {
        session.reset();
        GamePlayManager::ResetStatics();
    }

    // Runs the script to its end (frames without pacing, the engine answering in real time).
    int Play(const std::string& text, std::string* output) {
        std::string error;
        auto commands = ScriptParser::Parse(text, &error);
        EXPECT_TRUE(commands) << error;
        FILE* out = std::tmpfile();
        ScriptDriver::Context context(app.Loop());
        context.http = &http;
        context.analysis = analysis;
        context.dataDir = vx::HeadlessApp::OutputPath("");
        context.screenshot = [this](const std::string& path) { return app.SavePng(path); };
        context.out = out;
        ScriptDriver driver(std::move(context), std::move(*commands));
        // Stays -1 when the driver does not end within the limit below.
        int code = -1;
        vx::Connection ended = driver.onEnd.Connect([&](int c) { code = c; });
        vx::Connection poll = app.Loop().AddEndOfFrameHook([&](const vx::FrameTime&) { driver.Poll(); });
        // The limit is in real time because the engine thinks in real time, while the app's frames
        // run as fast as they can.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!driver.Done() && std::chrono::steady_clock::now() < limit) {
            app.Step();
            http.Wait(std::chrono::milliseconds(1));
        }
        // The driver wrote through this same FILE, so the position is at the end; without the
        // rewind nothing would be read back. The text is appended to the caller's string, which a
        // second call must clear first.
        std::rewind(out);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
            output->append(buffer, n);
        std::fclose(out);
        return code;
    }

    // Declared first and so destroyed last: the server outlives the client and the session that
    // talk to it.
    vxtest::LoopbackServer service;
    vx::HeadlessApp app;
    vx::HttpClient http;
    vx::Connection httpService;
    AIServiceSettings analysis;
    std::unique_ptr<BuiltinChessStyles> styles;
    GamePlayBoardView* view = nullptr;
    RecordingPuzzleHost host;
    RecordingArrowPool arrows;
    std::unique_ptr<GamePuzzleManager> session;
};

// Ten moves are more than a mate in three needs, so the command has to stop because the game
// ended. The host must have recorded exactly one game over, and a won one.
TEST_F(ScriptSolveTest, SolvePlaysTheBestMovesByTapsUntilTheMate) {
    std::string output;
    EXPECT_EQ(
        Play("solve 10\nscreenshot " + vx::HeadlessApp::OutputPath("script_solve_mated.png") + "\n", &output),
        ScriptDriver::EXIT_PASSED)
        << output;
    EXPECT_NE(output.find("ok 1 solve 10\n"), std::string::npos) << output;
    EXPECT_EQ(host.gameOvers, std::vector<bool>{true}) << "the puzzle was won";
    EXPECT_FALSE(GamePlayManager::isGameRuning);
}

TEST_F(ScriptSolveTest, MovesByPointAndAnIllegalTapLeavesTheBoard) {
    const std::string before = view->Board().GetFENFromBoard();
    std::string output;
    // Tapping an empty point then another plays nothing; the FEN is unchanged.
    EXPECT_EQ(Play("tap-point e5\ntap-point e4\nwait 1\n", &output), ScriptDriver::EXIT_PASSED) << output;
    EXPECT_EQ(view->Board().GetFENFromBoard(), before);
    output.clear();
    // The horse goes from a3 to b5 past the empty point a4. The move is written as one word here;
    // the parser also takes the two points apart, as in "h2 e2".
    EXPECT_EQ(Play("move a3b5\nwait 2\n", &output), ScriptDriver::EXIT_PASSED) << output;
    EXPECT_NE(view->Board().GetFENFromBoard(), before) << "the horse on a3 moved";
}

}  // namespace
}  // namespace vexaquz::testing
