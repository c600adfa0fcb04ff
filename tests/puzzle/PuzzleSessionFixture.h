#pragma once

// A puzzle session on a headless board against the real analysis service on loopback, with the
// main loop on a virtual clock: game time moves only when a test steps it, while the network
// is pumped in real time without moving game time.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/AnalysisRoute.h"
#include "board/GamePlayManager.h"
#include "puzzle/GamePuzzleManager.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/MainLoop.h"
#include "runtime/VirtualClock.h"
#include "support/LoopbackServer.h"

namespace vexaquz::testing {

// The shared popup and the puzzle screen, recorded.
class RecordingPuzzleHost final : public PuzzlePopup, public PuzzleScreenView, public GameOverListener {
public:
    struct Popup {
        std::string title;
        std::string content;
        bool isClose = false;
        std::function<void()> action;  // empty: no OK button
    };

    void OpenPopup(const std::string& title, const std::string& content, bool isClose) override {
        popups.push_back({title, content, isClose, {}});
    }
    void OpenPopup(const std::string& title, const std::string& content, std::function<void()> action,
                   bool isClose) override {
        popups.push_back({title, content, isClose, std::move(action)});
    }
    void ShowMove(int num) override { moves.push_back(num); }
    void ClosePuzzleScreen() override { ++closed; }
    void ShowGameOver(bool isWin) override { gameOvers.push_back(isWin); }

    std::vector<Popup> popups;
    std::vector<int> moves;
    std::vector<bool> gameOvers;
    int closed = 0;
};

// The arrow pool: the arrows on show, in borrowing order.
class RecordingArrowPool final : public PuzzleArrowPool {
public:
    struct Arrow {
        int colFrom, rowFrom, colTo, rowTo;
        bool isKnight;
        int index;
        bool isViewOnly;
    };
    void LoadArrow(int colFrom, int rowFrom, int colTo, int rowTo, bool isKnight, int index,
                   bool isViewOnly) override {
        shown.push_back({colFrom, rowFrom, colTo, rowTo, isKnight, index, isViewOnly});
    }
    void GiveBackAll() override { shown.clear(); }

    std::vector<Arrow> shown;
};

class PuzzleSessionTest : public ::testing::Test {
protected:
    static constexpr std::int64_t NOW = 1700000000;
    static constexpr double FRAME = 1.0 / 60;
    static inline const std::string SECRET = "puzzle-session-secret";

    PuzzleSessionTest() {
        GamePlayManager::ResetStatics();
        server::AnalysisSettings settings;
        settings.secret = SECRET;
        settings.timeCapSeconds = 0.5;
        settings.workers = 2;
        settings.ttMegabytes = 4;
        settings.nowUnix = [] { return NOW; };
        server::RegisterAnalysisRoutes(service.Http(), "/", settings);
        // A stand-in that answers 200 with a body that is no engine answer.
        service.Http().Get("/garbage/analysis/xiangqi/best-move",
                           [](const httplib::Request&, httplib::Response& res) {
                               res.set_content("<html>maintenance</html>", "text/html");
                           });
        // A stand-in that answers whatever body the test sets.
        service.Http().Get("/stub/analysis/xiangqi/best-move",
                           [this](const httplib::Request&, httplib::Response& res) {
                               std::lock_guard lock(stubMutex);
                               res.set_content(stubBody, "application/json");
                           });
        EXPECT_TRUE(service.Start());
        httpService = vx::ServeHttpEachFrame(loop, http);
    }

    void SetUp() override { StartSession(Settings()); }

    AIServiceSettings Settings(const std::string& base = "/") const {
        return {service.Url(base + "analysis/xiangqi/"),
                "Bearer " + server::MintAnalysisToken(SECRET, NOW - 10, 3600)};
    }

    void StartSession(AIServiceSettings settings) {
        listening.Disconnect();
        session.reset();
        board.puzzleScreen = &host;
        board.Initialize();
        session = std::make_unique<GamePuzzleManager>(loop.GetScheduler(), board, http, std::move(settings));
        session->SetPopup(&host);
        session->SetUIPuzzle(&host);
        session->SetArrowPool(&arrows);
        session->Start();
        listening = session->AIService()->AddListener(
            [this](const std::string& code, int status, const std::string&) {
                heard.push_back({code, status});
            });
        Frame();
    }

    void Frame(double seconds = 0) {
        clock.Advance(seconds);
        loop.Frame();
    }
    // Steps game time in frames of 1/60 s.
    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += FRAME)
            Frame(FRAME);
    }
    // Runs frames without game time until `done` holds (the engine answers in real time).
    bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            http.Wait(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }

    // Loads a puzzle and presses Start as the puzzle screen does.
    void LoadAndStart(const std::string& fen) {
        std::string error;
        ASSERT_TRUE(session->LoadBoard(fen, &error)) << error;
        board.StartBattle();
        board.ShowAllChessText();
    }

    TableItem& Cell(const char* square) { return *board.GetTableItem(square[0] - 'a', square[1] - '0'); }
    void Tap(const char* square) { board.SelectTableItem(Cell(square)); }
    void PlayMove(const char* from, const char* to) {
        Tap(from);
        Tap(to);
    }

    // Waits through the query delay for the engine's reply (or its "checkmate").
    bool AwaitReply(size_t answersBefore) {
        Advance(GamePuzzleManager::MOVE_DELAY);
        return Pump([&] { return Answers() > answersBefore; });
    }
    size_t Answers() const { return heard.size(); }

    // Asks for a hint and plays it through the arrow; false when none came.
    bool PlayHint() {
        const size_t before = Answers();
        session->PuzzleHint();
        if (!Pump([&] { return Answers() > before; })) return false;
        Frame();
        return session->tableMoves && session->PuzzleArrowMove();
    }

    std::string Fen() const { return board.GetFENFromBoard(); }

    void SetStubBody(std::string body) {
        std::lock_guard lock(stubMutex);
        stubBody = std::move(body);
    }

    std::mutex stubMutex;
    std::string stubBody;
    vxtest::LoopbackServer service;
    vx::VirtualClock clock;
    vx::MainLoop loop{clock};
    vx::HttpClient http;
    vx::Connection httpService;
    RecordingPuzzleHost host;
    RecordingArrowPool arrows;
    GamePlayManager board;
    std::unique_ptr<GamePuzzleManager> session;
    // (code, status) of every engine answer, heard after the session handled it.
    std::vector<std::pair<std::string, int>> heard;
    vx::Connection listening;
};

}  // namespace vexaquz::testing
