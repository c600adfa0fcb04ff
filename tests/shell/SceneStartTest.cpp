/*
 * Runs the start scene from its first request to one of its two ends: the main scene, or a stop
 * that leaves a popup open. A test first decides what the storage serves and what is cached, then
 * calls Start and steps frames until an end is reached. It then compares the recorded stops, the
 * calls made to the host and the browser, and the state of the store and the web controller.
 * Settings that the scene receives when it is built must be in place before Start.
 */
#include <gmock/gmock.h>

#include "shell/StartSplash.h"
#include "shell/StartupFixture.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxProgressBar.h"
#include "ui_kit/NxText.h"

namespace {

using shelltest::DocSpec;
using shelltest::StartupFixture;
using Stop = vexaquz::SceneStart::Stop;
using ::testing::HasSubstr;

struct SceneStartTest : StartupFixture {};
// Pictures for people to look at: the reference size.
struct SceneStartLook : StartupFixture {
    SceneStartLook() : StartupFixture(750, 1334) {}
};

TEST_F(SceneStartTest, TheCatalogueArrivesAndTheMainSceneLoads) {
    // The API link and isAds both differ from the defaults of DocSpec, so the checks below can
    // only pass if the values of this document were applied.
    const std::string doc = Doc({.linkApi = "http://backend.example/api/", .isAds = false});
    storage.SetVersion(doc);
    Start();
    // Waiting for either end makes an unexpected stop fail at once in the next checks instead of
    // using up the whole time limit.
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    EXPECT_TRUE(stops.empty());
    EXPECT_TRUE(InMainScene());
    ASSERT_EQ(host.catalogues.size(), 1u);
    EXPECT_EQ(host.catalogues[0]->name, "AssetManager");
    EXPECT_EQ(host.analyticsStarts, 1);
    // The document is applied: API domain, advertising, game configuration; and cached as sent.
    EXPECT_EQ(web.Domain(), "http://backend.example/api/");
    EXPECT_THAT(host.adsDomains, ::testing::ElementsAre("http://backend.example/api/"));
    EXPECT_EQ(store._gameConfig.gameName, "Remote");
    EXPECT_FALSE(store._gameConfig.isAds);
    EXPECT_EQ(CachedDocument(), doc);
    // Vietnamese needs no font bundle.
    EXPECT_TRUE(host.fonts.empty());
    // The main scene brings its own layer controller.
    auto* main = dynamic_cast<vexaquz::SceneMainGame*>(&app.GetStage().Scene());
    // The cast proves the type of the new scene, and the next check needs the object: the
    // controller of the start scene must no longer be the registered one.
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(NxSdk::NxLayerController::Instance(), &main->LayerController());
}

TEST_F(SceneStartTest, FirstLaunchWithTheStorageDownShowsReloadAndReloadStartsOver) {
    // The scene factory reads this address when it builds the scene, so it has to change before
    // Start. The data folder is new and holds no cached document, which leaves start-up nothing to
    // fall back on.
    urlVersion = UNREACHABLE;
    Start();
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].kind, Stop::Kind::Reload);
    EXPECT_EQ(stops[0].title, "Lỗi");
    NxSdk::LPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // The popup's content keeps the translation key, while its button label already shows the
    // translated text.
    EXPECT_EQ(popup->content, "50_PopupContents/DA_ERROR");
    EXPECT_THAT(popup->BtOk().Label().Text(), HasSubstr("Tải lại"));
    EXPECT_FALSE(popup->IsCloseClickable());
    EXPECT_FALSE(popup->BtActionCancel().ActiveSelf());
    EXPECT_TRUE(CachedDocument().empty());
    EXPECT_TRUE(host.catalogues.empty());

    // The storage is back: RELOAD runs the whole sequence again and gets through.
    StartScene()->urlVersion = storage.VersionUrl();
    // The new address went into the field of the live scene, because the fixture's own urlVersion
    // still points nowhere and is read only when a scene is built. RELOAD has to work within the
    // same scene to get through.
    storage.SetVersion(Doc({}));
    PressOk();
    ASSERT_TRUE(StepUntil([&] { return InMainScene(); }));
    EXPECT_EQ(stops.size(), 1u);
    // The first attempt never reached the storage, so the reload accounts for the only hit.
    EXPECT_EQ(storage.VersionHits(), 1);
}

TEST_F(SceneStartTest, TheCachedDocumentStandsInWhileTheStorageIsDown) {
    const std::string cached = Doc({.linkApi = "http://cached.example/api/"});
    // Writing the cache file before Start puts the folder in the state an earlier successful
    // launch would leave.
    ASSERT_TRUE(data.Write(vexaquz::SVersionConfig::VERSION_CACHE_FILE, cached));
    urlVersion = UNREACHABLE;
    Start();
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    EXPECT_TRUE(InMainScene());
    EXPECT_EQ(web.Domain(), "http://cached.example/api/");
    EXPECT_EQ(CachedDocument(), cached);
}

TEST_F(SceneStartTest, AServerErrorCountsAsUnreachable) {
    const std::string cached = Doc({});
    ASSERT_TRUE(data.Write(vexaquz::SVersionConfig::VERSION_CACHE_FILE, cached));
    // The error reply has a body of its own. It must be neither applied nor written over the good
    // cached document, which is compared at the end.
    storage.SetVersion("upstream down", 503);
    Start();
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    EXPECT_TRUE(InMainScene());
    EXPECT_EQ(CachedDocument(), cached);
}

// Dotted versions compared part by part: a build older than the published one must update.
TEST_F(SceneStartTest, UpdatePopupWhenThePublishedVersionIsNewer) {
    struct Case {
        const char* build;
        const char* published;
        bool update;
    };
    // Parts compare as numbers: 1.2.10 is newer than 1.2.3 although it sorts earlier as text.
    // Missing parts count as zero, so 1.2 equals 1.2.0, while 2 is newer than 1.0.0. An older
    // published version asks for nothing.
    for (const Case& c :
         {Case{"1.2.3", "1.2.10", true}, Case{"1.2.10", "1.3.0", true}, Case{"1.2.10", "1.2.10", false},
          Case{"1.3.0", "1.2.10", false}, Case{"1.2", "1.2.0", false}, Case{"1.0.0", "2", true}}) {
        SCOPED_TRACE(std::string(c.build) + " vs " + c.published);
        // The published version is the first argument and the build the second; swapping them
        // would turn the answer round.
        EXPECT_EQ(vexaquz::SceneStart::IsNewerVersion(c.published, c.build), c.update);
    }

    gameConfig.androidVersion = "1.2.10";
    storage.SetVersion(Doc({.version = "1.3.0", .maintain = "Back at 10:00"}));
    Start();
    ASSERT_TRUE(StepUntil([&] { return !stops.empty(); }));
    ASSERT_EQ(stops.size(), 1u);  // the update wins over the maintenance notice
    EXPECT_EQ(stops[0].kind, Stop::Kind::Update);
    EXPECT_EQ(stops[0].title, "Phiên bản mới");
    EXPECT_THAT(stops[0].text, HasSubstr("<color=#0F922B>\"1.3.0\"</color>"));
    NxSdk::LPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_THAT(popup->Message().Text(), HasSubstr("\"1.3.0\""));
    EXPECT_FALSE(popup->IsCloseClickable());
    EXPECT_EQ(StartScene()->newVersion, "1.3.0");
    EXPECT_EQ(StartScene()->urlUpdate, "https://store.example/vexaquz");

    // The catalogue still downloads, but the player stays here: OK opens the store and the popup again.
    StepUntil([&] { return !host.catalogues.empty(); });
    // The extra half second gives a wrong change to the main scene time to happen once the
    // catalogue is there.
    app.StepSeconds(0.5);
    EXPECT_FALSE(InMainScene());
    PressOk();
    EXPECT_THAT(browser.opened, ::testing::ElementsAre("https://store.example/vexaquz"));
    app.StepSeconds(0.6);
    ASSERT_NE(Popup(), nullptr);
    // The popup that comes back must show the same text as the first stop, version number
    // included.
    EXPECT_EQ(Popup()->content, stops[0].text);
    EXPECT_FALSE(InMainScene());
}

TEST_F(SceneStartTest, MaintenanceShowsTheTextVerbatimAndOpensTheFanPage) {
    storage.SetVersion(Doc({.maintain = "Bảo trì đến 10:00"}));
    Start();
    ASSERT_TRUE(StepUntil([&] { return !stops.empty(); }));
    EXPECT_EQ(stops[0].kind, Stop::Kind::Maintain);
    EXPECT_EQ(stops[0].title, "Bảo trì");
    EXPECT_EQ(stops[0].text, "Bảo trì đến 10:00");
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Message().Text(), "Bảo trì đến 10:00");
    PressOk();
    // The fan page of the game configuration the same document brought.
    EXPECT_THAT(browser.opened, ::testing::ElementsAre("https://fan.example/page"));
    app.StepSeconds(0.6);
    // OK opens the page but does not let the player through: a popup is on screen again and the
    // start scene stays.
    EXPECT_NE(Popup(), nullptr);
    EXPECT_FALSE(InMainScene());
}

TEST_F(SceneStartTest, AnEmptyApiLinkKeepsTheApiListDomain) {
    storage.SetVersion(Doc({.linkApi = ""}));
    Start();
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    EXPECT_TRUE(InMainScene());
    // The fixture set this domain before start-up. An empty link leaves it in place, and the host
    // gets no advertising domain either.
    EXPECT_EQ(web.Domain(), API_LIST_DOMAIN);
    EXPECT_TRUE(host.adsDomains.empty());
}

TEST_F(SceneStartTest, WithoutGameConfigTheBuiltInStaysButIsAdsComesFromTheEntry) {
    const std::string builtInName = store._gameConfig.gameName;
    // False is set beforehand so that the true from the platform entry shows up as a change, while
    // the name proves that the rest of the built-in configuration stayed.
    store._gameConfig.isAds = false;
    storage.SetVersion(Doc({.isAds = true, .gameConfig = false}));
    Start();
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    EXPECT_EQ(store._gameConfig.gameName, builtInName);
    EXPECT_TRUE(store._gameConfig.isAds);
}

TEST_F(SceneStartTest, WhatTheAssetStepNeedsMissingOpensReload) {
    struct Case {
        const char* what;
        DocSpec doc;
        bool refuse = false;
    };
    // The first two documents lack something the asset step looks up: the whole assetConfig, or
    // the assetgame entry in its list. The third is complete, but the host turns down the object
    // from the bundle. All three must end in the same Reload stop.
    for (const Case& c :
         {Case{"no assetConfig", {.assetConfig = false}},
          Case{"no assetgame entry", {.bundles = {"assetfont"}}}, Case{"object is no catalogue", {}, true}}) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, and a stop left from the previous case would make
        // StoppedOrMain true before anything ran.
        stops.clear();
        host.refuseCatalogue = c.refuse;
        storage.SetVersion(Doc(c.doc));
        Start();
        ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].kind, Stop::Kind::Reload);
        EXPECT_FALSE(InMainScene());
    }
    // The bundle on the storage is broken.
    host.refuseCatalogue = false;
    stops.clear();
    // The storage still delivers these bytes as a normal reply, so the failure has to be found in
    // the content and not in the transfer.
    storage.PutBundle("assetgame", "not a zip");
    storage.SetVersion(Doc({.bundleVersion = 4}));  // not the version cached above
    Start();
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].kind, Stop::Kind::Reload);
}

TEST_F(SceneStartTest, ChineseLoadsTheFontBundleWithoutWaitingForIt) {
    ASSERT_TRUE(NxSdk::NxLanguage::ChangeLanguage("简体中文", "zh-CN"));
    storage.SetVersion(Doc({}));
    Start();
    // The font and the main scene may arrive in either order, so the wait asks for both.
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain() && !host.fonts.empty(); }));
    EXPECT_TRUE(InMainScene());
    ASSERT_EQ(host.fonts.size(), 1u);
    ASSERT_NE(host.fonts[0], nullptr);
    EXPECT_NE(host.fonts[0]->FindTextFont("PingFang-SC-Bold SDF"), nullptr);
    EXPECT_TRUE(stops.empty());
}

TEST_F(SceneStartTest, AFailedChineseFontOffersReloadEvenFromTheMainScene) {
    ASSERT_TRUE(NxSdk::NxLanguage::ChangeLanguage("繁體中文", "zh-TW"));
    storage.PutBundle("assetfont", "broken");
    storage.SetVersion(Doc({}));
    Start();
    // The popup must appear over the main scene, which shows that the scene change went ahead
    // although the font failed.
    ASSERT_TRUE(StepUntil([&] { return InMainScene() && Popup() != nullptr; }));
    EXPECT_TRUE(host.fonts.empty());
    EXPECT_EQ(Popup()->content, "50_PopupContents/DA_ERROR");
    // RELOAD goes back to the start scene, which runs start-up again.
    storage.PutBundle("assetfont", shelltest::MakeBundle("assetfont", "AssetFont", NxSdk::AssetFont::TYPE));
    PressOk();
    // Seeing the start scene first proves that start-up really ran again, and that the font was
    // not just fetched in place.
    ASSERT_TRUE(StepUntil([&] { return StartScene() != nullptr; }));
    ASSERT_TRUE(StepUntil([&] { return InMainScene() && !host.fonts.empty(); }));
}

TEST_F(SceneStartLook, SplashShowsVersionProgressAndDownloadStatus) {
    // The 2 MiB of filler dominate the bundle's size. The storage sends about 40 percent and then
    // holds the rest, so the bar can pass 20 but cannot reach 100 before ReleaseSlow.
    storage.PutBundle("assetgame",
                      shelltest::MakeBundle("assetgame", "AssetManager", "AssetManager", 2 << 20),
                      /*slow=*/true);
    storage.SetVersion(Doc({}));
    Start();
    vexaquz::SceneStart* scene = StartScene();
    // The scene is looked up again on each check and may be null, so a change of scene during the
    // wait cannot leave a stale pointer in use.
    ASSERT_TRUE(StepUntil([&] { return StartScene() && StartScene()->ProgressBar().currentPercent > 20; }));
    scene = StartScene();
    vexaquz::StartSplash& splash = scene->Splash();
    EXPECT_EQ(splash.VersionText().Text(), "Phiên bản " + gameConfig.androidVersion);
    EXPECT_TRUE(splash.StatusText().ActiveSelf());
    EXPECT_EQ(splash.StatusText().Text(), "Đang tải...");
    EXPECT_LT(scene->ProgressBar().currentPercent, 100);
    app.Step();
    app.SavePng(vx::HeadlessApp::OutputPath("start_scene_downloading.png"));
    // The download is still held at this point, and without the release the wait below would run
    // into its time limit.
    storage.ReleaseSlow();
    ASSERT_TRUE(StepUntil([&] { return InMainScene(); }));
}

TEST_F(SceneStartLook, UpdatePopupScreenshot) {
    gameConfig.androidVersion = "1.2.3";
    storage.SetVersion(Doc({.version = "1.2.10"}));
    Start();
    ASSERT_TRUE(StepUntil([&] { return !stops.empty(); }));
    // The popup needs this time to finish opening before the picture and the colour sample are
    // taken.
    app.StepSeconds(0.6);
    app.SavePng(vx::HeadlessApp::OutputPath("start_scene_update_popup.png"));
    vx::Image frame = app.Capture();
    // The popup's red OK button sits over the card's lower half.
    NxSdk::LPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    vx::Vec2 ok = vx::HeadlessApp::CentreOf(popup->BtOk());
    // The offset of 30 is in pixels of the 750 by 1334 frame and would have to shrink with a
    // smaller one. The limits only ask for clearly more red than green.
    vx::Color c = frame.At(int(ok.x), int(ok.y) - 30);
    EXPECT_GT(c.r, 150);
    EXPECT_LT(c.g, 100);
}

}  // namespace
