/*
 * Checks text lookup and language switching against a small hand-built set of languages, the
 * language folder in the source data, and damaged files written to a scratch directory. The static
 * NxLanguage calls work on whichever localization is registered, so a test that switches languages
 * through them keeps a guard object alive meanwhile. A switch reaches live text nodes through the
 * components attached to them, and the tests read it back as the node's text, font or colour. The
 * formatting test at the end needs no registered language at all.
 */
#include "assets/NxLanguage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "assets/NxAssetManager.h"
#include "assets/NxLanguageBundlesManager.h"
#include "assets/NxLanguageTextChangeMaterial.h"
#include "assets/NxLocalization.h"
#include "assets/NxLocalizedText.h"
#include "common/NxCommon.h"
#include "platform/HeadlessApp.h"
#include "runtime/Preferences.h"
#include "runtime/TextNode.h"
#include "support/TempDir.h"

namespace {

using NxSdk::NxLanguage;
using NxSdk::NxLocalization;

const std::filesystem::path LANG_DIR = std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang";
// The order matters: the folder test compares this whole vector with Codes(), so a reordered
// language list fails too.
const std::vector<std::string> CODES = {"vi", "en", "zh-CN", "zh-TW"};

// Registers a localization for one test and unregisters it after.
struct Registered {
    // Only the address is handed over, so the localization must outlive this guard. The tests
    // declare the guard after the object it points to, which makes it go first.
    explicit Registered(NxLocalization& loc) { NxLanguage::SetLocalization(&loc); }
    ~Registered() { NxLanguage::SetLocalization(nullptr); }
};

// Starts in "vi" until a choice is made. ONLY_VI exists in one language and EMPTY has an empty
// text, which gives the tests one key for each kind of missing text.
std::unique_ptr<NxLocalization> Small() {
    auto loc = std::make_unique<NxLocalization>();
    loc->AddLanguage({"vi", "Tiếng Việt", {{"OK", "Đồng ý"}, {"ONLY_VI", "chỉ tiếng Việt"}, {"EMPTY", ""}}});
    loc->AddLanguage({"en", "English", {{"OK", "OK"}}});
    loc->AddLanguage({"zh-CN", "简体中文", {{"OK", "确定"}}});
    loc->AddLanguage({"zh-TW", "繁體中文", {{"OK", "確定"}}});
    return loc;
}

// Collects the distinct numbered marks of a text. Order and repeats are dropped, so "{1} / {0} /
// {1}" yields {0} and {1}, and a translation may reorder its arguments and still compare equal.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex re(R"(\{[0-9]+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

TEST(NxLanguageTest, LookupFallsBackToTheKeyOrTheGivenDefault) {
    auto loc = Small();
    Registered reg(*loc);
    EXPECT_EQ(NxLanguage::GetLanguageTranslation("OK"), "Đồng ý");
    EXPECT_EQ(NxLanguage::GetLanguageTranslation("NOT_THERE"), "NOT_THERE");
    // An entry whose text is empty counts as missing, so the key is shown instead of a blank.
    EXPECT_EQ(NxLanguage::GetLanguageTranslation("EMPTY"), "EMPTY");
    EXPECT_EQ(NxLanguage::GetLanguageTranslation("NOT_THERE", "Bàn gỗ"), "Bàn gỗ");
    // The given default is used only when the lookup finds nothing; here the key has a text and
    // "x" is ignored.
    EXPECT_EQ(NxLanguage::GetLanguageTranslation("OK", "x"), "Đồng ý");
    // NxCommon's worded texts use the same lookup.
    ASSERT_EQ(NxSdk::NxCommon::GetTranslator(), loc.get());
    ASSERT_TRUE(NxLanguage::ChangeLanguage("English", "en"));
    // There is no fallback to Vietnamese: the key has a text there, but under English it reads as
    // itself.
    EXPECT_EQ(NxLanguage::GetLanguageTranslation("ONLY_VI"), "ONLY_VI");
    // A refused change returns false and leaves the current language in place, which the next line
    // confirms.
    EXPECT_FALSE(NxLanguage::ChangeLanguage("Klingon", "tlh"));
    EXPECT_EQ(NxLanguage::CurrentLanguageCode(), "en");
}

TEST(NxLanguageTest, CodesAndTheChineseLinkCode) {
    auto loc = Small();
    Registered reg(*loc);
    struct Case {
        const char* code;
        const char* link;
        bool chinese;
        bool vietnamese;
    };
    // Both Chinese variants share the link code "cn", so a link code cannot be turned back into
    // one language code.
    for (const Case& c : {Case{"vi", "vi", false, true}, Case{"en", "en", false, false},
                          Case{"zh-CN", "cn", true, false}, Case{"zh-TW", "cn", true, false}}) {
        ASSERT_TRUE(NxLanguage::ChangeLanguage(loc->DisplayName(c.code), c.code));
        EXPECT_EQ(NxLanguage::GetLanguageCodeForLink(), c.link) << c.code;
        EXPECT_EQ(NxLanguage::IsLanguageChinese(), c.chinese) << c.code;
        EXPECT_EQ(NxLanguage::IsLanguageVietnamese(), c.vietnamese) << c.code;
    }
    // With nothing registered, lookups return the key and the link code is "vi", although zh-TW
    // was the last language chosen in the loop.
    NxLanguage::SetLocalization(nullptr);
    EXPECT_EQ(NxLanguage::GetLanguageTranslation("OK"), "OK");
    EXPECT_EQ(NxLanguage::GetLanguageCodeForLink(), "vi");
}

TEST(NxLanguageTest, ChoiceIsStoredAndRestoredAndTextsFollowIt) {
    vxtest::TempDir dir;
    // Lives outside the inner block, so the stored choice outlasts the first localization and can
    // be read by the later ones.
    vx::Preferences prefs(dir / "prefs.json");
    {
        auto loc = Small();
        loc->UsePreferences(&prefs);
        EXPECT_EQ(loc->CurrentCode(), "vi");
        Registered reg(*loc);

        vx::HeadlessApp app(200, 100);
        auto& label = app.Scene().Add<vx::TextNode>("label");
        auto& localized = label.Add<NxSdk::NxLocalizedText>("OK");
        EXPECT_EQ(label.Text(), "Đồng ý");
        auto& row = app.Scene().Add<vx::TextNode>("row");
        // The second argument pins this text to zh-TW, whatever the current language is.
        row.Add<NxSdk::NxLocalizedText>("OK", "zh-TW");
        EXPECT_EQ(row.Text(), "確定");

        int heard = 0;
        auto c = loc->onLocalize.Connect([&] { ++heard; });
        ASSERT_TRUE(NxLanguage::ChangeLanguage("简体中文", "zh-CN"));
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(label.Text(), "确定");
        EXPECT_EQ(row.Text(), "確定");  // the override holds
        // A new key is applied at once, without a language change. It has no zh-CN text, so the
        // label shows the key.
        localized.SetKey("ONLY_VI");
        EXPECT_EQ(label.Text(), "ONLY_VI");
    }
    auto again = Small();
    again->UsePreferences(&prefs);
    EXPECT_EQ(again->CurrentCode(), "zh-CN");
    // A stored code that no language carries is ignored, and the set starts in "vi" again.
    prefs.SetString(NxLocalization::LANGUAGE_PREF, "xx");
    auto third = Small();
    third->UsePreferences(&prefs);
    EXPECT_EQ(third->CurrentCode(), "vi");
}

TEST(NxLanguageTest, ShippedDataHasEveryQuotedKeyInAllFourLanguages) {
    std::string error;
    auto loc = NxLocalization::LoadFromFolder(LANG_DIR, &error);
    ASSERT_TRUE(loc) << error;
    EXPECT_EQ(loc->Codes(), CODES);
    EXPECT_EQ(loc->CurrentCode(), "vi");

    std::ifstream list(LANG_DIR / "keys.txt");
    ASSERT_TRUE(list) << "keys.txt";
    std::vector<std::string> keys;
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') keys.push_back(line);
    // Without a lower bound, an emptied key list would let the loop below pass without checking
    // anything.
    ASSERT_GT(keys.size(), 140u);
    for (const auto& key : keys) {
        // Vietnamese is the reference that the marks of the other languages are compared with.
        auto vi = loc->Translate(key, "vi");
        ASSERT_TRUE(vi) << "no Vietnamese text for " << key;
        for (const auto& code : CODES) {
            auto text = loc->Translate(key, code);
            ASSERT_TRUE(text) << "no " << code << " text for " << key;
            // Formatted texts take the same arguments in every language.
            EXPECT_EQ(Placeholders(*text), Placeholders(*vi)) << code << " " << key;
        }
    }
    // A few that must read as themselves.
    EXPECT_EQ(loc->Translate("50_PopupContents/SYS_ASSET_MISSING", "en").value(),
              "The requested data could not be found!");
    EXPECT_EQ(loc->DisplayName("zh-TW"), "繁體中文");
    EXPECT_EQ(loc->DisplayName("xx"), "xx");
}

TEST(NxLanguageTest, BrokenLanguageDataIsRefusedOrSkipped) {
    vxtest::TempDir dir;
    std::string error;
    EXPECT_FALSE(NxLocalization::LoadFromFolder(dir.Path(), &error));
    // Four entries, one of them usable: "vi" is sound, "en" points outside the folder, "fr" names
    // a file with broken JSON, and 7 is not an object. The bad ones are skipped without failing
    // the load.
    std::ofstream(dir / "languages.json")
        << R"({"languages":[{"code":"vi","file":"vi.json"},{"code":"en","file":"../en.json"},{"code":"fr","file":"fr.json"},7]})";
    std::ofstream(dir / "vi.json") << R"({"OK":"Đồng ý","N":5})";
    std::ofstream(dir / "fr.json") << "{broken";
    auto loc = NxLocalization::LoadFromFolder(dir.Path(), &error);
    ASSERT_TRUE(loc) << error;
    EXPECT_EQ(loc->Codes(), std::vector<std::string>{"vi"});
    // The value of N is a number, not a string, so that entry is dropped and the key reads as
    // itself; OK in the same file does not spoil the load.
    EXPECT_EQ(loc->GetLanguageTranslation("N"), "N");
    // A root that is not an object with a language list refuses the whole folder, even though
    // vi.json is still there.
    std::ofstream(dir / "languages.json") << "[]";
    EXPECT_FALSE(NxLocalization::LoadFromFolder(dir.Path(), &error));
}

// The two font lookups answer to different names for the same font, "Noto" and the font's own
// name, so a result shows which lookup the path prefix led to.
struct FontCatalogue : NxSdk::NxAssetManager {
    NxSdk::NxFontAsset font{"PingFang-SC-Bold SDF", "fonts/x.ttc", 2,
                            std::make_shared<const std::string>("x")};
    NxSdk::NxTextMaterial red{"Title Red", "cjk", {1, 0, 0, 1}};
    const NxSdk::NxFontAsset* GetFontByName(std::string_view n) const override {
        return n == "Noto" ? &font : nullptr;
    }
    const NxSdk::NxFontAsset* GetTextFontByName(std::string_view n) const override {
        return n == font.name ? &font : nullptr;
    }
    const NxSdk::NxTextMaterial* GetTextFontMaterialByName(std::string_view n) const override {
        return n == red.name ? &red : nullptr;
    }
};

TEST(NxLanguageTest, BundleAssetsNamedByPathAndMaterialsPerLanguage) {
    using M = NxSdk::NxLanguageBundlesManager;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(M::LoadFromBundle("fonts/Noto")));  // no catalogue
    FontCatalogue catalogue;
    // Makes this object the catalogue that LoadFromBundle consults; before this call the same path
    // gave an empty result.
    catalogue.Initialize();
    EXPECT_EQ(std::get<const NxSdk::NxFontAsset*>(M::LoadFromBundle("fonts/Noto")), &catalogue.font);
    EXPECT_EQ(std::get<const NxSdk::NxFontAsset*>(M::LoadFromBundle("textfonts/PingFang-SC-Bold SDF")),
              &catalogue.font);
    EXPECT_EQ(std::get<const NxSdk::NxTextMaterial*>(M::LoadFromBundle("materials/Title Red")),
              &catalogue.red);
    // Covers an unknown folder, a missing or empty name, one path part too many, and a name the
    // catalogue lacks.
    for (const char* bad : {"sprites/Noto", "fonts", "fonts/", "fonts/Noto/x", "materials/Other"})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(M::LoadFromBundle(bad))) << bad;
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(M::LoadFromBundle("materials/Title Red", M::AssetType::Font)));

    auto loc = Small();
    Registered reg(*loc);
    vx::HeadlessApp app(200, 100);
    auto& title = app.Scene().Add<vx::TextNode>("title");
    auto& change = title.Add<NxSdk::NxLanguageTextChangeMaterial>();
    // The two lists are parallel: zh-CN takes "Title Red" and zh-TW takes "Missing". Languages not
    // listed get the main material.
    change.languageCodes = {"zh-CN", "zh-TW"};
    change.materialNames = {"Title Red", "Missing"};
    change.mainMaterial = {"Main", "default", {1, 1, 1, 1}};
    change.OnLocalize();
    EXPECT_EQ(change.Applied().name, "Main");
    NxLanguage::ChangeLanguage("简体中文", "zh-CN");
    EXPECT_EQ(change.Applied().name, "Title Red");
    EXPECT_EQ(title.Font(), "cjk");
    // Material colours run from 0 to 1 and node colours from 0 to 255, so red 1 becomes 255.
    EXPECT_EQ(title.GetColor().r, 255);
    EXPECT_EQ(title.GetColor().g, 0);
    NxLanguage::ChangeLanguage("繁體中文", "zh-TW");
    EXPECT_EQ(change.Applied().name, "Main");  // listed, but its material does not exist
    change.materialNames = {"Title Red"};      // lengths differ: left as it is
    NxLanguage::ChangeLanguage("简体中文", "zh-CN");
    EXPECT_EQ(change.Applied().name, "Main");
}

}  // namespace

TEST(NxLanguageTest, FormatReplacesEachMarkOnce) {
    struct Case {
        const char* format;
        std::initializer_list<std::string_view> args;
        const char* want;
    };
    // Traced: "{1} / {0} / {1}" with a and b gives "b / a / b". In "{2} {0" the first mark has no
    // argument and the second is not closed, so both stay as written.
    const Case cases[] = {
        {"第{0}天", {"3"}, "第3天"},
        {"{1} / {0} / {1}", {"a", "b"}, "b / a / b"},
        // An argument's own marks are not read again; marks without an argument stay.
        {"{0} {1}", {"{1}", "x"}, "{1} x"},
        {"{2} {0", {"a"}, "{2} {0"},
        {"{}{x}{", {"a"}, "{}{x}{"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxSdk::NxLanguage::Format(c.format, c.args), c.want) << c.format;
}
