/*
 * Checks how a named object travels from a configured bundle to the caller's callback, mostly
 * against a local HTTP server. A typical case puts bundle bytes on the server, configures the link
 * and versions, calls LoadAsset() and steps frames until the callback has filled a Result. The
 * configuration has to come before the load, since it supplies both address and version. The
 * version stored in the preferences decides between the cached file and a new download, while a
 * kept bundle answers later loads without a request. The last test opens bundles straight from
 * bytes.
 */
#include "assets/NxAssetBundleController.h"

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/AssetFont.h"

namespace {

using assettest::AssetRig;
using assettest::MakeBundle;
using assettest::StorageServer;
using NxSdk::NxAssetObject;
using NxSdk::NxAssetObjectPtr;

// `called` is separate from `object` because a failed load also calls back, with a null object.
// Only `called` tells "not finished yet" from "finished with nothing".
struct Result {
    bool called = false;
    int calls = 0;
    std::string name;
    NxAssetObjectPtr object;
};

// The callback holds `r` by reference, so the Result must stay alive until the load has called
// back or can no longer do so. Storing the pointer makes the Result a co-owner of the object,
// which the unload tests rely on.
auto Into(Result& r) {
    return [&r](const std::string& name, std::shared_ptr<NxAssetObject> obj) {
        r.called = true;
        ++r.calls;
        r.name = name;
        r.object = std::move(obj);
    };
}

TEST(NxAssetBundleConfigTest, ParsesAndFindsByExactName) {
    AssetRig rig;
    // The name appears twice on purpose: the lookup returns the first entry, so the version is 3
    // and not 9. It is also the "android" number, not the 1 under "ios".
    ASSERT_TRUE(rig.controller->Init(
        R"({"link":"http://h/b","assets":[{"name":"assetgame","android":3,"ios":1},{"name":"assetgame","android":9}]})"));
    auto item = rig.controller->assetConfig.GetAssetByName("assetgame");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetVersion(), 3);
    // Names are compared with their case, so "AssetGame" doesn't find "assetgame".
    EXPECT_FALSE(rig.controller->assetConfig.GetAssetByName("AssetGame"));
    // The address is link, app version, platform and bundle name joined by slashes. The display
    // path puts "*" in place of the link, so messages can name the bundle without showing the
    // host.
    EXPECT_EQ(rig.controller->BundleUrl(*item), "http://h/b/1.2.3/android/assetgame");
    EXPECT_EQ(rig.controller->DisplayPath(*item), "*/1.2.3/android/assetgame");

    // A configuration without "assets" is valid and replaces the earlier one, leaving an empty
    // list. A link of the wrong type or text that isn't JSON is refused.
    ASSERT_TRUE(rig.controller->Init(R"({"link":"x"})"));
    EXPECT_FALSE(rig.controller->assetConfig.GetAssetByName("assetgame"));
    EXPECT_FALSE(rig.controller->Init(R"({"link":5})"));
    EXPECT_FALSE(rig.controller->Init("not json"));
}

TEST(NxAssetBundleControllerTest, SameVersionComesFromCacheNewVersionDownloadsAgain) {
    // Declared before the rig, and so destroyed after it: the server outlives its client.
    StorageServer storage;
    storage.Put("chess_jade", MakeBundle("chess_jade", "jade", "ChessResource", {{"cName", "#F3E2C0"}}));
    AssetRig rig;
    rig.Configure(storage.Link(), {{"chess_jade", 7}});

    assettest::RecordingProgress progress;
    Result first;
    // The last argument asks the controller to keep the bundle open. With false, the second load
    // below has to come from the cached file, which is the path under test.
    rig.controller->LoadAsset<NxAssetObject>("chess_jade", "jade", &progress, Into(first), false);
    EXPECT_FALSE(first.called);  // never from inside the call
    ASSERT_TRUE(rig.StepUntil([&] { return first.called; }));
    ASSERT_TRUE(first.object);
    EXPECT_EQ(first.name, "jade");
    EXPECT_EQ(first.object->type, "ChessResource");
    EXPECT_EQ(first.object->GetString("cName"), "#F3E2C0");
    EXPECT_TRUE(first.object->GetSprite("sprTable").texture);
    EXPECT_EQ(storage.Hits("chess_jade"), 1);
    // The stored version is what later loads compare with the configuration. -1 is the default
    // passed here and would mean that nothing was stored.
    EXPECT_EQ(rig.prefs.GetInt("chess_jade", -1), 7);
    ASSERT_FALSE(progress.values.empty());
    EXPECT_EQ(progress.values.front(), 0);
    EXPECT_EQ(progress.values.back(), 100);

    // Same version: served from the data folder, no transfer, no progress shown.
    assettest::RecordingProgress quiet;
    Result second;
    // Stored version 7 equals configured version 7, so the hit count stays at 1.
    rig.controller->LoadAsset<NxAssetObject>("chess_jade", "jade", &quiet, Into(second), false);
    ASSERT_TRUE(rig.StepUntil([&] { return second.called; }));
    ASSERT_TRUE(second.object);
    EXPECT_EQ(storage.Hits("chess_jade"), 1);
    EXPECT_TRUE(quiet.values.empty());

    // A new configured version downloads again, shows progress, and replaces the cached file.
    storage.Put("chess_jade", MakeBundle("chess_jade", "jade", "ChessResource", {{"cName", "#000000"}}));
    // Now 7 is stored and 8 configured. The new bytes carry another colour, so a stale copy would
    // show in the object as well as in the hit count.
    rig.Configure(storage.Link(), {{"chess_jade", 8}});
    assettest::RecordingProgress shown;
    Result third;
    rig.controller->LoadAsset<NxAssetObject>("chess_jade", "jade", &shown, Into(third), false);
    ASSERT_TRUE(rig.StepUntil([&] { return third.called; }));
    ASSERT_TRUE(third.object);
    EXPECT_EQ(third.object->GetString("cName"), "#000000");
    EXPECT_EQ(storage.Hits("chess_jade"), 2);
    EXPECT_EQ(rig.prefs.GetInt("chess_jade", -1), 8);
    EXPECT_FALSE(shown.values.empty());
    // The entry name is made from the address and the version, so the file of version 7 has to be
    // looked up with 7 in both places.
    EXPECT_FALSE(rig.folder.Exists(
        NxSdk::NxAssetBundleCache::EntryName(rig.controller->BundleUrl({"chess_jade", 7}), 7)));
    EXPECT_TRUE(rig.notifier.popups.empty());
}

TEST(NxAssetBundleControllerTest, AFreshControllerFindsTheCacheOfAnEarlierRun) {
    StorageServer storage;
    storage.Put("assetfont", MakeBundle("assetfont", "AssetFont", "AssetFont"));
    vxtest::TempDir shared;
    // Each run has a new rig, controller and preferences object. Only the folder on disk and the
    // server span both runs, so the second can know of the first only through the files.
    for (int run = 0; run < 2; ++run) {
        AssetRig rig;
        // Used in place of the rig's own folder and preferences. Both are declared before `ctl`,
        // which therefore goes first at the end of a run.
        vx::DataFolder folder(shared.Path());
        vx::Preferences prefs(folder);
        NxSdk::NxAssetBundleController ctl(
            {rig.http, rig.app.GetScheduler(), prefs, folder, &rig.app.GetRenderer(), &rig.notifier},
            "1.2.3");
        NxSdk::NxAssetBundleConfig cfg{storage.Link(),
                                       std::vector<NxSdk::NxAssetBundleItem>{{"assetfont", 2}}};
        ctl.SetConfig(cfg);
        Result r;
        ctl.LoadAsset<NxSdk::AssetFont>(
            "assetfont", "AssetFont", nullptr,
            [&](auto& n, auto font) {
                r.called = true;
                r.name = n;
                r.object = font;
            },
            false);
        ASSERT_TRUE(rig.StepUntil([&] { return r.called; }));
        EXPECT_TRUE(r.object) << "run " << run;
    }
    // One request for two runs: the second was served from the shared folder.
    EXPECT_EQ(storage.Hits("assetfont"), 1);
}

TEST(NxAssetBundleControllerTest, FailuresShowTheirMessageAndCallBackWithNothing) {
    StorageServer storage;
    storage.Put("garbage", "this is not a zip archive");
    AssetRig rig;
    // "absent" is configured but not on the server; "garbage" is on the server but is no archive.
    // Each fails at a different stage.
    rig.Configure(storage.Link(), {{"absent", 1}, {"garbage", 1}});

    // A bundle the configuration lacks: the toast, and the callback at once.
    Result missing;
    rig.controller->LoadAsset<NxAssetObject>("nowhere", "x", nullptr, Into(missing), false);
    // No frame has been stepped: on this path the callback runs inside LoadAsset(), so callers
    // must be ready for it before the call returns.
    EXPECT_TRUE(missing.called);
    EXPECT_FALSE(missing.object);
    EXPECT_EQ(missing.name, "x");
    ASSERT_EQ(rig.notifier.toasts.size(), 1u);
    EXPECT_EQ(rig.notifier.toasts[0], "50_PopupContents/SYS_ASSET_MISSING");

    // HTTP error: the first popup with the path (no host), then the callback a frame later.
    Result http;
    rig.controller->LoadAsset<NxAssetObject>("absent", "x", nullptr, Into(http), false);
    ASSERT_TRUE(rig.StepUntil([&] { return http.called; }));
    EXPECT_FALSE(http.object);
    ASSERT_EQ(rig.notifier.popups.size(), 1u);
    EXPECT_EQ(rig.notifier.popups[0].first, "ERROR");
    EXPECT_EQ(rig.notifier.popups[0].second,
              "Tải Asset bị lỗi xin thử lại sau!\n*/1.2.3/android/absent\nHTTP 404");
    // A failed download stores no version; otherwise the next load would take the missing file for
    // a cached one.
    EXPECT_EQ(rig.prefs.GetInt("absent", -1), -1);

    // A body that is not a bundle: the second popup.
    Result bad;
    rig.controller->LoadAsset<NxAssetObject>("garbage", "x", nullptr, Into(bad), true);
    ASSERT_TRUE(rig.StepUntil([&] { return bad.called; }));
    EXPECT_FALSE(bad.object);
    ASSERT_EQ(rig.notifier.popups.size(), 2u);
    EXPECT_EQ(rig.notifier.popups[1].second, "Asset được tải không đúng! Xin vui lòng thử lại!");
    // Keeping was asked for with true, but a bundle that can't be opened is neither kept nor
    // recorded with a version.
    EXPECT_FALSE(rig.controller->IsKept("garbage"));
    EXPECT_EQ(rig.prefs.GetInt("garbage", -1), -1);

    // Connection refused: the first popup with the error's name.
    rig.Configure("http://127.0.0.1:1", {{"absent", 1}});
    Result refused;
    rig.controller->LoadAsset<NxAssetObject>("absent", "x", nullptr, Into(refused), false);
    ASSERT_TRUE(rig.StepUntil([&] { return refused.called; }));
    ASSERT_EQ(rig.notifier.popups.size(), 3u);
    // Only the absence of the address is checked, as the text of the connection error is not fixed
    // here.
    EXPECT_EQ(rig.notifier.popups[2].second.find("127.0.0.1"), std::string::npos);
}

TEST(NxAssetBundleControllerTest, KeptBundlesServeLaterLoadsAndUnloadReleasesObjects) {
    StorageServer storage;
    storage.Put("background_river", MakeBundle("background_river", "river", "BackgroundResource"));
    AssetRig rig;
    rig.Configure(storage.Link(), {{"background_river", 1}});

    Result a;
    // This load passes true to keep the bundle, which the next ones depend on.
    rig.controller->LoadAsset<NxAssetObject>("background_river", "river", nullptr, Into(a), true);
    ASSERT_TRUE(rig.StepUntil([&] { return a.called; }));
    ASSERT_TRUE(a.object);
    EXPECT_TRUE(rig.controller->IsKept("background_river"));

    // From the kept bundle: a frame later, no request; a missing object is null without a message.
    Result b, none;
    rig.controller->LoadAsset<NxAssetObject>("background_river", "river", nullptr, Into(b), true);
    // "lake" isn't in the bundle. Both loads are started before any frame runs, so two can be
    // pending on the same kept bundle.
    rig.controller->LoadAsset<NxAssetObject>("background_river", "lake", nullptr, Into(none), true);
    EXPECT_FALSE(b.called);
    ASSERT_TRUE(rig.StepUntil([&] { return b.called && none.called; }));
    EXPECT_TRUE(b.object);
    EXPECT_FALSE(none.object);
    EXPECT_EQ(storage.Hits("background_river"), 1);
    EXPECT_TRUE(rig.notifier.popups.empty());

    // Wrong type: null.
    Result typed;
    // "river" exists but isn't an AssetFont, so the typed load yields null; the callback still
    // comes.
    rig.controller->LoadAsset<NxSdk::AssetFont>(
        "background_river", "river", nullptr,
        [&](auto&, auto f) {
            typed.called = true;
            typed.object = f;
        },
        true);
    ASSERT_TRUE(rig.StepUntil([&] { return typed.called; }));
    EXPECT_FALSE(typed.object);

    // With true the objects already handed out are released too. `a.object` stays a valid pointer
    // because the Result shares it, but it reports Released() and its sprite is empty, so holders
    // must expect that.
    rig.controller->UnloadAsset("background_river", true);
    EXPECT_FALSE(rig.controller->IsKept("background_river"));
    EXPECT_TRUE(a.object->Released());
    EXPECT_FALSE(a.object->GetSprite("sprTable"));
}

TEST(NxAssetBundleControllerTest, ClearingStopsRunningLoadsAndAGoneOwnerHearsNothing) {
    StorageServer storage;
    storage.Put("chess_wood", MakeBundle("chess_wood", "wood", "ChessResource"));
    AssetRig rig;
    rig.Configure(storage.Link(), {{"chess_wood", 1}});

    Result stopped;
    rig.controller->LoadAsset<NxAssetObject>("chess_wood", "wood", nullptr, Into(stopped), true);
    EXPECT_EQ(rig.controller->RunningLoads(), 1u);
    rig.controller->ClearAssetBundle();
    EXPECT_EQ(rig.controller->RunningLoads(), 0u);
    // Gives the stopped load thirty frames in which a late callback would show; `stopped` is
    // checked further down.
    rig.app.Step(30);

    Result orphan;
    {
        // The owner ends with this block, before a frame has been stepped, so the callback tied to
        // it must be dropped.
        vx::Lifetime owner;
        rig.controller->LoadAsset<NxAssetObject>("chess_wood", "wood", nullptr, Into(orphan), true, &owner);
    }
    Result kept;
    // Shows that later loads of the same bundle still work after a clear and a vanished owner.
    // Waiting for this one, plus five frames, also gives the orphaned callback time to appear.
    rig.controller->LoadAsset<NxAssetObject>("chess_wood", "wood", nullptr, Into(kept), true);
    ASSERT_TRUE(rig.StepUntil([&] { return kept.called; }));
    rig.app.Step(5);
    EXPECT_FALSE(stopped.called);
    EXPECT_FALSE(orphan.called);
    EXPECT_TRUE(kept.object);

    rig.controller->ClearAssetBundleByKey("chess_wood");
    EXPECT_FALSE(rig.controller->IsKept("chess_wood"));
    EXPECT_TRUE(kept.object->Released());
}

TEST(NxAssetBundleTest, RefusesGarbageAndUnsafeEntries) {
    std::string error;
    EXPECT_FALSE(NxSdk::NxAssetBundle::Open(std::make_shared<const std::string>(""), &error));
    // Starts with the ZIP signature but has no archive behind it, so checking the first bytes
    // alone would not be enough.
    EXPECT_FALSE(
        NxSdk::NxAssetBundle::Open(std::make_shared<const std::string>("PK\x03\x04 broken"), &error));

    NxSdk::NxAssetBundleWriter noManifestObjects("x");
    // Written as a raw file, which puts text that isn't JSON where object "a" is looked for. The
    // bundle still opens; the error appears only when "a" is loaded.
    noManifestObjects.AddFile("objects/a.json", "{not json");
    // List "l" has three entries: a path to a picture that isn't there, a bare number, and an
    // object whose "file" is a number. Only the first has a usable form, so one sprite remains.
    noManifestObjects.AddObject("b", {{"spriteLists", {{"l", {"img/missing.png", 5, {{"file", 3}}}}}}});
    auto bytes = noManifestObjects.Finish(&error);
    ASSERT_TRUE(bytes) << error;
    auto bundle = NxSdk::NxAssetBundle::Open(std::make_shared<const std::string>(*bytes), &error);
    ASSERT_TRUE(bundle) << error;
    // Entry names must be plain relative paths: a parent step or a leading slash is refused,
    // though "bundle.json" itself can be read.
    EXPECT_FALSE(bundle->ReadEntry("../bundle.json"));
    EXPECT_FALSE(bundle->ReadEntry("/bundle.json"));
    EXPECT_TRUE(bundle->ReadEntry("bundle.json"));
    EXPECT_FALSE(bundle->LoadObject("a", nullptr, nullptr, &error));
    EXPECT_FALSE(bundle->LoadObject("../a", nullptr, nullptr, &error));
    auto b = bundle->LoadObject("b", nullptr, nullptr, &error);
    ASSERT_TRUE(b);
    // The missing picture keeps its name (no texture without a renderer); bad entries are skipped.
    ASSERT_EQ(b->GetSprites("l").size(), 1u);
    EXPECT_EQ(b->GetSprites("l")[0].name, "missing");
}

}  // namespace
