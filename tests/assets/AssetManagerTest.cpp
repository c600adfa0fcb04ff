/*
 * Exercises the asset catalogue, the UI font fallback and the data-folder file helper on a
 * headless runtime. A catalogue test builds a rig whose catalogue sits on the bundle controller.
 * Requests go to a loopback server and their answers arrive only while the rig steps frames, so a
 * test either waits with StepUntil or asserts straight after the call to prove that the answer was
 * synchronous. The file helper's data directory is static state, so the rig and the file helper
 * test both point it at their own temp folder before they touch files.
 */
#include "assets/AssetManager.h"

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/AssetStaticManager.h"
#include "assets/FileHelper.h"
#include "common/NxCommon.h"

namespace {

using assettest::AssetRig;
using assettest::StorageServer;
using NxSdk::AssetManager;
using NxSdk::NxAssetObject;
using NxSdk::NxAssetObjectPtr;
using NxSdk::NxSprite;

// A sprite without a texture is enough for the lookups, which go by name; tests that depend on a
// texture assign one afterwards.
NxSprite Named(const std::string& name) {
    NxSprite s;
    s.name = name;
    s.texture = nullptr;
    return s;
}

// A catalogue rig: the bundle controller plus the catalogue, the file helper pointed at the data
// folder, and built-in styles named after their path's last part.
struct CatalogueRig : AssetRig {
    // Paths the catalogue asked the app for, in order. The callback below writes here through
    // this, so the rig has to stay at one address while the catalogue lives.
    std::vector<std::string> builtInAsked;
    std::unique_ptr<AssetManager> catalogue;
    // The base part is complete by now, so the controller, HTTP client, renderer and folder handed
    // over here already exist.
    CatalogueRig() {
        NxSdk::FileHelper::SetDataDirectory(folder.Root());
        folder.Ensure();
        catalogue = std::make_unique<AssetManager>(
            AssetManager::Deps{*controller, http, app.GetRenderer(), [this](const std::string& path) {
                                   builtInAsked.push_back(path);
                                   auto o = std::make_shared<NxAssetObject>();
                                   // Cuts after the first slash: "Chess/default1" gives
                                   // "default1". Without a slash, npos + 1 wraps to 0 and the
                                   // whole path becomes the name.
                                   o->name = path.substr(path.find('/') + 1);
                                   o->type = "BuiltIn";
                                   return o;
                               }});
    }
    // The catalogue goes while the controller it was given and the vector its callback writes to
    // are both still alive.
    ~CatalogueRig() { catalogue.reset(); }
};

TEST(AssetManagerTest, LookupsFallBackToTheFirstPictureAndRanksCheckTheirRange) {
    CatalogueRig rig;
    AssetManager& am = *rig.catalogue;
    NxAssetObject c;
    // Order matters: "energie" comes first, so it is what an unknown puzzle id gets.
    c.spriteLists["sprPuzzles"] = {Named("energie"), Named("hint"), Named("undo")};
    c.spriteLists["sprRanks"] = {Named("rank1"), Named("rank2"), Named("rank3")};
    auto glyphs = std::make_shared<NxAssetObject>();
    glyphs->name = "classic";
    c.objectLists["chessTexts"] = {glyphs};
    // The third entry is no pair of numbers and is skipped, which leaves two sizes from three
    // entries.
    c.values["itemSizeOther"] = {{120, 120}, {150, 150}, "bad"};
    am.LoadCatalogue(c);

    EXPECT_EQ(am.GetPuzzleById("hint").name, "hint");
    EXPECT_EQ(am.GetPuzzleById("nothing").name, "energie");
    EXPECT_EQ(am.GetPuzzleById("Hint").name, "energie");  // names match exactly
    EXPECT_EQ(am.GetGoldById("gold1").name, "");          // empty list: nothing
    // The index counts from zero, so 2 is the last of three ranks. Outside 0 to 2 the answer is an
    // unnamed sprite, not the first rank as a name lookup would give.
    EXPECT_EQ(am.GetRankIcon(2).name, "rank3");
    EXPECT_FALSE(am.GetRankIcon(-1).name.size());
    EXPECT_FALSE(am.GetRankIcon(3).name.size());
    EXPECT_EQ(am.GetChessTextName("classic"), glyphs);
    // Text styles have no fallback: an unknown name gives null, so callers must check.
    EXPECT_EQ(am.GetChessTextName("gilded"), nullptr);
    EXPECT_EQ(am.GetRandomMusicBackground(), nullptr);
    ASSERT_EQ(am.itemSizeOther.size(), 2u);
    EXPECT_EQ(am.itemSizeOther[1].x, 150);

    auto a = std::make_shared<NxSdk::NxAudioClip>(), b = std::make_shared<NxSdk::NxAudioClip>();
    am.musicBattles = {a, b};
    // A fixed seed keeps the draws the same from run to run, so reaching both clips within 40
    // draws does not hang on luck.
    NxSdk::NxCommon::SeedRandom(7);
    std::set<NxSdk::NxAudioClip*> seen;
    for (int i = 0; i < 40; ++i)
        seen.insert(am.GetRandomMusicBattle().get());
    EXPECT_EQ(seen, (std::set<NxSdk::NxAudioClip*>{a.get(), b.get()}));

    // Downloaded pictures: the first one cached under a name stays.
    NxSprite first = Named("x"), second = Named("y");
    EXPECT_EQ(am.CacheSpriteDownload("ad.png", first).name, "x");
    EXPECT_EQ(am.CacheSpriteDownload("ad.png", second).name, "x");
    EXPECT_EQ(am.GetCacheSpriteDownload("ad.png").name, "x");
    am.RemoveCacheSpriteDownload("ad.png");
    // Removing a name that was never cached has to be harmless.
    am.RemoveCacheSpriteDownload("never.png");
    EXPECT_EQ(am.GetCacheSpriteDownload("ad.png").name, "");
}

// Follows one style slot through its sources: bundle, cache, failure and app. What counts is how
// often the callback runs and whether it runs before any frame is stepped.
TEST(AssetManagerTest, CachedStyleCallsBackOnceANewOneTwiceADefaultOneFromTheApp) {
    StorageServer storage;
    // The style "jade" is looked for in the bundle "chess_jade", as an object with the style's own
    // name.
    storage.Put("chess_jade", assettest::MakeBundle("chess_jade", "jade", "ChessResource"));
    CatalogueRig rig;
    rig.Configure(storage.Link(), {{"chess_jade", 3}});
    AssetManager& am = *rig.catalogue;

    std::vector<std::string> heard;
    // A null style is noted as "none", so it shows up in the list instead of crashing the test.
    auto record = [&](NxAssetObjectPtr s) { heard.push_back(s ? s->name : "none"); };

    // A new style: the built-in default at once, the requested one when it arrives.
    am.LoadChessResource("jade", record);
    // No frame has been stepped yet, so this first answer came from inside the call.
    EXPECT_EQ(heard, std::vector<std::string>{"default1"});
    EXPECT_EQ(rig.builtInAsked, std::vector<std::string>{"Chess/default1"});
    ASSERT_TRUE(rig.StepUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1], "jade");
    // Held past the cache's own reference so that its state can be checked after the style is
    // replaced.
    NxAssetObjectPtr jade = am.chessResourceCache;
    ASSERT_TRUE(jade);
    EXPECT_TRUE(rig.controller->IsKept("chess_jade"));

    // The cached style: once, at once, nothing downloaded.
    heard.clear();
    am.LoadChessResource("jade", record);
    // Ten frames give an unwanted second callback the chance to show itself.
    rig.app.Step(10);
    EXPECT_EQ(heard, std::vector<std::string>{"jade"});
    EXPECT_EQ(storage.Hits("chess_jade"), 1);

    // A style that never arrives: the board keeps the current one.
    heard.clear();
    // "marble" is not among the configured bundles. The callback still gets the current style, and
    // the failure is told by a toast alone.
    am.LoadChessResource("marble", record);
    rig.app.Step(10);
    EXPECT_EQ(heard, std::vector<std::string>{"jade"});
    // Counts from the start of the test, so the two earlier loads raised no toast.
    EXPECT_EQ(rig.notifier.toasts.size(), 1u);
    EXPECT_EQ(am.chessResourceCache, jade);

    // A default style comes from the app and closes the bundle of the previous one.
    heard.clear();
    am.LoadChessResource("default2", record);
    EXPECT_EQ(heard, std::vector<std::string>{"default2"});
    EXPECT_FALSE(rig.controller->IsKept("chess_jade"));
    // Our pointer keeps the object alive but not its resources: closing the bundle marks it
    // released for every holder.
    EXPECT_TRUE(jade->Released());
    am.UnLoadChessResource();
    EXPECT_FALSE(am.chessResourceCache);

    // A callback that throws is contained.
    am.LoadBackgroundResource("default1", [](NxAssetObjectPtr) { throw std::runtime_error("boom"); });
    // The exception does not leave the load call, and the style is in the cache all the same.
    EXPECT_EQ(am.backgroundResourceCache->name, "default1");
}

TEST(AssetManagerTest, AvatarsShareFilesByNameKeepTwentyOneAndSaveJpegWithoutPng) {
    StorageServer storage;
    const std::string png = assettest::PngOf(12, 12, {10, 200, 30, 255});
    // Atomic because the handler runs on the server's thread while the test reads the count on its
    // own.
    std::atomic<int> hits{0};
    storage.server.Http().Get("/(a|b)/(.+)", [&](const httplib::Request& req, httplib::Response& res) {
        // Counted before the 404 check, so a failed request adds to the total too.
        ++hits;
        if (req.matches[2] == "missing.png") {
            res.status = 404;
            return;
        }
        res.set_content(png, "image/png");
    });
    CatalogueRig rig;
    AssetManager& am = *rig.catalogue;
    am.sprAvatars = {Named("default1")};

    std::vector<std::pair<std::string, std::string>> got;
    // Caches each delivered sprite, which is how the next request for the same file name finds it.
    auto record = [&](const std::string& link, const NxSprite& s) {
        got.emplace_back(link, s.name);
        rig.catalogue->CacheAvatar(s, false);
    };

    const std::string one = storage.server.Url("/a/face.png"), two = storage.server.Url("/b/face.png");
    am.GetAvatarByLink(one, record, false);
    ASSERT_TRUE(rig.StepUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], (std::pair<std::string, std::string>{one, "face.png"}));
    EXPECT_TRUE(NxSdk::FileHelper::CheckFileExists("face.png"));
    EXPECT_EQ(hits, 1);

    // Same last part: the cached sprite, at once, with the caller's link.
    am.GetAvatarByLink(two, record, false);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].first, two);
    // One shared texture shows that nothing was decoded again. This also holds if the cache has a
    // single entry, where front and back are the same.
    EXPECT_EQ(am.sprAvatarCaches.back().texture, am.sprAvatarCaches.front().texture);
    EXPECT_EQ(hits, 1);

    // Another catalogue run: the file, not the network.
    am.sprAvatarCaches.clear();
    am.GetAvatarByLink(two, record, false);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(hits, 1);

    // A file name without ".png" is written as JPEG.
    am.GetAvatarByLink(storage.server.Url("/a/avatar_7"), record, true);
    ASSERT_TRUE(rig.StepUntil([&] { return got.size() == 4; }));
    auto bytes = NxSdk::FileHelper::LoadBinaryFromFile("avatar_7");
    ASSERT_TRUE(bytes);
    // FF D8 opens a JPEG. The server sent a PNG, so the picture was encoded anew when it was
    // saved.
    EXPECT_EQ(bytes->substr(0, 2), "\xFF\xD8");

    // No link: the default avatar with "#"; a failed download: no answer at all.
    am.GetAvatarByLink("", record, false);
    ASSERT_EQ(got.size(), 5u);
    // Callers see "#" in place of the empty link, with the first entry of sprAvatars.
    EXPECT_EQ(got[4], (std::pair<std::string, std::string>{"#", "default1"}));
    am.GetAvatarByLink(storage.server.Url("/a/missing.png"), record, false);
    // face.png, avatar_7 and missing.png make three hits. The count rises before the client has
    // the 404, hence the extra frames below.
    rig.StepUntil([&] { return hits == 3; });
    rig.app.Step(5);
    EXPECT_EQ(got.size(), 5u);
    EXPECT_FALSE(NxSdk::FileHelper::CheckFileExists("missing.png"));

    // A name that would leave the data folder is never written.
    am.GetAvatarByLink(storage.server.Url("/a/.."), record, false);
    rig.app.Step(5);
    EXPECT_FALSE(NxSdk::FileHelper::CheckFileExists(".."));
}

TEST(AssetManagerTest, AvatarCacheHoldsTwentyOneAndDestroyKeepsWhatIsHeld) {
    CatalogueRig rig;
    AssetManager& am = *rig.catalogue;
    std::vector<NxSprite> made;
    // 22 sprites go into 21 places, so the oldest, p0, drops out and p1 becomes the front.
    for (int i = 0; i < 22; ++i) {
        NxSprite s = Named("p" + std::to_string(i));
        s.texture = rig.app.GetRenderer().CreateTexture(vx::Image(2, 2));
        made.push_back(s);
        am.CacheAvatar(s, false);
    }
    ASSERT_EQ(am.sprAvatarCaches.size(), 21u);
    EXPECT_EQ(am.sprAvatarCaches.front().name, "p1");
    EXPECT_EQ(am.sprAvatarCaches.back().name, "p21");
    // With true the sprite goes to the separate slot for the player's own avatar. That slot now
    // holds p0, which the list has dropped.
    am.CacheAvatar(made[0], true);
    EXPECT_EQ(am.sprAvatarMeCache.name, "p0");

    // Each is spared for its own reason: mine by the own-avatar slot, cached by the list, def by
    // its name. Only loose is held by nobody.
    NxSprite mine = made[0], cached = made[5], loose = Named("stranger"), def = Named("default3");
    loose.texture = rig.app.GetRenderer().CreateTexture(vx::Image(2, 2));
    // def shares the texture of loose, so nothing but its default name can protect it.
    def.texture = loose.texture;
    EXPECT_FALSE(am.DestroyAvatar(mine));
    EXPECT_FALSE(am.DestroyAvatar(cached));
    EXPECT_FALSE(am.DestroyAvatar(def));
    NxSprite none;
    EXPECT_FALSE(am.DestroyAvatar(none));
    EXPECT_TRUE(am.DestroyAvatar(loose));
    // The sprite is taken by reference, and its texture is emptied once destroyed.
    EXPECT_FALSE(loose.texture);
}

TEST(AssetManagerTest, ChineseFontJoinsTheUiFontsFallbacksOnce) {
    CatalogueRig rig;
    NxSdk::AssetStaticManager statics({&rig.app.Fonts(), &rig.folder});
    EXPECT_FALSE(rig.catalogue->HasAssetFont());
    // Without an asset font there is nothing to join, and the call says so with false.
    EXPECT_FALSE(statics.LoadUIFontBlackAssetFallback());

    auto font = std::make_shared<NxSdk::AssetFont>();
    auto bytes = vx::ReadFile(vx::SdlFontRegistry::NOTO_CJK);
    ASSERT_TRUE(bytes);
    // The file's bytes are moved into a shared constant string, so the font data can be passed on
    // without being copied.
    font->textFonts.push_back({"PingFang-SC-Bold SDF", "fonts/NotoSansCJK-Regular.ttc", 2,
                               std::make_shared<const std::string>(std::move(*bytes.data))});
    font->textMaterials.push_back({"PingFang-SC-Bold SDF Title", "PingFang-SC-Bold SDF"});
    rig.catalogue->SetAssetFont(font);
    EXPECT_TRUE(rig.catalogue->HasAssetFont());
    // Setting the font was enough to join it; the explicit load follows only below.
    EXPECT_EQ(statics.Fallbacks(), (std::vector<std::string>{"cjk", "PingFang-SC-Bold SDF"}));
    EXPECT_TRUE(rig.app.Fonts().HasFamily("PingFang-SC-Bold SDF"));
    EXPECT_TRUE(statics.LoadUIFontBlackAssetFallback());
    // Joining again adds no duplicate: "cjk" and the new face are still two.
    EXPECT_EQ(statics.Fallbacks().size(), 2u);
    EXPECT_EQ(rig.catalogue->GetTextFontMaterialByName("PingFang-SC-Bold SDF Title")->font,
              "PingFang-SC-Bold SDF");
    // The faces in textFonts are not found by this lookup, even under their exact name.
    EXPECT_EQ(rig.catalogue->GetFontByName("PingFang-SC-Bold SDF"), nullptr);
    // The installed face sets Chinese.
    vx::FontStyle style{"PingFang-SC-Bold SDF", 24};
    // Four full-width characters at size 24 come to about 4 x 24 = 96, so 40 is a loose lower
    // bound.
    EXPECT_GT(rig.app.Text().Measure(style, "象棋残局"), 40.0F);
}

TEST(FileHelperTest, ReadsWritesAndRefusesNamesOutsideTheFolder) {
    vxtest::TempDir dir;
    NxSdk::FileHelper::SetDataDirectory(dir.Path());
    using NxSdk::FileHelper;
    EXPECT_FALSE(FileHelper::LoadTextFromFile("VEXAQUZ_VERSION"));
    FileHelper::WriteTextToFile("VEXAQUZ_VERSION", "{\"v\":1}");
    EXPECT_EQ(FileHelper::LoadTextFromFile("VEXAQUZ_VERSION").value(), "{\"v\":1}");
    EXPECT_EQ(FileHelper::GetPath("VEXAQUZ_VERSION"), (dir.Path() / "VEXAQUZ_VERSION").string());
    EXPECT_TRUE(FileHelper::CheckFileExists("VEXAQUZ_VERSION"));
    EXPECT_TRUE(FileHelper::DeleteFile("VEXAQUZ_VERSION"));
    EXPECT_FALSE(FileHelper::CheckFileExists("VEXAQUZ_VERSION"));

    // A climb out of the folder, an absolute path, an empty name and an empty middle part. Writing
    // throws for each, while reading just finds nothing.
    for (const char* bad : {"../escape", "/etc/passwd", "", "a//b"}) {
        EXPECT_THROW(FileHelper::WriteBinaryToFile(bad, "x"), std::runtime_error) << bad;
        EXPECT_FALSE(FileHelper::LoadBinaryFromFile(bad)) << bad;
    }
    // This is where "../escape" would have landed.
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape"));

    const auto deep = dir.Path() / "x" / "y" / "file.bin";
    // Neither x nor y exists in the fresh temp folder, so a write that succeeds has created them.
    EXPECT_TRUE(FileHelper::WriteBinaryToPath(deep, "bytes"));
    EXPECT_TRUE(FileHelper::CheckDirectionExists(deep));
    // Writing by path needs an absolute one and answers false, where writing by name throws.
    EXPECT_FALSE(FileHelper::WriteBinaryToPath("relative/file", "x"));
    EXPECT_TRUE(FileHelper::DeleteDirection(deep));
    EXPECT_FALSE(FileHelper::CheckDirectionExists(deep));
    EXPECT_TRUE(FileHelper::CheckAndCreateDirection(deep));
    EXPECT_TRUE(FileHelper::CheckDirectionExists(deep));

    // Declared before the textures, so it outlives them.
    vx::HeadlessApp app(32, 32);
    EXPECT_FALSE(FileHelper::LoadTexture(app.GetRenderer(), "none.png"));
    NxSdk::NxTexture2D tex =
        NxSdk::NxCommon::DecodeTexture2D(app.GetRenderer(), assettest::PngOf(4, 3, {1, 2, 3, 255}));
    ASSERT_TRUE(tex);
    EXPECT_TRUE(FileHelper::SaveTextureToFile(tex, "pic.png"));
    // A PNG starts with byte 89 followed by the letters "PNG", hence the offset of one.
    EXPECT_EQ(FileHelper::LoadBinaryFromFile("pic.png")->substr(1, 3), "PNG");
    NxSdk::NxTexture2D back = FileHelper::LoadTexture(app.GetRenderer(), "pic.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Width(), 4);
    EXPECT_FALSE(FileHelper::SaveTextureToFile({}, "empty.png"));
    // A bad name gives false here rather than the exception of WriteBinaryToFile.
    EXPECT_FALSE(FileHelper::SaveTextureToFile(tex, "../out.png"));
}

}  // namespace
