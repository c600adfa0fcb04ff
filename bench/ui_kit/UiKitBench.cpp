// Frame cost of a 10,000-row infinite scroll list moved one screen per frame (every visible row
// refilled on every frame: the worst case of recycling), without and with drawing.
//   build/release/bench/ui_kit/vx_ui_kit_bench

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/HeadlessApp.h"
#include "runtime/MainLoop.h"
#include "runtime/VirtualClock.h"
#include "ui_kit/NxInfiniteScroll.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace {

constexpr int ROWS = 10000;

// A ranking-like row: a paper strip with a rank, a name and a score.
std::unique_ptr<vx::Node> MakeRow() {
    auto row = std::make_unique<vx::Node>("row");
    auto& bg = row->Add<NxSdk::NxPanel>("bg", NxSdk::NxTheme::Row());
    bg.SetStretch(true, {20, 4, 20, 4});
    for (const char* name : {"rank", "name", "score"}) {
        auto& t = row->Add<NxSdk::NxText>(name);
        t.SetSize({200, 40});
        t.SetFontSize(28);
        t.SetColor(NxSdk::NxTheme::INK);
    }
    row->Find("rank")->SetPosition({-260, 0});
    row->Find("score")->SetPosition({230, 0});
    return row;
}

void Fill(int index, vx::Node& row) {
    static_cast<vx::TextNode*>(row.Find("rank"))->SetText(std::to_string(index + 1));
    static_cast<vx::TextNode*>(row.Find("name"))->SetText(index % 2 ? "Lê Minh" : "Trần Hoa");
    static_cast<vx::TextNode*>(row.Find("score"))->SetText(std::to_string(1000000 - index));
}

NxSdk::NxInfiniteScroll& MakeList(vx::Node& parent, NxSdk::NxUiContext& ui) {
    auto& list = parent.Add<NxSdk::NxInfiniteScroll>(ui, NxSdk::NxInfiniteScroll::Type::Vertical);
    list.SetStretch(true);
    list.OnHeight = [](int) { return 120; };
    list.RowTemplate = MakeRow;
    list.OnFill.Connect([](int i, vx::Node& row) { Fill(i, row); }).Release();
    list.InitData(ROWS);
    return list;
}

// The list's logic alone: scroll physics, recycling and refilling, on a loop without a renderer.
void BM_InfiniteScrollScreenPerFrame(benchmark::State& state) {
    vx::VirtualClock clock;
    vx::MainLoop loop(clock);
    NxSdk::NxUiContext ui(loop);
    auto& list = MakeList(loop.GetStage().Scene(), ui);
    float hidden = list.ContentSize().y - list.ViewSize().y;
    float y = 0;
    for (auto _ : state) {
        y += list.ViewSize().y;
        if (y > hidden) y = 0;
        list.SetContentPosition({0, y});
        clock.Advance(loop.FrameInterval());
        loop.Frame();
    }
    state.counters["rowObjects"] = list.PoolSize();
}
BENCHMARK(BM_InfiniteScrollScreenPerFrame)->Unit(benchmark::kMicrosecond);

// The same with the headless renderer drawing every frame (panels and freshly set text).
void BM_InfiniteScrollScreenPerFrameDrawn(benchmark::State& state) {
    vx::HeadlessApp app;
    NxSdk::NxUiContext ui(app.Loop());
    auto& list = MakeList(app.Scene(), ui);
    float hidden = list.ContentSize().y - list.ViewSize().y;
    float y = 0;
    app.Step();
    for (auto _ : state) {
        y += list.ViewSize().y;
        if (y > hidden) y = 0;
        list.SetContentPosition({0, y});
        app.Step();
    }
}
BENCHMARK(BM_InfiniteScrollScreenPerFrameDrawn)->Unit(benchmark::kMicrosecond);

// A list at rest: the frame cost of having it on screen.
void BM_InfiniteScrollIdleFrame(benchmark::State& state) {
    vx::VirtualClock clock;
    vx::MainLoop loop(clock);
    NxSdk::NxUiContext ui(loop);
    MakeList(loop.GetStage().Scene(), ui);
    for (auto _ : state) {
        clock.Advance(loop.FrameInterval());
        loop.Frame();
    }
}
BENCHMARK(BM_InfiniteScrollIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
