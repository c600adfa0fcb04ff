// The share popup and the rate prompt on a headless runtime: translated defaults, the short
// link and its fallbacks, what the share sheet is handed and what each outcome shows, the copy
// button, the rate prompt's buttons, and screenshots in Vietnamese and Chinese.
#include "social/LShare.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "backend/DatabaseManager.h"
#include "common/NxAnalytics.h"
#include "common/NxCloudManager.h"
#include "common/NxCommon.h"
#include "platform/HeadlessApp.h"
#include "platform/services/ClipboardShare.h"
#include "runtime/DataFolder.h"
#include "runtime/InputRouter.h"
#include "runtime/Preferences.h"
#include "runtime/TextNode.h"
#include "runtime/services/testing/FakeServices.h"
#include "social/LRateApp.h"
#include "social/NxRateAppController.h"
#include "social/SocialLayers.h"
#include "support/TempDir.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxInputField.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxNotifyController.h"

namespace vexaquz {
namespace {

using namespace NxSdk;

// The link service: answers when the test says, with what the test says.
struct LinkService : vx::testing::FakeAnalytics {
    // Callbacks not yet answered; one Answer call resolves them all with the same result.
    std::vector<std::function<void(std::optional<std::string>)>> waiting;
    std::vector<std::string> asked;
    // Never calls `done` itself, so the popup stays in its waiting state until the test calls
    // Answer, or for good if it does not.
    void CreateShortLink(const std::string& url,
                         std::function<void(std::optional<std::string>)> done) override {
        asked.push_back(url);
        waiting.push_back(std::move(done));
    }
    void Answer(std::optional<std::string> link) {
        // The list is moved out before any callback runs, so a callback that asks for another link
        // adds to the emptied `waiting` and cannot invalidate the loop below. The clear makes the
        // moved-from vector certainly empty.
        auto all = std::move(waiting);
        waiting.clear();
        for (auto& done : all)
            done(link);
    }
};

// Gathers the text of a subtree depth first, one line per text node. An inactive node ends its
// branch at once, so hidden texts are not reported as shown.
std::string AllText(const vx::Node& node) {
    std::string text;
    if (!node.ActiveInHierarchy()) return text;
    if (auto* t = dynamic_cast<const vx::TextNode*>(&node)) text += t->Text() + "\n";
    for (const auto& child : node.Children())
        text += AllText(*child);
    return text;
}

// Member order matters: the folder needs the temporary directory, the preferences need the folder,
// and the store needs both. Destruction runs the other way round, so each outlives what was built
// on it.
struct ShareRig {
    vx::HeadlessApp app{750, 1334};
    vxtest::TempDir temp;
    vx::DataFolder folder{temp.Path() / "data"};
    vx::Preferences prefs{folder};
    std::unique_ptr<NxLocalization> loc =
        NxLocalization::LoadFromFolder(std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang");
    NxUiContext ui{app.Loop()};
    NxNotifyController* toasts = nullptr;
    NxLayerController* layers = nullptr;
    DatabaseManager store{DatabaseManager::Services(prefs, folder),
                          DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR)};
    // Serves both as the short link service behind `cloud` and as the analytics sink whose events
    // Logged searches.
    LinkService links;
    NxCloudManager cloud{links, app.Loop()};
    vx::testing::FakeShare share;
    vx::testing::FakeBrowser browser;
    vx::testing::FakeStoreReview review;

    ShareRig() {
        // From here on, static setters receive pointers to members of this rig, so only one rig
        // can be in use at a time.
        NxLanguage::SetLocalization(loc.get());
        NxCommon::SetTranslator(loc.get());
        NxCommon::SetServices({&browser, nullptr, nullptr});
        NxAnalytics::Attach({&cloud.analytics, &links, nullptr, "test", "1.0.0"});
        NxAnalytics::Init();  // a fresh installation: every first-time event is new
        RegisterSocialLayers(NxLayerRegistry::BuiltIn());
        LShare::SetShareService(&share);
        // These three addresses are told apart by the tests: linkWebsite is the base of the long
        // action link, dynamicLink shows until the short link comes, and linkStoreAndroid is what
        // the rate prompt's OK button opens.
        store._gameConfig.linkWebsite = "https://vexaquz.test/";
        store._gameConfig.dynamicLink = "https://vexaquz.test/app";
        store._gameConfig.linkStoreAndroid = "https://store.test/vexaquz";
        // Toasts hang on the stage root, apart from the popups in the scene, so a toast can still
        // be read after its popup has closed.
        toasts = &app.GetStage().Root().Add<NxNotifyController>(ui);
        layers = &app.Scene().Add<NxLayerController>(ui);
        layers->notify = toasts;
        layers->Start();
        app.Step();
    }
    // The body runs before any member is destroyed, so the static pointers are dropped while their
    // targets still exist. Tests that build a rig per row depend on this to start each row afresh.
    ~ShareRig() {
        LShare::SetShareService(nullptr);
        NxAnalytics::Detach();
        NxCommon::SetServices({});
        NxCommon::SetTranslator(nullptr);
        NxLanguage::SetLocalization(nullptr);
    }

    // The data argument holds `&` and `+` on purpose: both have a meaning in a query string and
    // must arrive escaped. The 0.6 s stepped here also count towards the wait for the short link.
    LShare* Open(const std::string& content = "2_Puzzle/PZ_SHARE1") {
        LShare* s = LShare::OpenShare("SHARE", "2_Puzzle/PZ_DAILY", content, "p0007&x+1", 10);
        app.StepSeconds(0.6);  // the popup's opening
        return s;
    }
    bool IsOpen(const char* key) const { return layers->GetLayer(key) != nullptr; }
    std::string Toasts() const { return AllText(toasts->Content()); }
    std::string T(const char* key) const { return NxLanguage::GetLanguageTranslation(key); }
    // Matches by name alone, over everything recorded since the rig was built; the parameters are
    // ignored.
    bool Logged(const std::string& event) const {
        for (const auto& [name, params] : links.events)
            if (name == event) return true;
        return false;
    }
};

TEST(LShare, OpensWithTranslatedDefaultsAndTakesTheShortLink) {
    ShareRig rig;
    LShare* s = rig.Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->inputTitle->Text(), rig.T("2_Puzzle/PZ_DAILY"));
    EXPECT_EQ(s->inputContent->Text(), rig.T("2_Puzzle/PZ_SHARE1"));
    EXPECT_EQ(s->txtLink->Text(), "https://vexaquz.test/app");  // until the short link comes
    ASSERT_EQ(rig.links.asked.size(), 1u);
    // The number and the data are joined by a space and then encoded: the space becomes `+`, `&`
    // becomes `%26` and the data's own `+` becomes `%2B`.
    EXPECT_EQ(rig.links.asked[0], "https://vexaquz.test/?data=10+p0007%26x%2B1");
    EXPECT_TRUE(s->WaitingForLink());

    rig.links.Answer("https://s.test/abc");
    rig.app.Step(2);
    EXPECT_FALSE(s->WaitingForLink());
    EXPECT_EQ(s->strLinkDefault, "https://s.test/abc");
    EXPECT_EQ(s->txtLink->Text(), "https://s.test/abc");
}

TEST(LShare, WithoutAShortLinkTheLongActionLinkIsShared) {
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the service fails" : "the service never answers");
        ShareRig rig;
        LShare* s = rig.Open();
        if (fails) {
            rig.links.Answer(std::nullopt);
            rig.app.Step(2);
        } else {
            rig.app.StepSeconds(4);  // with the opening's 0.6 s: just under the wait
            EXPECT_TRUE(s->WaitingForLink());
            // In total 0.6 + 4 + 1.5 = 6.1 s have passed, so the popup must give up waiting
            // somewhere between 4.6 s and 6.1 s.
            rig.app.StepSeconds(1.5);
        }
        EXPECT_FALSE(s->WaitingForLink());
        // The fallback is the long link that carries the data, not the plain dynamicLink shown
        // during the wait.
        EXPECT_EQ(s->strLinkDefault, "https://vexaquz.test/?data=10+p0007%26x%2B1");
        EXPECT_EQ(s->txtLink->Text(), s->strLinkDefault);
    }
}

TEST(LShare, SharesTheDefaultsWhenEmptiedAndFiltersBadWords) {
    ShareRig rig;
    LShare* s = rig.Open();
    rig.links.Answer("https://s.test/abc");
    rig.app.Step(2);
    s->inputTitle->SetText("");
    s->inputContent->SetText("what a shit puzzle");
    // The fake share is not polled in this test, so no outcome closes the popup and the button can
    // be tapped a second time below.
    rig.app.TapNode(*s->btShare);
    ASSERT_EQ(rig.share.shared.size(), 1u);
    const vx::ShareRequest& sent = rig.share.shared[0];
    EXPECT_EQ(sent.title, rig.T("2_Puzzle/PZ_DAILY"));
    EXPECT_EQ(sent.subject, sent.title);
    // The filter masks letter for letter, four asterisks for four letters, and leaves the other
    // words alone.
    EXPECT_EQ(sent.text, "what a **** puzzle");
    EXPECT_EQ(sent.link, "https://s.test/abc");

    s->inputContent->SetText("");
    rig.app.TapNode(*s->btShare);
    EXPECT_EQ(rig.share.shared.back().text, rig.T("2_Puzzle/PZ_SHARE1"));
}

// Shared and copied both close the popup, but only a real share is logged. After a cancel or a
// failure it stays open, so the player can try again.
TEST(LShare, EachShareOutcomeShowsWhatHappened) {
    struct Row {
        vx::ShareResult result;
        bool closes;
        const char* notice;  // key of the toast, or null
        bool logged;
    } rows[] = {
        {vx::ShareResult::SHARED, true, "50_PopupContents/SL_SUCCESS", true},
        {vx::ShareResult::COPIED, true, "50_PopupContents/SL_COPIED", false},
        {vx::ShareResult::CANCELLED, false, nullptr, false},
        {vx::ShareResult::FAILED, false, "50_PopupContents/SL_FAIL", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.result));
        ShareRig rig;
        LShare* s = rig.Open();
        rig.links.Answer("https://s.test/abc");
        rig.app.Step(2);
        rig.share.answer = row.result;
        rig.app.TapNode(*s->btShare);
        // The outcome arrives only with this poll; the 0.6 s after it let a closing popup go away
        // before IsOpen looks for it.
        rig.share.Poll();
        rig.app.StepSeconds(0.6);
        EXPECT_EQ(rig.IsOpen(LShare::KEY), !row.closes);
        if (row.notice) {
            EXPECT_NE(rig.Toasts().find(rig.T(row.notice)), std::string::npos) << rig.Toasts();
        }
        EXPECT_EQ(rig.Logged("share_olvaren"), row.logged);
    }
}

TEST(LShare, CopyLinkCopiesTheLinkAndSaysSo) {
    ShareRig rig;
    LShare* s = rig.Open();
    rig.links.Answer("https://s.test/abc");
    rig.app.Step(2);
    rig.app.TapNode(*s->btCopyLink);
    rig.app.StepSeconds(0.6);
    EXPECT_EQ(rig.app.Loop().Input().GetClipboard().GetText(), "https://s.test/abc");
    EXPECT_NE(rig.Toasts().find(rig.T("50_PopupContents/SL_LINK_COPIED")), std::string::npos);
    EXPECT_FALSE(rig.IsOpen(LShare::KEY));
}

// The tap leaves a share pending, and the popup closes before the answer comes. The late callback
// must then neither show a toast nor log a share, and `s` is not used after the close.
TEST(LShare, AShareAnsweredAfterTheCloseChangesNothing) {
    ShareRig rig;
    LShare* s = rig.Open();
    rig.links.Answer(std::nullopt);
    rig.app.Step(2);
    rig.app.TapNode(*s->btShare);
    rig.app.TapNode(*s->btClose);
    rig.app.StepSeconds(0.6);
    rig.share.Poll();  // SHARED, but for a popup no longer open
    EXPECT_EQ(rig.Toasts().find(rig.T("50_PopupContents/SL_SUCCESS")), std::string::npos);
    EXPECT_FALSE(rig.Logged("share_olvaren"));
}

// The desktop's share: the clipboard gets the text and the link, and the outcome says copied.
TEST(ClipboardShare, CopiesTextAndLinkAndReportsCopied) {
    vx::HeadlessApp app(64, 64);
    vx::ClipboardShare share;
    std::optional<vx::ShareResult> result;
    share.Share({"T", "T", "Solve it!", "https://s.test/abc"}, [&](vx::ShareResult r) { result = r; });
    EXPECT_FALSE(result);  // answers on the next poll, as a share sheet does
    share.Poll();
    ASSERT_TRUE(result);
    // Either outcome is accepted, since the system clipboard may refuse, but a reported copy must
    // really be there. Title and subject are left out of the copied text.
    if (*result == vx::ShareResult::COPIED) {
        char* text = SDL_GetClipboardText();
        EXPECT_STREQ(text, "Solve it!\nhttps://s.test/abc");
        // SDL hands the caller its own copy of the clipboard text, which must be released with
        // SDL_free.
        SDL_free(text);
    } else {
        EXPECT_EQ(*result, vx::ShareResult::FAILED);  // a clipboard that refuses is said so
    }
    EXPECT_EQ(vx::ClipboardShare::ClipboardText({"", "", "", "https://l"}), "https://l");
}

// OK and No thanks both set the ignore flag, so neither leads to another request; only OK also
// opens the store page. Later leaves the flag at 0 and moves the stored date instead.
TEST(LRateApp, ButtonsStoreTheirChoice) {
    struct Row {
        const char* button;
        int ignore;
        bool opensStore;
        const char* firstEvent;
    } rows[] = {
        {"btOk", 1, true, "first_rate_ok_click"},
        {"btLater", 0, false, nullptr},
        {"btNoThanks", 1, false, "first_rate_no_click"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        ShareRig rig;
        // Not called by name below, but it must live through the tap: the date stored for Later
        // comes from this fixed clock. Declared after the rig, it is destroyed before the
        // preferences and loop it uses.
        NxRateAppController rate(
            {rig.prefs, rig.app.Loop(), &rig.review, [] { return std::int64_t{1'800'000'000}; }, {}});
        auto* layer = rig.layers->ShowLayer<LRateApp>(LRateApp::KEY);
        ASSERT_NE(layer, nullptr);
        rig.app.StepSeconds(0.6);
        EXPECT_TRUE(rig.Logged("first_open_ratepopup"));
        vx::Node* button = layer->Find("gContentAll/card/" + std::string(row.button));
        ASSERT_NE(button, nullptr);
        rig.app.TapNode(*button);
        rig.app.StepSeconds(0.6);
        EXPECT_FALSE(rig.IsOpen(LRateApp::KEY));
        EXPECT_EQ(rig.prefs.GetInt(NxRateAppController::PREF_IGNORE, 0), row.ignore);
        EXPECT_EQ(rig.browser.opened, row.opensStore ? std::vector<std::string>{"https://store.test/vexaquz"}
                                                     : std::vector<std::string>{});
        if (row.firstEvent) {
            EXPECT_TRUE(rig.Logged(row.firstEvent));
        } else {  // later: asked again in a week
            // Asking is allowed ten days after the stored date, so a date set three days back
            // leaves 10 - 3 = 7 days to wait.
            EXPECT_EQ(rig.prefs.GetString(NxRateAppController::PREF_LASTDATE),
                      NxRateAppController::FormatDate(1'800'000'000 - 3 * NxRateAppController::DAY));
        }
    }
}

// Passing needs only that the pictures can be written; nothing compares their pixels, so the
// layout has to be judged by eye.
TEST(SocialScreens, Screenshots) {
    for (const char* lang : {"vi", "zh-CN"}) {
        ShareRig rig;
        // The language must change before the popup opens, because its title and content are
        // filled with translated defaults on opening.
        ASSERT_TRUE(rig.loc->SetLanguage(rig.loc->DisplayName(lang), lang));
        rig.app.Step();
        LShare* s = rig.Open("2_Puzzle/PZ_SHARE3");
        rig.links.Answer("https://vexaquz.test/s/Xq7f2");
        rig.app.StepSeconds(0.5);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(rig.app.SavePng(vx::HeadlessApp::OutputPath(std::string("share_") + lang + ".png")));
        s->Close();
        // Lets the share popup finish closing, so that it does not appear in the rate prompt's
        // picture.
        rig.app.StepSeconds(0.6);
        rig.layers->ShowLayer(LRateApp::KEY);
        rig.app.StepSeconds(0.8);
        EXPECT_TRUE(rig.app.SavePng(vx::HeadlessApp::OutputPath(std::string("rate_") + lang + ".png")));
    }
}

}  // namespace
}  // namespace vexaquz
