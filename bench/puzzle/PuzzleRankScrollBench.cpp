// The statistics' ranking headless on the 750 x 1334 reference screen with a table of 1,000
// players handed over in-process (no network):
//   BM_RankScrollFrame   one frame (update, layout, draw) while the list moves one screen of
//                        rows per frame, top to bottom and over again, target <= 1 ms
//   build/release/bench/puzzle/vx_puzzle_rank_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/APICode.h"
#include "platform/HeadlessApp.h"
#include "puzzle/screens/LPuzzleStatistic.h"
#include "puzzle/screens/PuzzleScreenLayers.h"
#include "puzzle/screens/TabPuzzleRank.h"
#include "runtime/Log.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxUiContext.h"

namespace {

using namespace vexaquz;
using NxSdk::WebService::NxWebServiceStatus;

constexpr int ROWS = 1000;

std::string Table() {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < ROWS; ++i)
        list.push_back({{"userid", std::to_string(i + 10)},
                        {"the", std::to_string(ROWS - i)},
                        {"totat_time", std::to_string(60 + i)},
                        {"display_name", "Player " + std::to_string(i + 1)},
                        {"user_vip", i % 7 == 0 ? "1" : "0"}});
    return nlohmann::json{{"list_rank", list},
                          {"user_rank", {{"sothe", 1}, {"total_time", 30}, {"stt", 1200}}}}
        .dump();
}

void BM_RankScrollFrame(benchmark::State& state) {
    vx::SetLogLevel(vx::LogLevel::Error);
    vx::HeadlessApp app{750, 1334};
    NxSdk::NxUiContext ui{app.Loop()};
    auto& layers = app.Scene().Add<NxSdk::NxLayerController>(ui);
    layers.Start();
    RegisterPuzzleScreenLayers(NxSdk::NxLayerRegistry::BuiltIn(), [] { return PuzzleScreenServices{}; });
    auto* screen = layers.ShowLayer<LPuzzleStatistic>(LPuzzleStatistic::KEY);
    screen->OpenTabRank();
    TabPuzzleRank& tab = *screen->tabRank;
    tab.OnWebServiceResponse(APICode::VEXA_RANK_DAILY, NxWebServiceStatus::OK, Table());
    app.StepSeconds(1);
    // One screen: as many rows as the list's area holds.
    const auto perScreen =
        std::max<size_t>(1, size_t(tab.rectList->Size().y / (tab.list->rowHeight + tab.list->spacing)));
    size_t top = 0;
    for (auto _ : state) {
        top = top + perScreen >= size_t(ROWS) ? 0 : top + perScreen;
        tab.list->ScrollToIndex(top);
        app.Step();
    }
    state.counters["rows"] = double(tab.list->Count());
    state.counters["rows_per_frame"] = double(perScreen);
    state.counters["row_objects"] = double(tab.list->RowObjects());
    app.Scene().DestroyChildren();
    app.GetStage().Flush();
}
BENCHMARK(BM_RankScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
