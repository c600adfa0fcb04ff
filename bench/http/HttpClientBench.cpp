// Loopback throughput of HttpClient against a cpp-httplib server in the same process.
//   bench_http --benchmark_counters_tabular=true
// "req/s" is requests completed per second of wall time.

#include <benchmark/benchmark.h>

#include <chrono>

#include "runtime/HttpClient.h"
#include "support/LoopbackServer.h"

using namespace std::chrono_literals;

namespace {

vxtest::LoopbackServer& Server() {
    static vxtest::LoopbackServer* server = [] {
        static vxtest::LoopbackServer s;
        s.Http().Get("/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"error":0,"msg":null,"data":"pong"})", "application/json");
        });
        s.Start();
        return &s;
    }();
    return *server;
}

// Runs `total` GETs keeping `inFlight` of them outstanding, pumping like a frame loop with idle time.
void RunGets(benchmark::State& state, int total, int inFlight) {
    const std::string url = Server().Url("/ping");
    vx::HttpClient client;
    vx::Lifetime owner;
    for (auto _ : state) {
        int started = 0, done = 0, failed = 0;
        auto start = [&] {
            ++started;
            client.Get(url, owner, [&](const vx::HttpResponse& r) {
                ++done;
                if (!r.ok) ++failed;
            });
        };
        while (started < inFlight && started < total)
            start();
        while (done < total) {
            client.Wait(10ms);
            client.Poll();
            while (started < total && started - done < inFlight)
                start();
        }
        if (failed) state.SkipWithError("requests failed");
    }
    state.counters["req/s"] =
        benchmark::Counter(double(total) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Sequential1000(benchmark::State& state) {
    RunGets(state, 1000, 1);
}
void BM_InFlight16x1000(benchmark::State& state) {
    RunGets(state, 1000, 16);
}

// What one frame pays for Poll while 16 transfers run: the frame loop must keep its rate.
void BM_PollWith16Running(benchmark::State& state) {
    const std::string url = Server().Url("/ping");
    vx::HttpClient client;
    vx::Lifetime owner;
    int done = 0;
    std::function<void(const vx::HttpResponse&)> again;
    again = [&](const vx::HttpResponse&) {
        ++done;
        client.Get(url, owner, again);
    };
    for (int i = 0; i < 16; ++i)
        client.Get(url, owner, again);
    for (auto _ : state)
        client.Poll();
    state.counters["completed"] = done;
}

}  // namespace

BENCHMARK(BM_Sequential1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InFlight16x1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PollWith16Running)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
