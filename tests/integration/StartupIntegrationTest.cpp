// Start-up of the whole game against vexaquz-server running in this process on 127.0.0.1:0:
// the app's world of singletons over a headless runtime, and the vexaquz program itself.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/AppWorld.h"
#include "app/ServerApp.h"
#include "app/ServerLog.h"
#include "assets/AssetManager.h"
#include "assets/AssetStaticManager.h"
#include "assets/NxAssetBundle.h"
#include "assets/NxAssetBundleController.h"
#include "backend/DatabaseManager.h"
#include "backend/NxWebServiceController.h"
#include "board/view/ChessStyle.h"
#include "platform/HeadlessApp.h"
#include "runtime/DataFolder.h"
#include "runtime/FileIo.h"
#include "runtime/HttpClient.h"
#include "runtime/SceneManager.h"
#include "shell/SceneMainGame.h"
#include "shell/SceneStart.h"
#include "support/TempDir.h"
#include "ui_kit/NxLayerRegistry.h"

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Builds a bundle in memory holding a single object, whose JSON carries its type. The font type
// also gets a font file and a fontLists entry that refers to it by the same path, so the two paths
// must stay equal.
std::string PackBundle(const std::string& name, const std::string& object, const std::string& type) {
    NxSdk::NxAssetBundleWriter w(name);
    vx::Json m;
    m["type"] = type;
    if (type == NxSdk::AssetFont::TYPE) {
        // A real font file, so the catalogue can install it as the UI font's fallback.
        auto font = vx::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", size_t{16} << 20);
        // If the font cannot be read on this machine, an empty file is packed instead: the bundle
        // still builds, but the Chinese test then has no usable font.
        w.AddFile("fonts/cjk.ttf", font ? *font.data : std::string(), false);
        m["fontLists"]["textFonts"] =
            vx::Json::array({{{"name", NxSdk::AssetManager::CHINESE_TEXT_FONT}, {"file", "fonts/cjk.ttf"}}});
    }
    w.AddObject(object, m);
    return w.Finish().value();
}

// Each test owns a temporary directory with two halves: "server" for the backend's data and
// storage, "game" for the client's cache. The bundles are written into the storage half before the
// server starts.
class StartupIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexaquz::server::SetQuiet(true);
        // The folder includes the application version, so bundles are packed for the version under
        // test; StartServer points storageDir at the same storage root.
        const fs::path bundles = dir / "server" / "storage" / "bundles" / VX_APP_VERSION / "android";
        fs::create_directories(bundles);
        ASSERT_TRUE(vx::WriteFileAtomic(bundles / "assetgame",
                                        PackBundle("assetgame", "AssetManager", "AssetManager")));
        ASSERT_TRUE(
            vx::WriteFileAtomic(bundles / "assetfont", PackBundle("assetfont", "AssetFont", "AssetFont")));
        StartServer();
    }

    // Can be called again within a test to replace the running server. The adjust callback runs
    // after the defaults are set, so it can override them, and an empty callback leaves them
    // alone.
    void StartServer(std::function<void(vexaquz::server::ServerConfig&)> adjust = {}) {
        // The old server goes first, because the new one uses the same data directory. Assigning
        // over it later would let both exist at once.
        server.reset();
        vexaquz::server::ServerConfig c;
        // Port 0 lets the system choose a free port, so the base address can be read only after
        // Start.
        c.port = 0;
        c.dataDir = (dir / "server").string();
        c.seedDir = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "server").string();
        c.puzzleFile = (dir / "no-catalogue.json").string();  // the seed's puzzles
        c.storageDir = (dir / "server" / "storage").string();
        c.passwordIterations = 1000;
        if (adjust) adjust(c);
        server = std::make_unique<vexaquz::server::ServerApp>(c);
        ASSERT_TRUE(server->Start());
        base = server->BaseUrl();
        // Serving before anything may stop it: a stop that comes before the accept loop runs is lost.
        httplib::Client probe("127.0.0.1", server->Port());
        // A failed connection yields a false result and is retried, up to 200 times with 10 ms
        // pauses, about 2 seconds of sleeping. Any HTTP response ends the loop, whatever its
        // status.
        for (int i = 0; i < 200 && !probe.Get("/storage/api.json"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The data directory is the same on every call within a test, which is what lets a second
    // launch find the first one's cache.
    vexaquz::AppOptions Options() const {
        vexaquz::AppOptions o;
        o.headless = true;
        o.versionUrl = base + "/storage/version.json";
        o.dataDir = dir / "game";
        return o;
    }

    // Frames with real time for the network in between; false after `seconds`.
    static bool StepUntil(vx::HeadlessApp& app, vexaquz::AppWorld& world, const std::function<bool()>& done,
                          double seconds = 15) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so a step that completes the work still
        // counts as success even if it ran past the limit.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            app.Step();
            world.Http().Wait(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The vexaquz program, flags and all; stdout captured.
    int RunProgram(std::vector<std::string> args, std::string* out) {
        // Arguments that do not parse fail the expectation and return -1 without running the
        // program; out is then left untouched.
        std::string error;
        auto options = vexaquz::AppOptions::Parse(args, &error);
        EXPECT_TRUE(options) << error;
        if (!options) return -1;
        ::testing::internal::CaptureStdout();
        // The App is a temporary destroyed at the end of this statement, so whatever it prints
        // while shutting down is captured too.
        int code = vexaquz::App(*options).Run();
        // Pushes text still buffered by stdio into the capture before it is closed.
        std::fflush(stdout);
        *out = ::testing::internal::GetCapturedStdout();
        return code;
    }

    // Members are destroyed in reverse order, so the server is gone before the directory it works
    // in.
    vxtest::TempDir dir;
    std::unique_ptr<vexaquz::server::ServerApp> server;
    std::string base;
};

TEST_F(StartupIntegrationTest, TheGameReachesTheMainSceneAndAgainWithTheServerDown) {
    {
        // The block ends the first launch completely before the second begins. Inside it, world is
        // declared after app because it uses app's runtime and must be destroyed first.
        vx::HeadlessApp app;
        vexaquz::AppWorld world(app.Runtime(), Options());
        ASSERT_TRUE(world.Scenes().LoadScene(vexaquz::SceneStart::SCENE_NAME));
        ASSERT_TRUE(StepUntil(app, world, [&] { return world.Scenes().ActiveSceneName() == "MainGame"; }));
        // What the server's version document says is in force.
        EXPECT_EQ(world.Web().Domain(), base + "/api/");
        EXPECT_EQ(world.Store()._gameConfig.storageLink, base + "/storage/");
        EXPECT_TRUE(world.Store()._gameConfig.isAds);
        EXPECT_EQ(world.AdsDomain(), base + "/api/");
        ASSERT_NE(world.Catalogue(), nullptr);
        EXPECT_EQ(NxSdk::AssetManager::Instance(), world.Catalogue());
        // The storage offers two bundles, but only one is transferred here; the font set is
        // awaited only in the Chinese test.
        EXPECT_EQ(world.Bundles().Transfers(), 1);
        // The version document must be on disk by now, since the second launch depends on this
        // entry.
        vx::FileReadResult cached = world.Data().Read("VEXAQUZ_VERSION");
        ASSERT_TRUE(cached);
        EXPECT_THAT(*cached.data, HasSubstr(base + "/api/"));
        // The singletons outlived the start scene: the main scene brought its own controller.
        EXPECT_NE(dynamic_cast<vexaquz::SceneMainGame*>(&app.GetStage().Scene()), nullptr);
        EXPECT_EQ(NxSdk::WebService::NxWebServiceController::Instance(), &world.Web());
        EXPECT_EQ(vexaquz::DatabaseManager::Instance(), &world.Store());
        // Board styles: bundle objects become the board's records, the built-in one is the default.
        EXPECT_TRUE(world.Bundles().Types().Has("ChessResource"));
        EXPECT_TRUE(world.Bundles().Types().Has("ChessTextResource"));
        EXPECT_TRUE(world.Bundles().Types().Has("BackgroundResource"));
        std::shared_ptr<const vexaquz::ChessResource> style;
        // The callback has to run before the call returns: style is asserted on the next line
        // without stepping another frame.
        world.BoardStyles().LoadChessResource("Chess/default1", [&](auto s) { style = std::move(s); });
        ASSERT_TRUE(style);
        EXPECT_EQ(style->name, "Chess/default1");
        EXPECT_TRUE(style->sprTable);
        EXPECT_TRUE(world.BoardStyles().GetChessTextName(style->chessTextName));
        EXPECT_TRUE(NxSdk::NxLayerRegistry::BuiltIn().Contains("UI/Layers/LLanguage"));
    }

    // Next launch with the storage down: the cached document and the cached bundle carry it.
    server->Stop();
    vx::HeadlessApp app;
    vexaquz::AppWorld world(app.Runtime(), Options());
    ASSERT_TRUE(world.Scenes().LoadScene(vexaquz::SceneStart::SCENE_NAME));
    ASSERT_TRUE(StepUntil(app, world, [&] { return world.Scenes().ActiveSceneName() == "MainGame"; }));
    EXPECT_EQ(world.Web().Domain(), base + "/api/");
    // Zero transfers, against one in the first launch, shows that the bundle came from the cache
    // and not from the network.
    EXPECT_EQ(world.Bundles().Transfers(), 0);
}

TEST_F(StartupIntegrationTest, ChineseBringsTheFontSetIntoTheCatalogue) {
    vx::HeadlessApp app;
    vexaquz::AppWorld world(app.Runtime(), Options());
    // The language is set before the start scene loads, so start-up already runs in Chinese.
    ASSERT_TRUE(world.UseLanguage("zh-CN"));
    ASSERT_TRUE(world.Scenes().LoadScene(vexaquz::SceneStart::SCENE_NAME));
    // The scene and the font set are awaited together, so the test does not depend on which
    // arrives first. Catalogue is checked for null before it is asked about fonts.
    ASSERT_TRUE(StepUntil(app, world, [&] {
        return world.Scenes().ActiveSceneName() == "MainGame" && world.Catalogue() &&
               world.Catalogue()->HasAssetFont();
    }));
    EXPECT_NE(world.Catalogue()->GetTextFontByName(NxSdk::AssetManager::CHINESE_TEXT_FONT), nullptr);
    ASSERT_NE(NxSdk::AssetStaticManager::Instance(), nullptr);
    EXPECT_FALSE(NxSdk::AssetStaticManager::Instance()->Fallbacks().empty());
}

TEST_F(StartupIntegrationTest, TheProgramExitsZeroOnTheMainScene) {
    std::string out;
    const std::string shot = vx::HeadlessApp::OutputPath("startup_main_scene.png");
    int code = RunProgram(
        {"--headless", "--exit-on-scene", "MainGame", "--timeout", "30", "--version-url",
         base + "/storage/version.json", "--data-dir", (dir / "game").string(), "--screenshot", shot},
        &out);
    EXPECT_EQ(code, vexaquz::App::EXIT_CODE_OK) << out;
    EXPECT_THAT(out, HasSubstr("scene MainGame loaded after"));
    EXPECT_TRUE(fs::exists(shot));
}

// Each case stops start-up for a different reason, and all must end with the same exit code. Title
// and text tell the popups apart, so a wrong popup fails even when the code matches.
TEST_F(StartupIntegrationTest, TheProgramExitsThreeWithThePopupWhenStartUpStops) {
    struct Case {
        const char* what;
        std::function<void(vexaquz::server::ServerConfig&)> adjust;
        bool reachable;
        const char* title;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"update", [](auto& c) { c.appVersion = "99.0.0"; }, true, "New version", "\"99.0.0\""},
        {"maintenance", [](auto& c) { c.maintain = "Back at 10:00"; }, true, "Maintenance", "Back at 10:00"},
        {"no cache, no server", {}, false, "Error", "Could not load the game data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case has no adjust callback and gets a default server, which its address never
        // reaches.
        StartServer(c.adjust);
        // The unreachable case aims at port 1 of the local machine, where no server of this test
        // listens.
        const std::string url =
            c.reachable ? base + "/storage/version.json" : "http://127.0.0.1:1/version.json";
        std::string out;
        vxtest::TempDir game;  // a first launch every time
        // The language is fixed to English because the expected titles are compared as literal
        // text.
        int code = RunProgram({"--headless", "--exit-on-scene", "MainGame", "--timeout", "30", "--lang", "en",
                               "--version-url", url, "--data-dir", game.Path().string()},
                              &out);
        EXPECT_EQ(code, vexaquz::App::EXIT_CODE_STOPPED_AT_POPUP) << out;
        EXPECT_THAT(out, HasSubstr(std::string("popup title: ") + c.title));
        EXPECT_THAT(out, HasSubstr(c.text));
        // The popup's colour markup must be stripped before its text is printed.
        EXPECT_THAT(out, ::testing::Not(HasSubstr("<color")));
    }
}

TEST_F(StartupIntegrationTest, TheProgramTimesOutWithFour) {
    // A storage that accepts and never answers keeps start-up at its first request.
    httplib::Server silent;
    // The handler sleeps 1500 ms against a program timeout of 500 ms, so the program has to give
    // up before the document comes. Keep the sleep clearly longer than the timeout if either
    // changes.
    silent.Get("/version.json", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("{}", "application/json");
    });
    // Binding happens before the thread starts, so the port is known when the address is built.
    int port = silent.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { silent.listen_after_bind(); });
    std::string out;
    int code = RunProgram(
        {"--headless", "--exit-on-scene", "MainGame", "--timeout", "0.5", "--version-url",
         "http://127.0.0.1:" + std::to_string(port) + "/version.json", "--data-dir", (dir / "game").string()},
        &out);
    // Stopping makes the listening call return; without it the join below would wait forever. The
    // join must also come before silent is destroyed, since the thread uses it by reference.
    silent.stop();
    thread.join();
    EXPECT_EQ(code, vexaquz::App::EXIT_CODE_TIMED_OUT) << out;
}

}  // namespace
