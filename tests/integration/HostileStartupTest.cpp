// The whole game against damaged data folders and a hostile storage, then against the good
// vexaquz-server (in this process on 127.0.0.1:0): no crash, no hang, and nothing poisoned that
// stops a later start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "assets/NxAssetBundle.h"
#include "assets/NxAssetBundleCache.h"
#include "platform/HeadlessApp.h"
#include "runtime/DataFolder.h"
#include "runtime/FileIo.h"
#include "runtime/JsonRecord.h"
#include "runtime/SceneManager.h"
#include "shell/SceneStart.h"
#include "support/HostileStorage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The files of the data folder that are read at start.
const std::vector<std::string> START_FILES = {"preferences.json",   "VEXAQUZ_VERSION", "NX_TRACK_LOG",
                                              "notifications.json", "analytics.jsonl", "device_id"};

class HostileStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexaquz::server::SetQuiet(true);
        const fs::path bundles = dir / "server" / "storage" / "bundles" / VX_APP_VERSION / "android";
        fs::create_directories(bundles);
        NxSdk::NxAssetBundleWriter w("assetgame");
        w.AddObject("AssetManager", {{"type", "AssetManager"}});
        ASSERT_TRUE(vx::WriteFileAtomic(bundles / "assetgame", w.Finish().value()));
        vexaquz::server::ServerConfig c;
        c.port = 0;
        c.dataDir = (dir / "server").string();
        c.seedDir = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "server").string();
        c.puzzleFile = (dir / "no-catalogue.json").string();
        c.storageDir = (dir / "server" / "storage").string();
        c.passwordIterations = 1000;
        server = std::make_unique<vexaquz::server::ServerApp>(c);
        ASSERT_TRUE(server->Start());
        base = server->BaseUrl();
        httplib::Client probe("127.0.0.1", server->Port());
        for (int i = 0; i < 200 && !probe.Get("/storage/api.json"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto doc = probe.Get("/storage/version.json");
        ASSERT_TRUE(doc);
        goodDocument = doc->body;
    }

    vexaquz::AppOptions Options(const std::string& versionUrl) const {
        vexaquz::AppOptions o;
        o.headless = true;
        o.versionUrl = versionUrl;
        o.dataDir = game;
        return o;
    }
    std::string GoodUrl() const { return base + "/storage/version.json"; }

    // One start of the game's world; the scene it ends in (MainGame, or SceneStart at a popup).
    std::string StartOnce(const std::string& versionUrl,
                          std::vector<vexaquz::SceneStart::Stop>* stops = nullptr) {
        vx::HeadlessApp app;
        vexaquz::AppWorld world(app.Runtime(), Options(versionUrl));
        std::vector<vexaquz::SceneStart::Stop> seen;
        vx::Connection c =
            world.onStartupStopped.Connect([&](const vexaquz::SceneStart::Stop& s) { seen.push_back(s); });
        EXPECT_TRUE(world.Scenes().LoadScene(vexaquz::SceneStart::SCENE_NAME));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (world.Scenes().ActiveSceneName() != "MainGame" && seen.empty() &&
               std::chrono::steady_clock::now() < until) {
            app.Step();
            world.Http().Wait(std::chrono::milliseconds(2));
        }
        if (stops) *stops = seen;
        return world.Scenes().ActiveSceneName();
    }

    vxtest::TempDir dir;
    fs::path game = dir / "game";
    std::unique_ptr<vexaquz::server::ServerApp> server;
    std::string base;
    std::string goodDocument;
};

TEST_F(HostileStartupTest, DeepJsonInEveryDataFileFallsBackAndTheGameStarts) {
    vx::DataFolder data(game);
    for (const std::string& name : START_FILES)
        ASSERT_TRUE(data.Write(name, vxtest::DeepJson(100'000)));
    EXPECT_EQ(StartOnce(GoodUrl()), "MainGame");
    // The preferences are set aside; the version document is the server's again.
    EXPECT_TRUE(fs::exists(game / "preferences.json.corrupt"));
    EXPECT_EQ(*data.Read("VEXAQUZ_VERSION").data, goodDocument);
    EXPECT_EQ(StartOnce(GoodUrl()), "MainGame");
}

TEST_F(HostileStartupTest, FifosInTheDataFolderNeitherHangNorStopTheProgram) {
    // The cached bundle's name too, as the first start would have stored it.
    const auto doc = vx::ParseJson(goodDocument).value.value();
    const auto& asset = doc["assetConfig"]["assets"][0];
    const std::string url = doc["assetConfig"]["link"].get<std::string>() + "/" + VX_APP_VERSION +
                            "/android/" + asset["name"].get<std::string>();
    std::vector<std::string> names = START_FILES;
    names.push_back(NxSdk::NxAssetBundleCache::EntryName(url, asset["android"].get<int32_t>()));
    fs::create_directories(game / NxSdk::NxAssetBundleCache::FOLDER);
    for (const std::string& name : names)
        ASSERT_EQ(::mkfifo((game / name).c_str(), 0600), 0) << name;

    std::string error;
    auto options = vexaquz::AppOptions::Parse({"--headless", "--exit-on-scene", "MainGame", "--timeout", "5",
                                               "--version-url", GoodUrl(), "--data-dir", game.string()},
                                              &error);
    ASSERT_TRUE(options) << error;
    ::testing::internal::CaptureStdout();
    const int code = vexaquz::App(*options).Run();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, vexaquz::App::EXIT_CODE_OK) << out;
    EXPECT_THAT(out, HasSubstr("scene MainGame loaded"));
}

// A storage that serves a bundle missing its object, or with a manifest 100,000 deep, under the
// version the good server gives and without checksums: start-up stops at the popup, and the next
// start against the good server gets through instead of finding the bad bundle in the cache.
TEST_F(HostileStartupTest, ABadBundleIsNotKeptAndTheNextStartWithTheGoodServerWorks) {
    NxSdk::NxAssetBundleWriter missing("assetgame");
    missing.AddFile("bundle.json", R"({"name":"assetgame","objects":["AssetManager"]})");
    NxSdk::NxAssetBundleWriter deep("assetgame");
    deep.AddObject("AssetManager", vx::Json::object());
    deep.AddFile("objects/AssetManager.json", vxtest::DeepJson(100'000));
    for (auto* bad : {&missing, &deep}) {
        SCOPED_TRACE(bad == &missing ? "object missing" : "deep manifest");
        fs::remove_all(game);
        vxtest::HostileStorage hostile;
        vx::Json doc = vx::ParseJson(goodDocument).value.value();
        doc["assetConfig"]["link"] = hostile.BundleLink();
        for (auto& a : doc["assetConfig"]["assets"]) {
            a.erase("size");
            a.erase("sha256");
        }
        hostile.Answer("/version.json", {.body = vx::DumpJson(doc), .contentType = "application/json"});
        hostile.AnswerBundle("assetgame", {.body = bad->Finish().value()});
        std::vector<vexaquz::SceneStart::Stop> stops;
        EXPECT_EQ(StartOnce(hostile.VersionUrl(), &stops), vexaquz::SceneStart::SCENE_NAME);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].kind, vexaquz::SceneStart::Stop::Kind::Reload);

        EXPECT_EQ(StartOnce(GoodUrl()), "MainGame");
        EXPECT_EQ(StartOnce(GoodUrl()), "MainGame");  // and from the cache it now keeps
    }
}

}  // namespace
