// Frame cost of a busy scene, and the scheduler's pass with many timers.
//   build/release/bench/runtime/vx_runtime_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/HeadlessApp.h"
#include "runtime/ImageNode.h"
#include "runtime/Scheduler.h"
#include "runtime/TextNode.h"

namespace {

// 1,000 nodes: 50 rows (groups) of 18 pictures, a text label per row, and 50 tinted panels;
// 200 endless tweens move, scale, rotate and fade some of them.
void BuildScene(vx::HeadlessApp& app) {
    // One small texture, white with a black diagonal, is created once and shared by all 900
    // pictures; only their tints differ.
    vx::Image art(32, 32, vx::Color::White());
    for (int i = 0; i < 32; ++i)
        art.Set(i, i, vx::Color::Black());
    auto texture = app.GetRenderer().CreateTexture(art);
    vx::Node& scene = app.Scene();
    int tweens = 0;
    for (int row = 0; row < 50; ++row) {
        auto& group = scene.Add<vx::Node>();
        // Rows are 26 units apart and panels 24 high, so from y = -650 the last row sits at -650 +
        // 49 * 26 = 624.
        group.SetSize({720, 26});
        group.SetPosition({0, -650.0f + row * 26});
        auto& panel = group.Add<vx::ImageNode>();
        panel.SetSize({720, 24});
        panel.SetTint(vx::Color{40, 60, 80, 255});
        auto& label = group.Add<vx::TextNode>();
        label.SetSize({120, 24});
        label.SetPosition({-300, 0});
        label.SetFontSize(18);
        label.SetText("Cờ " + std::to_string(row));
        for (int i = 0; i < 18; ++i) {
            auto& img = group.Add<vx::ImageNode>();
            img.SetTexture(texture);
            img.SetSize({24, 24});
            img.SetPosition({-180.0f + i * 28, 0});
            // Both computed channels stay within a byte: red ends at 100 + 17 * 8 = 236, blue at
            // 255 - 49 * 3 = 108.
            img.SetTint(vx::Color{uint8_t(100 + i * 8), 200, uint8_t(255 - row * 3), 255});
            // Columns 0, 4, 8, 12 and 16 qualify, five per row, so the cap of 200 is reached after
            // 40 rows and the last ten rows stay still.
            if (tweens < 200 && (i % 4 == 0)) {
                auto& tw = app.GetTweens();
                vx::TweenRef t;
                // The running count picks the kind, giving 50 tweens of each. With five per row
                // the kinds shift by one: row 0 starts with a move, row 1 with a scale.
                switch (tweens % 4) {
                    case 0:
                        t = tw.Move(img, img.Position() + vx::Vec2{0, 8}, 0.7);
                        break;
                    case 1:
                        t = tw.Scale(img, 1.3f, 0.9);
                        break;
                    case 2:
                        t = tw.Rotate(img, 180, 1.1);
                        break;
                    default:
                        t = tw.Fade(img, 0.3f, 0.8);
                        break;
                }
                // Endless loops keep the tweens active however many iterations the benchmark runs,
                // so the load does not fade.
                t.SetLoops(-1, vx::LoopType::Yoyo).SetEase(vx::Ease::InOutQuad);
                ++tweens;
            }
        }
    }
}

// Builds the scene and steps two frames, so first-frame work stays out of the measured loop.
struct SceneFixture {
    vx::HeadlessApp app;
    SceneFixture() {
        BuildScene(app);
        app.Step(2);
    }
};

void BM_FrameOf1000NodesWith200Tweens(benchmark::State& state) {
    SceneFixture f;
    size_t nodes = 0;
    // Counts the real tree, root included, with an explicit stack before timing starts; each row
    // contributes 21 nodes.
    std::vector<const vx::Node*> stack{&f.app.GetStage().Root()};
    while (!stack.empty()) {
        const vx::Node* n = stack.back();
        stack.pop_back();
        ++nodes;
        for (auto& c : n->Children())
            stack.push_back(c.get());
    }
    for (auto _ : state)
        f.app.Step(1);
    state.counters["nodes"] = double(nodes);
    state.counters["tweens"] = double(f.app.GetTweens().ActiveCount());
}
BENCHMARK(BM_FrameOf1000NodesWith200Tweens)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same scene and tweens without drawing: what the runtime itself costs per frame.
void BM_UpdateOf1000NodesWith200Tweens(benchmark::State& state) {
    SceneFixture f;
    // Dropped only after the fixture is built, because BuildScene needs the renderer to create its
    // texture.
    f.app.Loop().SetRenderer(nullptr);
    for (auto _ : state)
        f.app.Step(1);
    state.counters["tweens"] = double(f.app.GetTweens().ActiveCount());
}
BENCHMARK(BM_UpdateOf1000NodesWith200Tweens)->Unit(benchmark::kMicrosecond);

void BM_SchedulerTickWith10000PendingTimers(benchmark::State& state) {
    vx::Scheduler scheduler;
    vx::Lifetime owner;
    int calls = 0;
    // Repeating timers spread over 1..10 s: a few come due in every frame and re-arm.
    for (int i = 0; i < 10000; ++i)
        scheduler.Every(owner, 1.0 + (i % 1000) * 0.009, [&] { ++calls; });
    // Time is simulated at 60 ticks per second, so which timers are due depends on the tick count,
    // not on machine speed.
    vx::FrameTime t;
    for (auto _ : state) {
        ++t.frame;
        t.delta = 1.0 / 60;
        t.now += t.delta;
        scheduler.Tick(t);
    }
    state.counters["pending"] = double(scheduler.PendingCount());
    // Average callbacks per tick. Periods run from 1.0 to 9.991 s, ten timers on each, which tends
    // to about 43 per tick over a long run; short runs show fewer, as no timer is due in the first
    // second.
    state.counters["calls/tick"] = benchmark::Counter(double(calls) / double(state.iterations()));
}
BENCHMARK(BM_SchedulerTickWith10000PendingTimers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
