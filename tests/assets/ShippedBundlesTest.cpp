// The bundles the build packs for the storage server: every object the game asks for is there,
// with the pictures the screens expect, and each board style drawn with the standard position
// on its background (screenshots under $VX_TEST_OUTPUT_DIR).
#include <gtest/gtest.h>

#include "CodecInstall.h"
#include "assets/AssetFont.h"
#include "assets/AssetManager.h"
#include "assets/AssetStaticManager.h"
#include "assets/NxAssetBundle.h"
#include "assets/NxAssetBundleController.h"
#include "board/view/BoardLayout.h"
#include "platform/HeadlessApp.h"
#include "runtime/FileIo.h"
#include "runtime/HttpClient.h"
#include "runtime/ImageNode.h"
#include "runtime/Preferences.h"
#include "support/TempDir.h"

namespace {

using NxSdk::NxAssetBundle;
using NxSdk::NxAssetObjectPtr;

#ifdef VX_BUNDLE_DIR
const std::filesystem::path BUNDLES = VX_BUNDLE_DIR;
#else
// An empty path is the signal SetUp uses to skip the tests when no bundle folder was configured.
const std::filesystem::path BUNDLES;
#endif

struct Shipped : ::testing::Test {
    // The screen size equals the background pictures' 750 by 1334, and the pixel positions sampled
    // further down are computed from it.
    vx::HeadlessApp app{750, 1334};
    NxSdk::NxAssetTypes types;

    void SetUp() override {
        if (BUNDLES.empty()) GTEST_SKIP() << "the art tool is not part of this build";
    }
    // Opens one bundle file and loads one object from it. Failures are recorded with EXPECT
    // because gtest's ASSERT cannot be used in a function that returns a value, so the caller gets
    // null and must assert on it before use.
    NxAssetObjectPtr Load(const std::string& bundle, const std::string& object) {
        auto bytes = vx::ReadFile(BUNDLES / bundle);
        EXPECT_TRUE(bytes) << bundle << ": " << bytes.error;
        if (!bytes) return nullptr;
        std::string error;
        auto b = NxAssetBundle::Open(std::make_shared<const std::string>(std::move(*bytes.data)), &error);
        EXPECT_TRUE(b) << bundle << ": " << error;
        if (!b) return nullptr;
        // The name stored inside the bundle must match its file name.
        EXPECT_EQ(b->Name(), bundle);
        auto obj = b->LoadObject(object, &app.GetRenderer(), &types, &error);
        EXPECT_TRUE(obj) << bundle << "/" << object << ": " << error;
        return obj;
    }
    // ASSERT leaves only this helper, not the calling test; it is there so that the lines below do
    // not follow a null texture.
    static void ExpectSize(const NxSdk::NxSprite& s, int w, int h, const std::string& what) {
        ASSERT_TRUE(s.texture) << what;
        EXPECT_FALSE(s.texture->IsFallback()) << what;
        EXPECT_EQ(s.texture->Width(), w) << what;
        EXPECT_EQ(s.texture->Height(), h) << what;
    }
};

TEST_F(Shipped, TheCatalogueHoldsEveryListTheScreensUse) {
    NxAssetObjectPtr c = Load("assetgame", "AssetManager");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, "AssetManager");
    vx::HttpClient http;
    vxtest::TempDir dir;
    vx::DataFolder folder(dir.Path());
    vx::Preferences prefs(folder);
    NxSdk::NxAssetBundleController bundles({http, app.GetScheduler(), prefs, folder, &app.GetRenderer()},
                                           "1.0.0");
    NxSdk::AssetManager am({bundles, http, app.GetRenderer(), {}});
    // Built before the catalogue is loaded and not handed the manager, yet it must give the
    // catalogue's game type pictures afterwards.
    NxSdk::AssetStaticManager statics({});
    am.LoadCatalogue(*c);
    EXPECT_EQ(statics.GetSpriteGameType(true).name, "coup");
    EXPECT_EQ(statics.GetSpriteGameType(false).name, "cotuong");

    EXPECT_GE(am.sprAvatars.size(), 12u);
    EXPECT_EQ(am.sprAvatars.front().name, "default1");  // the default avatar comes first
    EXPECT_GE(am.sprAvatarBorders.size(), 6u);
    EXPECT_EQ(am.sprRanks.size(), 3u);
    EXPECT_EQ(am.sprGameTypes.size(), 2u);
    EXPECT_FALSE(am.sprStickers.empty());
    EXPECT_GE(am.itemSizeOther.size(), 1u);
    // Pictures the shop and rewards name.
    for (const char* gold : {"goldFree", "gold1", "gold2", "gold3", "gold4", "gold5", "gold6"})
        EXPECT_EQ(am.GetGoldById(gold).name, gold);
    for (const char* id : {"energie", "hint", "undo"})
        EXPECT_EQ(am.GetPuzzleById(id).name, id);
    for (const char* id : {"quz.vexa.pack1", "quz.vexa.pack2", "quz.vexa.pack3"})
        EXPECT_EQ(am.GetPackageById(id).name, id);
    EXPECT_EQ(am.GetOtherById("quz.vexa.renamecard").name, "quz.vexa.renamecard");
    for (const char* id : {"default1", "default2", "wood", "jade", "lacquer"})
        EXPECT_EQ(am.GetBoardById(id).name, id);
    for (const char* id : {"default1", "default2", "river", "mountain", "temple"})
        EXPECT_EQ(am.GetBackgroundById(id).name, id);
    for (const char* id : {"general", "horse"})
        EXPECT_EQ(am.GetAvatarById(id).name, id);
    for (const char* id : {"gold", "dragon"})
        EXPECT_EQ(am.GetAvatarBorderById(id).name, id);
    ExpectSize(am.GetAvatarById("dragon"), 160, 160, "avatar");
    ExpectSize(am.GetAvatarBorderById("dragon"), 200, 200, "frame");
    // Glyph sets: seven kinds a side.
    for (const char* set : {"classic", "gilded", "jade"}) {
        // Seven pictures a side match the kind numbers 0 to 6 that Photograph uses as indices; a
        // shorter list would be read past its end there.
        NxAssetObjectPtr g = am.GetChessTextName(set);
        ASSERT_TRUE(g) << set;
        EXPECT_EQ(g->GetSprites("sprChessReds").size(), 7u) << set;
        EXPECT_EQ(g->GetSprites("sprChessBlacks").size(), 7u) << set;
    }
    EXPECT_EQ(am.musicBackgrounds.size(), 3u);
    EXPECT_EQ(am.musicBattles.size(), 3u);
    ASSERT_TRUE(am.GetRandomMusicBattle());
    // Ogg streams begin with these four bytes, so this shows that real audio data was packed and
    // not just a named entry.
    EXPECT_EQ(am.GetRandomMusicBattle()->data->substr(0, 4), "OggS");
}

TEST_F(Shipped, TheFontSetCarriesTheChineseTextFont) {
    auto obj = Load("assetfont", "AssetFont");
    // The cast gives null both for a failed load and for an object of another type, so one
    // assertion covers both.
    auto font = std::dynamic_pointer_cast<NxSdk::AssetFont>(obj);
    ASSERT_TRUE(font);
    const NxSdk::NxFontAsset* f = font->FindTextFont("PingFang-SC-Bold SDF");
    ASSERT_TRUE(f);
    // More than 1 MiB (1 << 20 bytes): the bundle carries the font data itself, not only a name.
    EXPECT_GT(f->bytes->size(), size_t{1} << 20);
    EXPECT_TRUE(font->FindTextMaterial("PingFang-SC-Bold SDF Material"));
}

// One board style with its glyph set on a background, laid out as the board screen does
// (grid spacing 76, the board's centre 12 units below the screen's).
void Photograph(vx::HeadlessApp& app, const NxAssetObjectPtr& style, const NxAssetObjectPtr& background,
                const NxAssetObjectPtr& glyphs, const std::string& file) {
    vx::Node& scene = app.Scene();
    // The calls share one app, so the previous style's nodes must go before the next scene is
    // built.
    scene.DestroyChildren();
    auto& bg = scene.Add<vx::ImageNode>("background");
    bg.SetStretch(true);
    bg.SetTexture(background->GetSprite("sprBackground").texture);
    auto& board = scene.Add<vx::ImageNode>("board");
    board.SetTexture(style->GetSprite("sprTable").texture);
    // Drawn at its own pixel size, so that the 76-unit grid spacing falls on the lines of the
    // picture.
    board.SetNativeSize();
    board.SetPosition({0, 12});
    // Maps a column to the piece kind on the back rank. It mirrors around column 4, where kind 0,
    // the king, stands.
    static const int backRank[9] = {4, 3, 2, 1, 0, 1, 2, 3, 4};
    // Offset of the glyph on its piece; a component the style does not give counts as 0.
    const std::vector<float> posText = style->GetVector("posText");
    // Adds a piece as a child of the board and its glyph as a child of the piece, so each position
    // is relative to the parent and the board's shift of 12 carries through.
    auto place = [&](int col, int row, bool red, int kind) {
        auto& piece = board.Add<vx::ImageNode>("piece");
        piece.SetTexture(style->GetSprite(red ? "sprChessRed" : "sprChessBlack").texture);
        piece.SetNativeSize();
        // Column 4 gives x = 0. Row 0 gives y = 4.5 * 76 = 342 and row 9 gives -342; y grows
        // downwards, so red stands at the bottom.
        piece.SetPosition({(col - 4.0F) * 76, (4.5F - row) * 76});
        auto& glyph = piece.Add<vx::ImageNode>("glyph");
        glyph.SetTexture(glyphs->GetSprites(red ? "sprChessReds" : "sprChessBlacks")[kind].texture);
        glyph.SetNativeSize();
        glyph.SetPosition({posText.size() > 0 ? posText[0] : 0, posText.size() > 1 ? posText[1] : 0});
    };
    for (int col = 0; col < 9; ++col) {
        place(col, 0, true, backRank[col]);
        place(col, 9, false, backRank[col]);
    }
    // Kind 5, the cannons, stands two rows in front of the back rank on both sides.
    for (int col : {1, 7}) {
        place(col, 2, true, 5);
        place(col, 7, false, 5);
    }
    // Kind 6, the soldiers, stands on every second column, one row ahead of the cannons.
    for (int col : {0, 2, 4, 6, 8}) {
        place(col, 3, true, 6);
        place(col, 6, false, 6);
    }
    app.Step();
    EXPECT_TRUE(app.SavePng(vx::HeadlessApp::OutputPath(file)));
}

TEST_F(Shipped, EveryBoardStyleAndBackgroundIsCompleteAndPhotographed) {
    // Needed for its glyph sets: a style only names the set it uses, and the set itself lies in
    // the catalogue.
    NxAssetObjectPtr catalogue = Load("assetgame", "AssetManager");
    ASSERT_TRUE(catalogue);
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"wood", "river"}, {"jade", "mountain"}, {"lacquer", "temple"}};
    for (const auto& [boardName, bgName] : pairs) {
        // Bundle files carry a prefix while the object inside has the plain name, such as object
        // "wood" in bundle "chess_wood".
        NxAssetObjectPtr style = Load("chess_" + boardName, boardName);
        NxAssetObjectPtr background = Load("background_" + bgName, bgName);
        ASSERT_TRUE(style && background);
        EXPECT_EQ(style->type, "ChessResource");
        EXPECT_EQ(background->type, "BackgroundResource");
        // The screen places points and file numbers by its layout: the picture must be that size.
        ExpectSize(style->GetSprite("sprTable"), static_cast<int>(vexaquz::BoardLayout::TABLE_W),
                   static_cast<int>(vexaquz::BoardLayout::TABLE_H), boardName);
        for (const char* body : {"sprChessRed", "sprChessBlack", "sprNoneRed", "sprNoneBlack"})
            ExpectSize(style->GetSprite(body), 78, 78, boardName + " " + body);
        ExpectSize(background->GetSprite("sprBackground"), 750, 1334, bgName);
        for (const char* colour :
             {"cName", "cOutline", "cShadow", "cWaiting", "cLastMove1", "cLastMove2", "cCanMove", "cAttack"})
            EXPECT_FALSE(style->GetString(colour).empty()) << boardName << " " << colour;
        // Stays null when no set in the catalogue has the name the style asks for, which the
        // assertion below reports before Photograph would use it.
        NxAssetObjectPtr glyphs;
        for (const auto& g : catalogue->GetObjects("chessTexts"))
            if (g->name == style->GetString("chessTextName")) glyphs = g;
        ASSERT_TRUE(glyphs) << boardName << " names a glyph set the catalogue lacks";
        Photograph(app, style, background, glyphs, "style_" + boardName + ".png");

        // The grid's centre point lies on the board, darker or lighter than the wood between lines
        // would make no sense to test; what must hold is that pieces were drawn where the kings stand.
        vx::Image shot = app.Capture();
        // Half the screen is 375 by 667. Adding the board's 12 and 342 for row 0 gives the pixel
        // (375, 1021), where the red king stands.
        const vx::Color redKing = shot.At(375, 667 + 12 + static_cast<int>(4.5F * 76));
        // Half a grid step right of the board's centre, at (413, 679). This lies between two
        // columns and midway between rows 4 and 5, so no piece covers it.
        const vx::Color boardMiddle = shot.At(375 + 38, 667 + 12);
        EXPECT_NE(redKing.r + redKing.g + redKing.b, boardMiddle.r + boardMiddle.g + boardMiddle.b)
            << boardName;
    }
}

}  // namespace
