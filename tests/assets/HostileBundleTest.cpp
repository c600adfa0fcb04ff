// Bundles from a storage that sends damaged, incomplete, oversized or stalled answers: refused
// or fetched again, never cached in a state that fails on every later start.

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/NxAssetBundleController.h"
#include "common/NxCommon.h"
#include "support/HostileStorage.h"
#include "support/PeakMemory.h"

namespace {

using assettest::AssetRig;
using assettest::MakeBundle;
using NxSdk::NxAssetBundleController;
using NxSdk::NxAssetObjectPtr;

// Shared by the items and the cache entry names; if they differed, Cached would look for the wrong
// file.
constexpr int VERSION = 4;

// The nonce helper hashes whatever string it is given, so it serves for bundle bytes as well.
std::string Sha256(const std::string& bytes) {
    return NxSdk::NxCommon::GenerateSHA256NonceFromRawNonce(bytes);
}

// The item as a storage describes it; without a checksum as an older storage does.
NxSdk::NxAssetBundleItem Item(const std::string& name, const std::string& bytes, bool withChecksum) {
    // Without a checksum, size and hash keep their defaults and the bytes are not looked at, so a
    // caller may pass an empty string.
    NxSdk::NxAssetBundleItem item{name, VERSION, VERSION, VERSION, VERSION};
    if (withChecksum) {
        item.size = static_cast<int64_t>(bytes.size());
        item.sha256 = Sha256(bytes);
    }
    return item;
}

// Each test gets its own storage and rig. Replacing the whole rig gives an empty disk, while
// NextStart replaces only the controller and keeps the disk.
struct HostileBundleTest : ::testing::Test {
    // The configuration lives in the controller, so this has to be called again after NextStart or
    // a new rig.
    void Use(const NxSdk::NxAssetBundleItem& item) {
        NxSdk::NxAssetBundleConfig config;
        config.link = storage.BundleLink();
        config.assets = std::vector<NxSdk::NxAssetBundleItem>{item};
        rig->controller->SetConfig(config);
    }
    // Loads object `object` of the configured bundle; the object or null once the callback came.
    NxAssetObjectPtr Load(const std::string& bundle, const std::string& object,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        bool done = false;
        NxAssetObjectPtr got;
        rig->controller->LoadObject(
            bundle, object, nullptr,
            [&](const std::string&, NxAssetObjectPtr o) {
                done = true;
                got = std::move(o);
            },
            false);
        // A refused load also calls back, with null. If no callback comes within the limit the
        // test fails here, so silence is not mistaken for a refusal.
        EXPECT_TRUE(rig->StepUntil([&] { return done; }, limit));
        return got;
    }
    bool Cached(const NxSdk::NxAssetBundleItem& item) {
        // Looks for the file itself, under the name made from URL and version, so what the
        // controller remembers has no influence.
        return rig->folder.Exists(
            NxSdk::NxAssetBundleCache::EntryName(rig->controller->BundleUrl(item), VERSION));
    }
    // A fresh controller over the same data folder, as the next start has.
    void NextStart() {
        rig->controller = std::make_unique<NxAssetBundleController>(
            NxAssetBundleController::Deps{rig->http, rig->app.GetScheduler(), rig->prefs, rig->folder,
                                          &rig->app.GetRenderer(), &rig->notifier},
            "1.2.3");
    }

    // Declared before the rig, so the server is still there while the rig and its transfers are
    // torn down.
    vxtest::HostileStorage storage;
    std::unique_ptr<AssetRig> rig = std::make_unique<AssetRig>();
    // The cName value is read back after loading, to show that the manifest came through intact.
    const std::string good = MakeBundle("chess_jade", "jade", "ChessResource", {{"cName", "#F3E2C0"}});
};

TEST_F(HostileBundleTest, ATransferThatDiffersFromTheDocumentIsRefusedAndNotCached) {
    std::string flipped = good;
    // Flips one bit in the middle and leaves the length as it was, so only the checksum can tell
    // the difference.
    flipped[flipped.size() / 2] ^= 0x10;
    struct Case {
        const char* what;
        std::string served;
        const char* popup;
    };
    // The first two end within the declared size and are judged as bundles afterwards. The third
    // runs 4096 bytes over it and counts as a failed load, hence the other text.
    const std::vector<Case> cases = {
        {"one bit flipped", flipped, NxAssetBundleController::TEXT_NOT_A_BUNDLE},
        {"cut short", good.substr(0, good.size() - 100), NxAssetBundleController::TEXT_NOT_A_BUNDLE},
        {"longer than declared", good + std::string(4096, 'x'), NxAssetBundleController::TEXT_LOAD_FAILED},
    };
    // Describes the good bytes in each case, whatever the storage then serves.
    const auto item = Item("chess_jade", good, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Popups pile up over the cases; the check for exactly one needs a clean list.
        rig->notifier.popups.clear();
        Use(item);
        storage.AnswerBundle("chess_jade", {.body = c.served});
        EXPECT_FALSE(Load("chess_jade", "jade"));
        ASSERT_EQ(rig->notifier.popups.size(), 1u);
        // rfind from position 0 tests for a prefix, since the popup may add details after the
        // fixed text.
        EXPECT_EQ(rig->notifier.popups[0].second.rfind(c.popup, 0), 0u) << rig->notifier.popups[0].second;
        EXPECT_FALSE(Cached(item));
        // -1 is the fallback passed in, so nothing was recorded under the bundle's name.
        EXPECT_EQ(rig->prefs.GetInt("chess_jade", -1), -1);
    }
    // The storage is mended: the next load gets the bundle and keeps it.
    storage.AnswerBundle("chess_jade", {.body = good});
    NextStart();
    Use(item);
    NxAssetObjectPtr jade = Load("chess_jade", "jade");
    ASSERT_TRUE(jade);
    EXPECT_EQ(jade->GetString("cName"), "#F3E2C0");
    EXPECT_TRUE(Cached(item));
}

TEST_F(HostileBundleTest, ACachedBundleThatFailsItsChecksumIsDeletedAndFetchedAgain) {
    const auto item = Item("chess_jade", good, true);
    storage.AnswerBundle("chess_jade", {.body = good});
    Use(item);
    ASSERT_TRUE(Load("chess_jade", "jade"));
    ASSERT_TRUE(Cached(item));
    // The disk flips a bit of the cached file.
    const std::string entry = NxSdk::NxAssetBundleCache::EntryName(rig->controller->BundleUrl(item), VERSION);
    std::string bytes = *rig->folder.Read(entry).data;
    // The file keeps its size, so a length check alone would accept it.
    bytes[bytes.size() / 3] ^= 0x01;
    ASSERT_TRUE(rig->folder.Write(entry, bytes));

    NextStart();
    Use(item);
    ASSERT_TRUE(Load("chess_jade", "jade"));
    // The first load and the one after the damage.
    EXPECT_EQ(storage.Hits("bundle:chess_jade"), 2);
    EXPECT_EQ(*rig->folder.Read(entry).data, good);
    // The repair is silent: the player gets the style and no popup.
    EXPECT_TRUE(rig->notifier.popups.empty());
}

// Without a checksum in the document, a bundle is kept only when all it lists is there and good.
TEST_F(HostileBundleTest, WithoutAChecksumOnlyACompleteBundleIsCached) {
    // Starts from a valid bundle. The damage runs before AddObject, so its changes to m still
    // reach the manifest.
    auto bundle = [](const std::function<void(NxSdk::NxAssetBundleWriter&, vx::Json&)>& damage) {
        NxSdk::NxAssetBundleWriter w("chess_jade");
        w.AddFile("img/jade.png", assettest::PngOf(8, 8, {200, 40, 30, 255}));
        vx::Json m;
        m["type"] = "ChessResource";
        m["values"] = {{"cName", "#F3E2C0"}};
        m["sprites"]["sprTable"] = "img/jade.png";
        damage(w, m);
        w.AddObject("jade", m);
        return w.Finish().value();
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a listed object has no manifest", bundle([](auto& w, auto&) {
             w.AddFile("bundle.json", R"({"name":"chess_jade","objects":["jade","ghost"]})");
         })},
        {"a named picture is missing",
         bundle([](auto&, auto& m) { m["spriteLists"]["more"] = {"img/gone.png"}; })},
        {"a picture does not decode", bundle([](auto& w, auto& m) {
             // The PNG signature is correct and only what follows is garbage, so looking at the
             // first bytes would not catch it.
             w.AddFile("img/bad.png", "\x89PNG\r\n\x1a\n garbage");
             m["sprites"]["sprBad"] = "img/bad.png";
         })},
        {"another object's manifest is 100,000 deep", bundle([](auto& w, auto&) {
             // AddObject puts "deep" on the bundle's list; the next line then supplies the nested
             // text at its manifest path.
             w.AddObject("deep", vx::Json::object());
             w.AddFile("objects/deep.json", vxtest::DeepJson(100'000));
         })},
    };
    const auto item = Item("chess_jade", "", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage.AnswerBundle("chess_jade", {.body = c.bytes});
        // Hits add up over the cases, so each case measures from its own start.
        const int hits = storage.Hits("bundle:chess_jade");
        Use(item);
        // What is there is still used this time.
        EXPECT_TRUE(Load("chess_jade", "jade"));
        EXPECT_FALSE(Cached(item));
        EXPECT_EQ(rig->prefs.GetInt("chess_jade", -1), -1);
        NextStart();
        Use(item);
        // The object does not matter here, only that the load asks the storage again.
        Load("chess_jade", "jade");
        EXPECT_EQ(storage.Hits("bundle:chess_jade"), hits + 2) << "fetched again, not served from a cache";
    }
    storage.AnswerBundle("chess_jade", {.body = good});
    NextStart();
    Use(item);
    ASSERT_TRUE(Load("chess_jade", "jade"));
    EXPECT_TRUE(Cached(item));
}

TEST_F(HostileBundleTest, DeepManifestsAreRefusedWithoutACrash) {
    // Here the list of objects itself is too deep; in the second bundle the list is fine and only
    // the manifest of jade is.
    NxSdk::NxAssetBundleWriter deepList("chess_jade");
    deepList.AddFile("bundle.json", vxtest::DeepJson(100'000));
    NxSdk::NxAssetBundleWriter deepObject("chess_jade");
    deepObject.AddObject("jade", vx::Json::object());
    deepObject.AddFile("objects/jade.json", vxtest::DeepJson(100'000, '{'));
    for (auto* writer : {&deepList, &deepObject}) {
        const std::string bytes = writer->Finish().value();
        for (bool withChecksum : {true, false}) {
            SCOPED_TRACE(std::string(writer == &deepList ? "bundle.json" : "object manifest") +
                         (withChecksum ? ", checksum" : ""));
            // The checksum is taken from the damaged bytes and therefore matches, so refusing is
            // left to the parsing.
            const auto item = Item("chess_jade", bytes, withChecksum);
            storage.AnswerBundle("chess_jade", {.body = bytes});
            rig = std::make_unique<AssetRig>();  // an empty cache each time
            Use(item);
            EXPECT_FALSE(Load("chess_jade", "jade"));
            // A bundle the storage vouches for is kept; a mended one has another checksum.
            if (!withChecksum || writer == &deepList) {
                // An unreadable bundle.json keeps a bundle out of the cache even when its checksum
                // matches.
                EXPECT_FALSE(Cached(item));
            }
        }
    }
}

// A few compressed bytes may not become gigabytes: clips over their budget and pictures over
// 4096 x 4096 are refused from their sizes, before anything is read or decoded.
TEST_F(HostileBundleTest, OversizedClipsAndPicturesAreRefusedBeforeTheyAreRead) {
    std::string bytes;
    {
        NxSdk::NxAssetBundleWriter w("chess_jade");
        vx::Json m;
        m["type"] = "ChessResource";
        // 8 MiB over the budget, so each clip is too big by itself. Zeros compress to almost
        // nothing, which keeps the bundle small.
        const std::string silence(NxSdk::NxAssetBundle::MAX_CLIP_BYTES + (size_t{8} << 20), '\0');
        for (int i = 0; i < 10; ++i) {
            const std::string file = "audio/silence" + std::to_string(i) + ".wav";
            w.AddFile(file, silence);
            m["clipLists"]["musicBackgrounds"].push_back(file);
        }
        // Writes a false size into a real 8 x 8 PNG: width is at bytes 16 to 19 and height at 20
        // to 23, highest byte first. 8192 is 0x2000, so its bytes are 0, 0, 0x20, 0.
        auto header = [](uint32_t width, uint32_t height) {
            std::string png = assettest::PngOf(8, 8, {1, 2, 3, 255});
            for (int i = 0; i < 4; ++i) {
                png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
                png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
            }
            return png;
        };
        // 8192 x 8192 at four bytes a pixel is 256 MiB for one picture. The largest 32-bit values
        // would overflow careless arithmetic, and 4097 x 1 is tiny in area but one over the side
        // limit.
        const std::pair<uint32_t, uint32_t> sizes[] = {
            {8192, 8192}, {8192, 8192}, {8192, 8192}, {8192, 8192}, {0xFFFFFFFF, 0xFFFFFFFF}, {4097, 1}};
        int n = 0;
        for (auto [width, height] : sizes) {
            const std::string file = "img/huge" + std::to_string(n++) + ".png";
            w.AddFile(file, header(width, height));
            m["spriteLists"]["sprTables"].push_back(file);
        }
        w.AddObject("jade", m);
        // The writer and the long string of silence end with this block, before the peak is reset,
        // so they do not count against the load.
        bytes = w.Finish().value();
    }
    // Under 3 MiB for ten oversized clips and six pictures shows that the sizes really are hidden
    // by compression.
    ASSERT_LT(bytes.size(), size_t{3} << 20);
    storage.AnswerBundle("chess_jade", {.body = bytes});
    Use(Item("chess_jade", bytes, true));
    vxtest::PeakMemory peak;
    // Where the peak cannot be reset, the memory check at the end is left out and the rest still
    // applies.
    const bool measured = peak.ResetPeak();
    NxAssetObjectPtr jade = Load("chess_jade", "jade");
    // The size and checksum are right, so the object loads; only the oversized parts are missing
    // from it.
    ASSERT_TRUE(jade);
    EXPECT_TRUE(jade->clipLists["musicBackgrounds"].empty());
    for (const auto& sprite : jade->spriteLists["sprTables"])
        EXPECT_FALSE(sprite.texture) << sprite.name;
    if (measured) {
        // Well below the 256 MiB of one 8192 x 8192 picture, so decoding even one would show.
        EXPECT_LT(peak.PeakGrowthMb(), 50.0);
    }
}

TEST_F(HostileBundleTest, AStalledDownloadFailsWithTheBundlePopup) {
    // The answer stops after 2000 bytes. The item declares no size, so nothing but the client's
    // time-out can end the transfer.
    storage.AnswerBundle("chess_jade", {.body = good + std::string(200'000, 'z'), .stallAfter = 2000});
    Use(Item("chess_jade", good, false));
    // Twice the usual limit, so that the client's own time-out comes first.
    EXPECT_FALSE(Load("chess_jade", "jade", std::chrono::seconds(20)));
    ASSERT_EQ(rig->notifier.popups.size(), 1u);
    EXPECT_EQ(rig->notifier.popups[0].second.rfind(NxAssetBundleController::TEXT_LOAD_FAILED, 0), 0u);
    // Load failures share the same opening text; the detail after it tells a stall from, say, an
    // answer that is too long.
    EXPECT_NE(rig->notifier.popups[0].second.find("time-out"), std::string::npos)
        << rig->notifier.popups[0].second;
}

}  // namespace
