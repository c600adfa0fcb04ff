// The language screen on a headless runtime: rows from the shipped localization data, switching
// language, the Chinese font download with its progress bar, and screenshots of the screen.
#include "assets/LLanguage.h"

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/AssetManager.h"
#include "assets/AssetStaticManager.h"
#include "assets/FileHelper.h"
#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "runtime/FileIo.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxProgressBar.h"
#include "ui_kit/NxText.h"

namespace {

using namespace NxSdk;

// Keeps each requested name in call order, so comparing the whole list also shows that nothing
// else was played.
struct Sounds : NxUiSound {
    std::vector<std::string> played;
    void PlaySound(std::string_view name) override { played.emplace_back(name); }
};

// Builds the bundle in memory. The manifest entry refers to the font by its path inside the
// bundle, so "fonts/cjk.ttc" must be the same in AddFile() and under "file". The entry's name is
// what the download test later expects at the end of the fallback list.
std::string FontBundle() {
    NxAssetBundleWriter w("assetfont");
    auto font = vx::ReadFile(vx::SdlFontRegistry::NOTO_CJK);
    w.AddFile("fonts/cjk.ttc", font.data.value_or(""), false);
    vx::Json m;
    m["type"] = "AssetFont";
    m["fontLists"]["textFonts"] = {
        {{"name", "PingFang-SC-Bold SDF"}, {"file", "fonts/cjk.ttc"}, {"index", 2}}};
    w.AddObject("AssetFont", m);
    return w.Finish().value();
}

// The server outlives the client: stopping it first would wait out the client's keep-alive.
struct StorageFirst {
    assettest::StorageServer storage;
};

// Bases are built from left to right and destroyed in reverse, so the server is there before
// AssetRig and goes after it. The members come later still, which lets `ui` use the rig's `app` in
// its initializer.
struct LanguageScreenRig : StorageFirst, assettest::AssetRig {
    std::unique_ptr<NxLocalization> loc =
        NxLocalization::LoadFromFolder(std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang");
    Sounds sounds;
    NxUiContext ui{app.Loop()};
    NxNotifyController* toasts = nullptr;
    NxLayerController* layers = nullptr;
    NxKitAssetNotifier kitNotifier;
    std::unique_ptr<AssetManager> catalogue;
    std::unique_ptr<AssetStaticManager> statics;

    LanguageScreenRig(int w, int h) : AssetRig(w, h) {
        // Ties the language choice to the rig's own preferences, where a test can read it back
        // under LANGUAGE_PREF.
        loc->UsePreferences(&prefs);
        // NxLanguage is used through static calls, so this pointer is shared state; the destructor
        // takes it back before `loc` is freed.
        NxLanguage::SetLocalization(loc.get());
        ui.SetSound(&sounds);
        // Without this reset, make_unique would build the second controller while the first still
        // worked on the same preferences and folder.
        controller.reset();  // this one reports through the kit
        controller = std::make_unique<NxAssetBundleController>(
            NxAssetBundleController::Deps{http, app.GetScheduler(), prefs, folder, &app.GetRenderer(),
                                          &kitNotifier},
            "1.0.0");
        // Has to follow the replacement above, since it is handed *controller; built earlier it
        // would refer to the destroyed one.
        catalogue =
            std::make_unique<AssetManager>(AssetManager::Deps{*controller, http, app.GetRenderer(), {}});
        statics = std::make_unique<AssetStaticManager>(AssetStaticManager::Deps{&app.Fonts(), &folder});
        // The settings screen's wood behind the popup: a gradient picture stretched over the screen.
        vx::Image wood(4, 256);
        // Row 0 gets exactly the first colour and row 255 the second. The float divisor matters:
        // with integers y / 255 would be 0 for every row but the last.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 4; ++x)
                wood.Set(x, y, vx::Lerp(vx::Color::Hex(0x6E2A1C), vx::Color::Hex(0x1E0F08), y / 255.0F));
        auto& backdrop = app.Scene().Add<vx::ImageNode>("backdrop");
        backdrop.SetStretch(true);
        backdrop.SetTexture(app.GetRenderer().CreateTexture(wood));
        // The scene and stage trees own these nodes; `toasts` and `layers` are plain pointers to
        // them.
        toasts = &app.GetStage().Root().Add<NxNotifyController>(ui);
        layers = &app.Scene().Add<NxLayerController>(ui);
        layers->notify = toasts;
        layers->Start();
    }
    // The order counts. The static language pointer goes first, as `loc` dies with the members.
    // The screens go before the objects that serve them, and those go in reverse order of
    // creation. The controller is a member of the base class, so without the reset here it would
    // outlive `kitNotifier`, to which it was given a pointer.
    ~LanguageScreenRig() {
        NxLanguage::SetLocalization(nullptr);
        app.Scene().DestroyChildren();
        statics.reset();
        catalogue.reset();
        controller.reset();
    }

    // Shows the screen, hooks its change callback to `changes` and steps half a second. The result
    // can be null, so callers assert on it before use.
    LLanguage* Open() {
        auto* screen = layers->ShowLayer<LLanguage>(LLanguage::KEY);
        if (screen) screen->Init([this] { ++changes; });
        app.StepSeconds(0.5);
        return screen;
    }
    // A picture that can't be written fails the test but lets it run on, because this is EXPECT
    // and not ASSERT.
    void Save(const std::string& name) { EXPECT_TRUE(app.SavePng(vx::HeadlessApp::OutputPath(name))); }
    int changes = 0;
};

// Screenshots at the reference size; the other cases on a quarter of the pixels (the layout is
// the same: the screen scales its reference units).
struct LanguageScreenShots : ::testing::Test, LanguageScreenRig {
    LanguageScreenShots() : LanguageScreenRig(750, 1334) {}
};
// Half of each side: 375 x 667 is 250,125 pixels against 1,000,500.
struct LanguageScreen : ::testing::Test, LanguageScreenRig {
    LanguageScreen() : LanguageScreenRig(375, 667) {}
};

TEST_F(LanguageScreenShots, ListsTheLanguagesAndSwitchesOnATap) {
    ASSERT_TRUE(loc);
    LLanguage* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The tests address rows by index: 0 is vi, 1 en, 2 zh-CN and 3 zh-TW.
    ASSERT_EQ(screen->Items().size(), 4u);
    EXPECT_EQ(screen->Items()[0]->langCode, "vi");
    EXPECT_EQ(screen->Items()[0]->txtName->Text(), "<b>Tiếng Việt</b>");
    EXPECT_EQ(screen->Items()[2]->txtSub->Text(), "语言");  // each row names itself in its language
    EXPECT_EQ(screen->uiItemCurrent, screen->Items()[0]);
    Save("language_vi.png");

    // The current row does nothing.
    app.TapNode(*screen->Items()[0]->imgBg);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(sounds.played.empty());

    app.TapNode(*screen->Items()[1]->imgBg);
    app.Step(2);
    EXPECT_EQ(NxLanguage::CurrentLanguageCode(), "en");
    EXPECT_EQ(changes, 1);
    // Exactly one sound for both taps: the first, on the current row, added none.
    EXPECT_EQ(sounds.played, std::vector<std::string>{"buttonclick_1"});
    EXPECT_EQ(screen->uiItemCurrent, screen->Items()[1]);
    EXPECT_FALSE(screen->Items()[0]->isCurrent);
    // The title is found by its node path, so renaming a node on the way breaks this line. The
    // cast is unchecked; the path must end at a TextNode.
    EXPECT_EQ(static_cast<vx::TextNode*>(screen->Find("gContentAll/card/band/txtTitle"))->Text(), "Language");
    EXPECT_EQ(prefs.GetString(NxLocalization::LANGUAGE_PREF), "en");
    Save("language_en.png");

    // Reopening keeps the rows: nothing is made again.
    NxSdk::UILLanguageItem* first = screen->Items()[0];
    screen->LoadItem();
    EXPECT_EQ(screen->Items().size(), 4u);
    EXPECT_EQ(screen->Items()[0], first);

    // Changes the language directly instead of tapping row 2, as this case has no font bundle
    // configured. LoadItem() then runs again before the picture is taken.
    ASSERT_TRUE(NxLanguage::ChangeLanguage("简体中文", "zh-CN"));
    screen->LoadItem();
    app.Step();
    Save("language_zh.png");

    screen->BtBackClickListener();
    app.StepSeconds(0.6);
    EXPECT_FALSE(layers->IsLayerExisted(LLanguage::KEY));
}

TEST_F(LanguageScreen, ChineseDownloadsTheFontSetFirstAndBackExplainsMeanwhile) {
    storage.Put("assetfont", FontBundle());
    Configure(storage.Link(), {{"assetfont", 4}});
    LLanguage* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The precondition of this case: with the font set already there, the tap would switch at once
    // and nothing would be downloaded.
    ASSERT_FALSE(catalogue->HasAssetFont());

    app.TapNode(*screen->Items()[2]->imgBg);
    EXPECT_TRUE(screen->Downloading());
    EXPECT_TRUE(screen->goDownloading->ActiveSelf());
    EXPECT_EQ(NxLanguage::CurrentLanguageCode(), "vi");  // not before the font set arrived
    // During the download Back opens a popup and leaves the screen open, whereas in the case above
    // it closes the screen.
    screen->BtBackClickListener();
    app.Step(2);
    LPopup* popup = layers->GetLayer<LPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->content, "ASSET_DOWNLOADING");
    EXPECT_TRUE(layers->IsLayerExisted(LLanguage::KEY));
    popup->Close();

    // The transfer runs over HTTP, so its length in frames isn't fixed; the wait is on the state
    // instead of a frame count.
    ASSERT_TRUE(StepUntil([&] { return !screen->Downloading(); }));
    EXPECT_TRUE(catalogue->HasAssetFont());
    EXPECT_EQ(NxLanguage::CurrentLanguageCode(), "zh-CN");
    EXPECT_FALSE(screen->goDownloading->ActiveSelf());
    EXPECT_EQ(statics->Fallbacks().back(), "PingFang-SC-Bold SDF");
    // One change for the whole sequence: neither the start of the download nor the Back press
    // counted as one.
    EXPECT_EQ(changes, 1);

    // The font set is there now: the other Chinese switches at once.
    app.TapNode(*screen->Items()[3]->imgBg);
    EXPECT_FALSE(screen->Downloading());
    EXPECT_EQ(NxLanguage::CurrentLanguageCode(), "zh-TW");
    // Still the single request of the first download, although two Chinese languages were chosen.
    EXPECT_EQ(storage.Hits("assetfont"), 1);
}

TEST_F(LanguageScreen, AFailedFontDownloadStillChangesTheLanguage) {
    Configure(storage.Link(), {{"assetfont", 4}});  // the server has no such bundle
    LLanguage* screen = Open();
    ASSERT_NE(screen, nullptr);
    app.TapNode(*screen->Items()[3]->imgBg);
    // Downloading() also turns false after a failure, so the wait ends here too, and the language
    // change follows without the fonts.
    ASSERT_TRUE(StepUntil([&] { return !screen->Downloading(); }));
    EXPECT_EQ(NxLanguage::CurrentLanguageCode(), "zh-TW");
    EXPECT_FALSE(catalogue->HasAssetFont());
    app.Step(2);
    LPopup* popup = layers->GetLayer<LPopup>();
    ASSERT_NE(popup, nullptr);
    // rfind with position 0 can only match at the start, so this is a "starts with" test. Whatever
    // follows the path, such as the HTTP status, is left open.
    EXPECT_EQ(popup->content.rfind("Tải Asset bị lỗi xin thử lại sau!\n*/1.0.0/android/assetfont", 0), 0u);
}

}  // namespace
