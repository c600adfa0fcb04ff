// The main menu: its daily panel from the game-wide daily record, the daily and play buttons
// (energy, the free-energy video, the package screen), the other buttons, the rules popup, and
// the screenshots of the menu with its bar and of the rules in Vietnamese and Chinese.

#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxText.h"

namespace menutest {
namespace {

using vexaquz::LMainMenu;
using vexaquz::PuzzleSelection;

constexpr const char* kDaily =
    R"({"data":[{"id":"d1","fen":"x"},{"id":"d2","fen":"x"},{"id":"d3","fen":"x"}],"user_done":17,)"
    R"("current_done":"1","username_top":"Hoàng Long","time_top":"75","idrandom":"r9",)"
    R"("freeHint":1,"freeUndo":1,"freeHeart":2})";

class MainMenuTest : public MenuTest {
protected:
    explicit MainMenuTest(const std::string& language = "vi") : MenuTest(language) {
        puzzle_ = &StandIn("LGamePuzzle", {30, 30, 30, 255}, false);
        packages_ = &StandIn("LPuzzlePackage", {30, 30, 90, 255}, false);
    }
    LMainMenu* Open() {
        auto* menu = layers_->ShowLayer<LMainMenu>(LMainMenu::KEY);
        app_.Step();
        return menu;
    }
    ScreenLog* puzzle_ = nullptr;
    ScreenLog* packages_ = nullptr;
};

struct DailyCase {
    std::string json;
    std::string title, desc1, desc2;
};

TEST_F(MainMenuTest, DailyPanelShowsTodaysProgressAndTheBest) {
    const DailyCase cases[] = {
        {kDaily, "Thế cờ hằng ngày (1/3)", "Đã có 17 kỳ thủ giải thế cờ hôm nay",
         "Kỷ lục: Hoàng Long - 1 phút 15 giây"},
        // Nobody solved it yet; an unreadable count is 0.
        {R"({"data":[{"id":"d1"}],"user_done":0,"current_done":"x","username_top":"","time_top":""})",
         "Thế cờ hằng ngày (0/1)", "Đã có 0 kỳ thủ giải thế cờ hôm nay", "Kỷ lục: ... - ..."},
    };
    SignedIn();
    LMainMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    for (const DailyCase& c : cases) {
        puzzles_->ApplyDaily(c.json);
        EXPECT_EQ(menu->txtDailyTitle->Text(), c.title);
        EXPECT_EQ(menu->txtDailyDesc1->Text(), c.desc1);
        EXPECT_EQ(menu->txtDailyDesc2->Text(), c.desc2);
    }
    // A broken answer keeps what the panel showed.
    puzzles_->ApplyDaily(R"({"data":7})");
    EXPECT_EQ(menu->txtDailyTitle->Text(), cases[1].title);
}

TEST_F(MainMenuTest, DailyArrivingWhileTheMenuIsClosedIsShownWhenItOpens) {
    SignedIn();
    Reply("vexaDaily", kDaily);
    vexaquz::GameWebService::SendGetVexaDaily();
    ASSERT_TRUE(AwaitRequests("vexaDaily", 1));
    Settle();
    LMainMenu* menu = Open();
    EXPECT_EQ(menu->txtDailyTitle->Text(), "Thế cờ hằng ngày (1/3)");
}

TEST_F(MainMenuTest, DailyButtonOpensTheNextDailyPuzzleOrSaysTodayIsDone) {
    SignedIn(0);
    LMainMenu* menu = Open();
    // No record yet: asked for again, not called done.
    app_.TapNode(*menu->btDaily);
    EXPECT_TRUE(AwaitRequests("vexaDaily", 1));
    EXPECT_EQ(OpenPopup(), nullptr);
    Settle();
    EXPECT_FALSE(layers_->IsLayerLoadingActive());

    puzzles_->ApplyDaily(kDaily);
    app_.TapNode(*menu->btDaily);
    EXPECT_EQ(puzzle_->shown, 1);  // free: energy 0 does not matter
    EXPECT_EQ(PuzzleSelection::_puzzleId, "d2");
    EXPECT_TRUE(PuzzleSelection::_isDaily);
    layers_->HideLayer("LGamePuzzle");
    app_.Step();

    puzzles_->daily._puzzleDaily->current_done = "3";
    app_.TapNode(*menu->btDaily);
    EXPECT_EQ(puzzle_->shown, 1);
    ASSERT_NE(OpenPopup(), nullptr);
    EXPECT_EQ(OpenPopup()->content, "2_Puzzle/PZ_DAILY_DONE");
}

TEST_F(MainMenuTest, PlayButtonSpendsEnergyOrOffersTheVideoOrThePackages) {
    SignedIn(2);
    puzzles_->ApplyDaily(kDaily);
    LMainMenu* menu = Open();
    app_.TapNode(*menu->btPlay);
    EXPECT_EQ(puzzle_->shown, 1);
    EXPECT_EQ(PuzzleSelection::_puzzleId, "r9");
    EXPECT_FALSE(PuzzleSelection::_isDaily);
    layers_->HideLayer("LGamePuzzle");
    app_.Step();

    // No energy and no video: the packages.
    store_->ReplateUserNunberItem(vexaquz::ProductType::PUZZLE, "energie", 0);
    menu->RefreshFreeHeart();
    EXPECT_FALSE(menu->goFreeHeart->ActiveSelf());
    app_.TapNode(*menu->btPlay);
    EXPECT_EQ(packages_->shown, 1);
    EXPECT_EQ(puzzle_->shown, 1);
}

TEST_F(MainMenuTest, FreeEnergyVideoGrantsAPointOnlyForTheMenusOwnRewardedVideo) {
    FakeAds ads;
    ads.ready = true;
    SignedIn(0);
    puzzles_->ApplyDaily(kDaily);
    LMainMenu* menu = Open();
    EXPECT_TRUE(menu->goFreeHeart->ActiveSelf());

    // A video of someone else ending rewarded asks for nothing.
    ads.onRewardedResult.Emit(LMainMenu::VIDEO_FREE_HEART, true);
    Settle();
    EXPECT_EQ(Requests("vexaFreeItem"), 0u);

    app_.TapNode(*menu->btPlay);
    ASSERT_EQ(ads.started, std::vector<std::string>{LMainMenu::VIDEO_FREE_HEART});
    EXPECT_EQ(packages_->shown, 0);
    ads.Finish(false);  // closed early: nothing
    Settle();
    EXPECT_EQ(Requests("vexaFreeItem"), 0u);

    app_.TapNode(*menu->btPlay);
    ads.Finish(true);
    ASSERT_TRUE(AwaitRequests("vexaFreeItem", 1));
    EXPECT_EQ(backend_.Requests().back().params["shopid"], "s-energie");
    Settle();
    EXPECT_EQ(puzzles_->daily._puzzleDaily->freeHeart, 1);
    EXPECT_EQ(puzzle_->shown, 1);
    EXPECT_EQ(PuzzleSelection::_puzzleId, "r9");
    EXPECT_FALSE(PuzzleSelection::_isDaily);

    // The answer again (another screen's request) changes nothing more.
    client_->RaiseWebServiceResponse("vexaFreeItem", NxSdk::WebService::NxWebServiceStatus::OK, "", "");
    EXPECT_EQ(puzzles_->daily._puzzleDaily->freeHeart, 1);
    EXPECT_EQ(puzzle_->shown, 1);
}

TEST_F(MainMenuTest, OtherButtonsAndShowingAgain) {
    SignedIn();
    LMainMenu* menu = Open();
    for (NxSdk::NxButton* soon : {menu->btCreate, menu->btSaved}) {
        app_.TapNode(*soon);
        ASSERT_NE(OpenPopup(), nullptr);
        EXPECT_EQ(OpenPopup()->content, "FUNCTION_COMMINGSOON");
        layers_->HideLayer(OpenPopup());
        app_.StepSeconds(1);
    }
    app_.TapNode(*menu->btDailyInfo);
    auto* rule = layers_->GetLayer<vexaquz::LRule>();
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->txtTitle->Text(), "Luật chơi");
    EXPECT_EQ(rule->txtInfo->Text(), ui_.Translate("2_Puzzle/PZ_INFO_1"));
    vexaquz::LRule::CloseRule();
    app_.StepSeconds(1);
    EXPECT_EQ(layers_->GetLayer<vexaquz::LRule>(), nullptr);

    // The solved puzzles are another module's screen: not registered, nothing breaks.
    app_.TapNode(*menu->btSolved);
    EXPECT_EQ(layers_->CheckInvariants(), "");

    // A screen over it closes: the bar comes back and the energy is asked for.
    Settle();
    backend_.Clear();
    layers_->ShowLayer("LGamePuzzle");
    bar_->HideMenu();
    layers_->HideLayer("LGamePuzzle");
    EXPECT_TRUE(bar_->ActiveSelf());
    EXPECT_TRUE(AwaitRequests("vexaEnergie", 1));
}

// --- Screenshots ---

class MainMenuShots : public MainMenuTest, public ::testing::WithParamInterface<const char*> {
protected:
    MainMenuShots() : MainMenuTest(GetParam()) {}
};

TEST_P(MainMenuShots, MenuWithItsBarAndTheRules) {
    const std::string lang = GetParam();
    SignedIn(3, 1285000, 1350);
    store_->_gameConfig.isEvent = true;
    puzzles_->ApplyDaily(kDaily);
    LMainMenu* menu = Open();
    bar_->OpenTabMainMenu();
    bar_->MailCheck(3);
    bar_->FreeCheck(-1, 300);
    bar_->LoadPuzzleHearCountDown(754);
    bar_->LoadPuzzleInfo();
    app_.StepSeconds(3);
    // Texts fit their boxes: nothing of the daily panel runs past its width.
    for (const NxSdk::NxText* t : {menu->txtDailyTitle, menu->txtDailyDesc1, menu->txtDailyDesc2})
        EXPECT_LE(t->PreferredSize().x, t->Size().x + 1) << t->Text();
    EXPECT_TRUE(app_.SavePng(vx::HeadlessApp::OutputPath("menu_main_" + lang + ".png")));

    app_.TapNode(*menu->btRule);
    app_.StepSeconds(1);
    auto* rule = layers_->GetLayer<vexaquz::LRule>();
    ASSERT_NE(rule, nullptr);
    EXPECT_LE(rule->txtInfo->PreferredSize().y, rule->txtInfo->Size().y + 1);
    EXPECT_TRUE(app_.SavePng(vx::HeadlessApp::OutputPath("menu_rules_" + lang + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, MainMenuShots, ::testing::Values("vi", "zh-CN"),
                         [](const auto& info) { return std::string(info.param) == "vi" ? "vi" : "zhCN"; });

}  // namespace
}  // namespace menutest
