// Board styles out of asset bundles onto a live board: the shipped catalogue, style and
// background bundles served over loopback, read through the asset catalogue into the board's
// records; the built-in default first, then the requested style (screenshot under
// $VX_TEST_OUTPUT_DIR: board_style_jade.png). Also the records read from malformed objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/AssetManager.h"
#include "assets/AssetTestSupport.h"
#include "assets/FileHelper.h"
#include "board/GamePlayManager.h"
#include "board/view/BuiltinChessStyles.h"
#include "board/view/ChessNode.h"
#include "board/view/ChessStyleAssets.h"
#include "board/view/GamePlayBoardView.h"
#include "board/view/TableItemNode.h"
#include "runtime/FileIo.h"

namespace vexaquz {
namespace {

#ifdef VX_BUNDLE_DIR
const std::filesystem::path BUNDLES = VX_BUNDLE_DIR;
#else
// An empty path makes SetUp() skip the bundle tests; the record test needs no bundles and still
// runs.
const std::filesystem::path BUNDLES;
#endif

constexpr const char* SERIF_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";
// Ranks run from 9 down to 0, so the last group is Red's back rank and its first R is the chariot
// on a0 that the live board test watches.
constexpr const char* START_FEN = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

// A sprite with a name and no texture: enough to see which member it was read into, without a
// renderer.
NxSdk::NxSprite Sprite(const std::string& name) {
    NxSdk::NxSprite s;
    s.name = name;
    return s;
}

// Feeds the readers hand-made objects that mix good members with wrong types, and checks that one
// bad member costs only itself and not the rest of the record.
TEST(BoardStyleRecordsTest, MembersAreReadByNameAndGarbageKeepsDefaults) {
    NxSdk::NxAssetObject o;
    o.name = "wood";
    o.type = TYPE_CHESS_RESOURCE;
    o.sprites["sprTable"] = Sprite("table");
    o.sprites["sprNoneRed"] = Sprite("red_back");
    // Colours come in two forms here, hex text and a list of fractions; the bad entries are a text
    // where a flag, a colour or a section belongs and a number where a text belongs.
    o.values = {{"chessTextName", "classic"},
                {"posText", {0, -1, 0}},
                {"cName", "#3A2212"},
                {"cAttack", {1.0, 0.5, 0.0}},
                {"cCanMove", "not a colour"},
                {"hideChair", "yes"},
                {"musicBG", 7},
                {"faceSetting", {{"color", "#FF0000"}, {"dilate", 0.1}}},
                {"outlineSetting", "garbage"},
                {"underlaySetting", {{"underlayActive", true}, {"offsetX", 0.5}, {"softness", "x"}}}};
    const auto r = ChessResourceFromAsset(o);
    EXPECT_EQ(r->name, "wood");
    EXPECT_EQ(r->sprTable.name, "table");
    EXPECT_EQ(r->sprNoneRed.name, "red_back");
    EXPECT_FALSE(r->sprChessRed);
    EXPECT_EQ(r->chessTextName, "classic");
    EXPECT_EQ(r->posText.x, 0);
    EXPECT_EQ(r->posText.y, -1);
    EXPECT_EQ((std::array{r->cName.r, r->cName.g, r->cName.b}), (std::array<uint8_t, 3>{0x3A, 0x22, 0x12}));
    // 0.5 of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ((std::array{r->cAttack.r, r->cAttack.g, r->cAttack.b}), (std::array<uint8_t, 3>{255, 128, 0}));
    EXPECT_EQ(r->cCanMove.r, vx::Color::White().r);  // unreadable: the record's default
    EXPECT_FALSE(r->hideChair);
    EXPECT_EQ(r->musicBG, "");
    EXPECT_EQ(r->faceSetting.color, (NxSdk::NxColor{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(r->faceSetting.dilate, 0.1F);
    // The whole section was a text, so all of it keeps its defaults.
    EXPECT_FALSE(r->outlineSetting.outlineActive);
    EXPECT_TRUE(r->underlaySetting.underlayActive);
    EXPECT_FLOAT_EQ(r->underlaySetting.offsetX, 0.5F);
    // Only softness was unreadable in this section; its neighbours above were still taken.
    EXPECT_FLOAT_EQ(r->underlaySetting.softness, 0.0F);

    // A short glyph list leaves the missing kinds without a glyph; extra entries are ignored.
    NxSdk::NxAssetObject g;
    g.name = "classic";
    // Three entries fill indices 0 to 2, so index 3 is the first one left nameless.
    g.spriteLists["sprChessReds"] = {Sprite("r0"), Sprite("r1"), Sprite("r2")};
    // Nine entries for seven kinds: b6 is the last one used, b7 and b8 have no slot.
    for (int i = 0; i < 9; ++i)
        g.spriteLists["sprChessBlacks"].push_back(Sprite("b" + std::to_string(i)));
    const auto glyphs = ChessTextResourceFromAsset(g);
    EXPECT_EQ(glyphs->sprChessReds[2].name, "r2");
    EXPECT_EQ(glyphs->sprChessReds[3].name, "");
    EXPECT_EQ(glyphs->sprChessBlacks[6].name, "b6");
    EXPECT_EQ(glyphs->tintRed.r, 255);

    // The factories make typed objects that keep the generic members; release drops the record.
    NxSdk::NxAssetTypes types;
    // Make() picks the factory by the object's type text, so the types must be registered before
    // it is called.
    RegisterChessStyleAssets(types);
    auto made = std::dynamic_pointer_cast<ChessResourceAsset>(types.Make(o));
    ASSERT_TRUE(made && made->record);
    EXPECT_EQ(made->GetSprite("sprTable").name, "table");
    made->Release();
    EXPECT_TRUE(made->Released());
    EXPECT_FALSE(made->record);
    NxSdk::NxAssetObject bg;
    bg.type = TYPE_BACKGROUND_RESOURCE;
    bg.name = "river";
    bg.values = {{"hideChair", true}};
    auto background = std::dynamic_pointer_cast<BackgroundResourceAsset>(types.Make(bg));
    ASSERT_TRUE(background && background->record);
    EXPECT_TRUE(background->record->hideChair);
}

// The app's wiring over a loopback storage that serves the shipped bundles.
class BoardStyleBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here still runs TearDown(), which therefore has to cope with a null view and
        // empty pointers.
        if (BUNDLES.empty()) GTEST_SKIP() << "the art tool is not part of this build";
        GamePlayManager::ResetStatics();
        for (const char* name : {"assetgame", "chess_jade", "background_temple"}) {
            auto bytes = vx::ReadFile(BUNDLES / name);
            ASSERT_TRUE(bytes) << name << ": " << bytes.error;
            storage.Put(name, std::move(*bytes.data));
        }
        // Lists the same three names that were just put into the storage; a bundle added to one
        // list belongs in the other too.
        rig.Configure(storage.Link(), {{"assetgame", 1}, {"chess_jade", 1}, {"background_temple", 1}});
        NxSdk::FileHelper::SetDataDirectory(rig.folder.Root());
        rig.folder.Ensure();
        // Registered before the first load, so that objects read from the bundles become typed
        // assets carrying a record.
        RegisterChessStyleAssets(rig.controller->Types());
        // Built-in glyphs in a bold serif Traditional Chinese face, as the app registers it.
        for (bool bold : {false, true})
            rig.app.Fonts().RegisterFont(BuiltinChessStyles::GLYPH_FONT, SERIF_CJK_BOLD, 3, bold);
        rig.app.Fonts().SetFallbacks(BuiltinChessStyles::GLYPH_FONT, {"cjk"});
        // Both the asset manager's loader and the style catalogue below are given this object, so
        // it is made before them and outlives them.
        builtIn = std::make_unique<BuiltinChessStyles>(&rig.app.GetRenderer(), &rig.app.Text());
        assets = std::make_unique<NxSdk::AssetManager>(NxSdk::AssetManager::Deps{
            *rig.controller, rig.http, rig.app.GetRenderer(), BuiltinStyleLoader(*builtIn)});
        styles = std::make_unique<AssetChessStyleCatalog>(*assets, builtIn.get());

        NxSdk::NxAssetObjectPtr catalogue;
        // The answer comes through a callback while frames are stepped. The flag is kept apart
        // from the object so that a load that never ends and one that ends with nothing fail on
        // different lines.
        bool done = false;
        rig.controller->LoadObject(
            "assetgame", "AssetManager", nullptr,
            [&](const std::string&, NxSdk::NxAssetObjectPtr o) {
                catalogue = std::move(o);
                done = true;
            },
            false);
        ASSERT_TRUE(rig.StepUntil([&] { return done; }));
        ASSERT_TRUE(catalogue);
        assets->LoadCatalogue(*catalogue);
    }
    // The view was built with a reference to *styles, so it is destroyed and a frame stepped
    // before the catalogues are released.
    void TearDown() override {
        if (view) view->Destroy();
        rig.app.Step();
        styles.reset();
        assets.reset();
        GamePlayManager::ResetStatics();
    }

    // Declared before the rig and so destroyed after it: the server outlives the client that talks
    // to it.
    assettest::StorageServer storage;
    assettest::AssetRig rig{750, 1334};
    std::unique_ptr<BuiltinChessStyles> builtIn;
    std::unique_ptr<NxSdk::AssetManager> assets;
    std::unique_ptr<AssetChessStyleCatalog> styles;
    // Owned by the scene; stays null until a test adds the board.
    GamePlayBoardView* view = nullptr;
};

// Follows one piece and the table picture through three states: built-in default, jade from its
// bundle, and default again. Textures are compared by identity, so a picture that was not swapped
// shows up at once.
TEST_F(BoardStyleBundleTest, AShippedStyleReplacesTheBuiltInDefaultOnALiveBoard) {
    // The catalogue's glyph sets are the board's records, with their pictures.
    auto jadeGlyphs = styles->GetChessTextName("jade");
    ASSERT_TRUE(jadeGlyphs);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(jadeGlyphs->sprChessReds[i]) << i;
        EXPECT_TRUE(jadeGlyphs->sprChessBlacks[i]) << i;
    }
    EXPECT_TRUE(styles->GetChessTextName(BuiltinChessStyles::GLYPHS_DEFAULT));  // the built-in set
    EXPECT_FALSE(styles->GetChessTextName("nothing"));

    view = &rig.app.Scene().Add<GamePlayBoardView>(
        BoardViewContext{rig.app.GetScheduler(), rig.app.GetTweens(), *styles, &rig.app.GetRenderer()});
    ASSERT_TRUE(view->Board().PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(START_FEN), false, true));
    view->Board().StartBattle();
    view->Board().ShowAllChessText();
    TableItem& a0 = *view->Board().GetTableItem(0, 0);
    // The piece's node is taken once, before any style is loaded, so the later checks show that a
    // live piece is restyled in place.
    ChessNode& rook = view->PieceNode(*a0.chess);

    // The built-in default at once, the requested style when its bundle arrives.
    view->LoadChessResource("jade", "temple");
    const auto builtInStyle = builtIn->DefaultChess();
    // No frame is stepped between the request and this check, so the default must be in place when
    // LoadChessResource() returns.
    ASSERT_EQ(view->chessResource, builtInStyle);
    // These have to be read before the first StepUntil(), after which the bundle may already have
    // replaced them.
    const auto defaultTable = view->imgTable->GetTexture();
    const auto defaultBody = rook.Body().GetTexture();
    const auto defaultGlyph = rook.Glyph().GetTexture();
    EXPECT_EQ(defaultTable, builtInStyle->sprTable.texture);

    ASSERT_TRUE(rig.StepUntil([&] { return view->chessResource && view->chessResource->name == "jade"; }));
    // Board and background come from separate bundles, so each has its own wait.
    ASSERT_TRUE(rig.StepUntil(
        [&] { return view->backgroundResource && view->backgroundResource->name == "temple"; }));
    // Refers into the view's current record; don't use it after the switch back below, which
    // replaces that record.
    const ChessResource& jade = *view->chessResource;
    // Without this, two missing textures would compare equal and the checks below would pass on
    // nothing.
    ASSERT_TRUE(jade.sprTable && jade.sprChessRed);
    EXPECT_EQ(view->imgTable->GetTexture(), jade.sprTable.texture);
    EXPECT_NE(view->imgTable->GetTexture(), defaultTable);
    EXPECT_EQ(rook.Body().GetTexture(), jade.sprChessRed.texture);
    EXPECT_NE(rook.Body().GetTexture(), defaultBody);
    // The very record fetched at the start of the test, not a second copy of the glyph set.
    EXPECT_EQ(view->chessTextResource, jadeGlyphs);
    EXPECT_EQ(rook.Glyph().GetTexture(),
              jadeGlyphs->GetSpriteChessText(ChessPlayer::RED, a0.chess->type)->texture);
    EXPECT_NE(rook.Glyph().GetTexture(), defaultGlyph);
    // The points take the style's marker colours.
    const TableItemNode& point = view->PointNode(a0);
    EXPECT_EQ(point.imgCanMove->Tint().r, jade.cCanMove.r);
    EXPECT_EQ(point.imgAttack->Tint().g, jade.cAttack.g);
    EXPECT_EQ(view->imgBackground->GetTexture(), view->backgroundResource->sprBackground.texture);

    rig.app.StepSeconds(2.5);  // past the start cue
    EXPECT_TRUE(rig.app.SavePng(vx::HeadlessApp::OutputPath("board_style_jade.png")));

    // Back to the built-in style: the bundle closes, the board shows the default again.
    view->LoadChessResource(BuiltinChessStyles::BOARD_DEFAULT, BuiltinChessStyles::BACKGROUND_DEFAULT);
    // Checked without stepping a frame: going back to the built-in style waits for no download.
    EXPECT_EQ(view->chessResource, builtInStyle);
    EXPECT_EQ(view->imgTable->GetTexture(), defaultTable);
    // Switching away must also let go of the bundle, or each style tried would stay loaded.
    EXPECT_FALSE(rig.controller->IsKept("chess_jade"));
}

}  // namespace
}  // namespace vexaquz
