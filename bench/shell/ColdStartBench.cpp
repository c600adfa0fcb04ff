// Cold start of `vexaquz --headless` to the main scene against vexaquz-server on 127.0.0.1:0 (in
// this process), one fresh process per iteration:
//
//   build/release/bench/shell/vx_cold_start_bench
//
// ColdStart: a first launch (empty data folder: the version document and the asset catalogue
// bundle are downloaded). WarmStart: a later launch (both come from the device cache, the version
// document is fetched again). Time is wall time from spawning the program to its exit at the
// main scene; peak_rss_MB is the program's resident peak at the main scene and in_app_s its own
// time from its start to the main scene (both as it prints them). Targets: median <= 1.0 s, peak <= 150 MB.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ServerApp.h"
#include "app/ServerLog.h"
#include "assets/NxAssetBundle.h"
#include "runtime/FileIo.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_versionUrl;
fs::path g_root;

struct Run {
    int exitCode = -1;
    double seconds = 0;
    double peakMb = 0;
    double inApp = 0;
};

// Spawns the game, waits for it and reads what it printed.
Run RunGame(const fs::path& dataDir) {
    std::vector<std::string> args = {
        VX_GAME_PROGRAM, "--headless", "--exit-on-scene", "MainGame",      "--timeout", "30",
        "--version-url", g_versionUrl, "--data-dir",      dataDir.string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    Run run;
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // "scene MainGame loaded after 0.412 s (peak memory 61.8 MB)": the program's own figures (the
    // resident peak of a spawned child also counts the parent's pages from before its exec).
    if (auto at = text.find("loaded after "); at != std::string::npos)
        run.inApp = std::strtod(text.c_str() + at + 13, nullptr);
    if (auto at = text.find("peak memory "); at != std::string::npos)
        run.peakMb = std::strtod(text.c_str() + at + 12, nullptr);
    return run;
}

void Measure(benchmark::State& state, bool warm) {
    double peakMb = 0;
    double inApp = 0;
    int n = 0;
    for (auto _ : state) {
        const fs::path dataDir =
            g_root / ("game-" + std::to_string(warm ? 0 : ++n + 1000 * state.thread_index()));
        if (!warm) fs::remove_all(dataDir);
        if (warm && !fs::exists(dataDir)) RunGame(dataDir);  // fill the cache once
        Run run = RunGame(dataDir);
        if (run.exitCode != 0) {
            state.SkipWithError(("vexaquz exited with " + std::to_string(run.exitCode)).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        peakMb = std::max(peakMb, run.peakMb);
        inApp = run.inApp;
    }
    state.counters["peak_rss_MB"] = peakMb;
    state.counters["in_app_s"] = inApp;
}

void BM_ColdStart(benchmark::State& state) {
    Measure(state, false);
}
void BM_WarmStart(benchmark::State& state) {
    Measure(state, true);
}
BENCHMARK(BM_ColdStart)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStart)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// The build's drawn bundles when they exist; otherwise a minimal catalogue bundle of our own.
std::string StorageDir() {
    if (fs::exists(fs::path(VX_BUILD_STORAGE_DIR) / "bundles")) return VX_BUILD_STORAGE_DIR;
    const fs::path bundles = g_root / "storage" / "bundles" / VX_APP_VERSION / "android";
    fs::create_directories(bundles);
    NxSdk::NxAssetBundleWriter w("assetgame");
    w.AddObject("AssetManager", vx::Json{{"type", "AssetManager"}});
    vx::WriteFileAtomic(bundles / "assetgame", w.Finish().value_or(""));
    std::fprintf(stderr, "cold start: no drawn bundles in %s; using a minimal catalogue\n",
                 VX_BUILD_STORAGE_DIR);
    return (g_root / "storage").string();
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/vx-coldstart-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    g_root = pattern;
    vexaquz::server::SetQuiet(true);
    vexaquz::server::ServerConfig c;
    c.port = 0;
    c.dataDir = (g_root / "server").string();
    c.seedDir = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "server").string();
    c.puzzleFile = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "puzzles/puzzles.json").string();
    c.storageDir = StorageDir();
    int code = 0;
    {
        vexaquz::server::ServerApp server(c);
        if (!server.Start()) {
            std::fprintf(stderr, "cold start: the server did not start\n");
            code = 1;
        } else {
            g_versionUrl = server.BaseUrl() + "/storage/version.json";
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    std::error_code ec;
    fs::remove_all(g_root, ec);
    return code;
}
