// The puzzle screen headless on the 750 x 1334 reference screen (software renderer, built-in
// board style), with the backend's answers handed over in-process (no network):
//   BM_FrameWhileAPieceMoves   one frame (update and draw) while a piece glides, target <= 1 ms
//   BM_OpenToBoard             from the tap that opens the screen to the frame that shows the
//                              board with its puzzle, cached screen, target <= 16 ms
//   BM_OpenFreshToBoard        the same for the first opening (the screen is built)
//   BM_OpenPlayCloseCycles     100 open / play / close cycles: resident size after the first 10
//                              and after all, and the peak (no growth expected)
//   build/release/bench/puzzle/vx_puzzle_screen_bench

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "backend/APICode.h"
#include "board/GamePlayManager.h"
#include "board/SfsMove.h"
#include "board/view/BuiltinChessStyles.h"
#include "board/view/GamePlayBoardView.h"
#include "platform/HeadlessApp.h"
#include "puzzle/PuzzleSelection.h"
#include "puzzle/screens/LGamePuzzle.h"
#include "puzzle/screens/PuzzleScreenHost.h"
#include "puzzle/screens/PuzzleScreenLayers.h"
#include "runtime/HttpClient.h"
#include "runtime/Log.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxUiContext.h"

namespace {

using namespace vexaquz;
using NxSdk::WebService::NxWebServiceStatus;

constexpr const char* DETAIL =
    R"({"data":{"id":"b1","title":"bench","fen":"3k5/9/9/9/9/9/9/9/R8/5K3 w"},"current_item":"5"})";
// Red's rook and Black's general shuttle: every move is a glide of one or two points.
const char* const SHUTTLE[] = {"a1a3", "d9e9", "a3a1", "e9d9"};

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

class Stage {
public:
    Stage() {
        vx::SetLogLevel(vx::LogLevel::Error);
        GamePlayManager::ResetStatics();
        styles = std::make_unique<BuiltinChessStyles>(&app.GetRenderer(), &app.Text());
        layers = &app.Scene().Add<NxSdk::NxLayerController>(ui);
        layers->Start();
        RegisterPuzzleScreenLayers(NxSdk::NxLayerRegistry::BuiltIn(), [this] {
            return PuzzleScreenServices{&http, {}, styles.get(), &app.GetRenderer(), &host};
        });
    }
    ~Stage() {
        app.Scene().DestroyChildren();
        app.GetStage().Flush();
    }

    // The tap's work: the screen shows, its puzzle arrives, one frame draws it.
    LGamePuzzle& Open() {
        PuzzleSelection::Select("b1", false);
        auto* screen = layers->ShowLayer<LGamePuzzle>(LGamePuzzle::KEY);
        screen->OnWebServiceResponse(APICode::VEXA_DETAIL, NxWebServiceStatus::OK, DETAIL, "");
        app.Step();
        return *screen;
    }
    void Close(LGamePuzzle& screen) {
        screen.Close();
        app.StepSeconds(0.5);
    }
    // The next shuttle move when nothing glides.
    void MoveWhenStill(LGamePuzzle& screen) {
        GamePlayManager& board = screen.BoardView().Board();
        for (const auto& chess : board.chesses)
            if (chess->isMoving) return;
        board.PuzzleAIMoveChess(SfsMove(SHUTTLE[next_++ % 4]));
    }

    vx::HeadlessApp app{750, 1334};
    NxSdk::NxUiContext ui{app.Loop()};
    vx::HttpClient http;
    PuzzleScreenHost host;  // no ads
    std::unique_ptr<BuiltinChessStyles> styles;
    NxSdk::NxLayerController* layers = nullptr;

private:
    int next_ = 0;
};

void BM_FrameWhileAPieceMoves(benchmark::State& state) {
    Stage stage;
    LGamePuzzle& screen = stage.Open();
    screen.BtStartClickListener();
    stage.app.StepSeconds(2);  // past the start cue
    for (auto _ : state) {
        stage.MoveWhenStill(screen);
        stage.app.Step();
    }
}
BENCHMARK(BM_FrameWhileAPieceMoves)->Unit(benchmark::kMicrosecond);

void BM_OpenToBoard(benchmark::State& state) {
    Stage stage;
    stage.Close(stage.Open());  // built once and cached, as in play
    for (auto _ : state) {
        LGamePuzzle& screen = stage.Open();
        state.PauseTiming();
        stage.Close(screen);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToBoard)->Unit(benchmark::kMillisecond);

void BM_OpenFreshToBoard(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        state.ResumeTiming();
        LGamePuzzle& screen = stage->Open();
        state.PauseTiming();
        stage->Close(screen);
        stage.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFreshToBoard)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenPlayCloseCycles(benchmark::State& state) {
    for (auto _ : state) {
        Stage stage;
        double after10 = 0;
        for (int cycle = 0; cycle < 100; ++cycle) {
            LGamePuzzle& screen = stage.Open();
            screen.BtStartClickListener();
            for (int frame = 0; frame < 90; ++frame) {
                stage.MoveWhenStill(screen);
                stage.app.Step();
            }
            screen.ShowGameOver(false);
            stage.app.Step();
            stage.Close(screen);
            if (cycle == 9) after10 = ResidentMb();
        }
        state.counters["rss_after_10_MB"] = after10;
        state.counters["rss_after_100_MB"] = ResidentMb();
        state.counters["peak_rss_MB"] = PeakMb();
    }
}
BENCHMARK(BM_OpenPlayCloseCycles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
