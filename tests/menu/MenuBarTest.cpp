// The menu bar: the 30-second check task and its gift timers, the energy counter and countdown,
// the badges, the player panel, the tabs and the screens it opens, and that it draws above the
// main screen under it.

#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "backend/DListMail.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxTextValueChange.h"

namespace menutest {
namespace {

using vexaquz::MenuBarController;
using vexaquz::UIPlayerInfo;

constexpr vx::Color kGreen{0, 200, 0, 255};

class MenuBarTest : public MenuTest {
protected:
    // A main screen under the bar (opaque green), shown and reported to the bar.
    NxLayer* ShowMainScreen(const std::string& key = "LProbeMain") {
        if (!registry_.Contains("UI/Layers/" + key)) mainLog_ = &StandIn(key, kGreen, true);
        NxLayer* layer = layers_->ShowLayer(key);
        app_.Step();
        return layer;
    }
    ScreenLog* mainLog_ = nullptr;
};

// --- The check task ---

struct GiftCase {
    double gold, heart;
    int steps;
    bool badge;
    double goldAfter, heartAfter;
};

TEST_F(MenuBarTest, CheckTaskCountsGiftTimersDownAndShowsTheShopBadgeWhenEitherGiftIsDue) {
    const GiftCase cases[] = {
        {45, 45, 1, false, 15, 15},    // 15 s left on both: nothing due yet
        {45, 45, 2, true, -1, -1},     // both due in the same step: reset to -1
        {45, 600, 2, true, -15, 540},  // free gold due while free energy still waits
        {600, 45, 2, true, 540, -15},  // and the other way round
        {600, 600, 1, false, 570, 570}, {-1, 600, 0, true, -1, 600},  // due from the start
    };
    ShowMainScreen();
    for (const GiftCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << "/" << c.heart << " x" << c.steps);
        bar_->HideMenu();
        Settle();
        backend_.Clear();
        bar_->ShowMenu(layers_->GetLayer("LProbeMain"));
        bar_->FreeCheck(c.gold, c.heart);
        Step(30.0 * c.steps + 0.5);
        EXPECT_EQ(bar_->goShopNotify->ActiveSelf(), c.badge);
        EXPECT_DOUBLE_EQ(bar_->timeFreeGold, c.goldAfter);
        EXPECT_DOUBLE_EQ(bar_->timeFreeHeart, c.heartAfter);
        // "mailCheck" at once, then once a step.
        EXPECT_TRUE(AwaitRequests("mailCheck", size_t(c.steps) + 1));
        EXPECT_EQ(Requests("mailCheck"), size_t(c.steps) + 1);
    }
}

TEST_F(MenuBarTest, TimersStopWhileHiddenAndAreRecomputedFromServerTimeWhenShownAgain) {
    SignedIn();
    store_->_freeGold.time_server = kServerNow;
    store_->_freeGold.next_time = "2027-01-01 07:10:00";      // gold in 600 s
    store_->_freeGold.next_time_tim = "2027-01-01 07:01:30";  // energy in 90 s
    ShowMainScreen();
    EXPECT_NEAR(bar_->timeFreeGold, 600, 1);
    EXPECT_NEAR(bar_->timeFreeHeart, 90, 1);
    EXPECT_FALSE(bar_->goShopNotify->ActiveSelf());

    bar_->HideMenu();  // a whole puzzle: no task, no mail checks
    Settle();
    backend_.Clear();
    Step(300);
    EXPECT_FALSE(bar_->IsCheckRunning());
    EXPECT_EQ(Requests("mailCheck"), 0u);

    bar_->ShowMenu(layers_->GetLayer("LProbeMain"));
    EXPECT_NEAR(bar_->timeFreeGold, 300, 1);
    EXPECT_NEAR(bar_->timeFreeHeart, -210, 1);
    EXPECT_TRUE(bar_->goShopNotify->ActiveSelf());
    EXPECT_TRUE(bar_->IsCheckRunning());
}

TEST_F(MenuBarTest, FreeGoldCheckAnswerStoresTheTimersAndSetsTheBadge) {
    SignedIn();
    Reply("freeGoldCheck", R"({"free_gold":"500","time_server":"2027-01-01 07:00:00",)"
                           R"("next_time":"0","next_time_tim":"2027-01-01 08:00:00","free_tim":1})");
    ShowMainScreen();
    vexaquz::GameWebService::SendGetFreeGoldCheckRequest();
    ASSERT_TRUE(AwaitRequests("freeGoldCheck", 1));
    Settle();
    EXPECT_EQ(store_->_freeGold.free_gold, "500");
    EXPECT_LE(bar_->timeFreeGold, 0);
    EXPECT_NEAR(bar_->timeFreeHeart, 3600, 1);
    EXPECT_TRUE(bar_->goShopNotify->ActiveSelf());
}

// --- Energy ---

struct EnergyCase {
    int n, max;
    double countdown;  // 0: none running
    int timeAddHeart;
    double timeFull;
};

TEST_F(MenuBarTest, LoadPuzzleInfoGivesTheTimeUntilTheEnergyIsFull) {
    const EnergyCase cases[] = {
        {3, 5, 0, 1800, 3600},                          // two points to come, none on its way
        {3, 5, 600, 1800, 2400},                        // the next in 600 s, one more after it
        {4, 5, 600, 1800, 600},                         // the last one is on its way
        {0, 5, 0, 1800, 9000},   {5, 5, 600, 1800, 0},  // full: the countdown stops
        {7, 5, 0, 1800, 0},                             // above the maximum (a reward)
        {2, 5, 0, 0, 0},                                // a configuration without regain time
    };
    SignedIn();
    ShowMainScreen();
    for (const EnergyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "/" << c.max << " countdown " << c.countdown);
        store_->_gameConfig.maxHeart = c.max;
        store_->_gameConfig.timeAddHeart = c.timeAddHeart;
        store_->ReplateUserNunberItem(vexaquz::ProductType::PUZZLE, "energie", c.n);
        bar_->LoadPuzzleHearCountDown(c.countdown);
        bar_->LoadPuzzleInfo();
        EXPECT_NEAR(bar_->timeFull, c.timeFull, 0.5);
        EXPECT_EQ(bar_->txtPuzzleHeart->Text(), std::to_string(c.n));
        EXPECT_EQ(bar_->heartCountdown->ActiveSelf(), c.countdown > 0 && c.n < c.max);
    }
}

TEST_F(MenuBarTest, EnergyCountdownEndAsksForTheEnergyAgainEvenWhenItEndedWhileHidden) {
    SignedIn(1);
    ShowMainScreen();
    bar_->LoadPuzzleHearCountDown(90);
    Step(85);
    Settle();
    EXPECT_EQ(Requests("vexaEnergie"), 0u);
    Step(6);
    EXPECT_TRUE(AwaitRequests("vexaEnergie", 1));

    // Ending while a puzzle hides the bar: asked for as soon as the bar shows again, once.
    bar_->LoadPuzzleHearCountDown(60);
    bar_->HideMenu();
    Step(120);
    Settle();
    EXPECT_EQ(Requests("vexaEnergie"), 1u);
    bar_->ShowMenu(layers_->GetLayer("LProbeMain"));
    EXPECT_TRUE(AwaitRequests("vexaEnergie", 2));
    Step(90);
    Settle();
    EXPECT_EQ(Requests("vexaEnergie"), 2u);
}

TEST_F(MenuBarTest, EnergyAnswerSetsTheCountAndRestartsTheCountdownGameWide) {
    SignedIn(1);
    ShowMainScreen();
    Reply("vexaEnergie", R"({"number_add":0,"puzzle_energie":2,"time_config":1800,)"
                         R"("time_server":"2027-01-01 07:00:00","next_time":"2027-01-01 07:10:00"})");
    vexaquz::GameWebService::SendGetVexaEnergie();
    ASSERT_TRUE(AwaitRequests("vexaEnergie", 1));
    Settle();
    EXPECT_EQ(bar_->txtPuzzleHeart->Text(), "2");
    EXPECT_NEAR(bar_->HeartCountDownLeft(), 600, 1);
    EXPECT_NEAR(bar_->timeFull, 600 + 2 * 1800, 1);
    EXPECT_TRUE(bar_->heartCountdown->ActiveSelf());
}

// --- Badges ---

TEST_F(MenuBarTest, InboxAndEventBadgesShowExactlyWhenTheirCountIsAboveZero) {
    SignedIn();
    ShowMainScreen();
    for (int unread : {0, 3, 0, 120}) {
        bar_->MailCheck(unread);
        EXPECT_EQ(bar_->goInboxNotify->ActiveSelf(), unread > 0) << unread;
    }
    EXPECT_EQ(bar_->txtInboxCount->Text(), "99+");

    // From the answer: the messages not read.
    Reply("mailCheck",
          R"({"data":[{"id":"1","readed":"1"},{"id":"2","readed":"0"},{"id":"3"}],"total_page":1})");
    vexaquz::GameWebService::SendGetMailCheckRequest();
    Settle();
    EXPECT_TRUE(bar_->goInboxNotify->ActiveSelf());
    EXPECT_EQ(bar_->txtInboxCount->Text(), "2");

    // Events: the daily gift pending; the first-purchase gift counts only once the last check
    // says the player may claim it (one who has bought nothing has no gift to claim).
    const vexaquz::DateTime now = store_->UpdateServerTime();
    bar_->EventCheck();
    EXPECT_TRUE(bar_->goEventNotify->ActiveSelf());
    EXPECT_EQ(bar_->txtEventCount->Text(), "1");
    for (const auto& [check, count] : std::vector<std::pair<const char*, const char*>>{
             {R"({"item":"500","isReceived":false,"isFirstPurchase":false})", "1"},
             {R"({"item":"500","isReceived":false,"isFirstPurchase":true})", "2"},
             {R"({"item":"500","isReceived":true,"isFirstPurchase":true})", "1"},
             {R"({"item":"500","isReceived":false,"isFirstPurchase":true})", "2"}}) {
        Reply("eventFirstPayCheck", check);
        vexaquz::GameWebService::SendEventFirstPayCheckRequest();
        Settle();
        EXPECT_EQ(bar_->txtEventCount->Text(), count) << check;
    }
    store_->_userCache->SetEventReceivedByType(vexaquz::GameEventType::DAILY_REWARD, now);
    store_->_userCache->SetEventReceivedByType(vexaquz::GameEventType::FIRST_PAY, now);
    bar_->EventCheck();
    EXPECT_FALSE(bar_->goEventNotify->ActiveSelf());
    ASSERT_TRUE(store_->SetLevelReward(R"([{"level":"1","rewards":"500","received":0}])"));
    bar_->EventCheck();
    EXPECT_TRUE(bar_->goEventNotify->ActiveSelf());
    EXPECT_EQ(bar_->txtEventCount->Text(), "1");
}

TEST_F(MenuBarTest, EventBadgeStaysHiddenWithoutABag) {
    ShowMainScreen();
    bar_->EventCheck();
    EXPECT_FALSE(bar_->goEventNotify->ActiveSelf());
}

// --- The player panel ---

TEST_F(MenuBarTest, PlayerPanelCutsLongNamesAndNeverDividesByAZeroSpan) {
    SignedIn(3, 12500, 0);
    ShowMainScreen();
    UIPlayerInfo& panel = *bar_->uiPlayerInfo;
    EXPECT_EQ(panel.txtName->Text(), "Kỳ thủ Huế");
    panel.UpdateName("Nguyễn Văn Thành Công");
    EXPECT_EQ(panel.txtName->Text(), "Nguyễn Văn T");

    struct LevelCase {
        vexaquz::DUserlevel level;
        std::string text;
        float fill;
    };
    const LevelCase levels[] = {
        {{3, 50, 200}, "50/200", 0.25F},
        {{60, 123, 9999999}, "TỐI ĐA", 0},  // the last level
        {{4, 10, 0}, "TỐI ĐA", 0},          // a span of zero
        {{5, 900, 300}, "900/300", 1},      // more than the span never overfills
    };
    for (const LevelCase& c : levels) {
        panel.LoadLevel(c.level);
        EXPECT_EQ(panel.txtExp->Text(), c.text);
        EXPECT_FLOAT_EQ(panel.BarFill(), c.fill);
        EXPECT_EQ(panel.progressBar->ActiveSelf(), c.fill > 0);
        EXPECT_EQ(panel.txtLevel->Text(), std::to_string(c.level.level));
    }
}

TEST_F(MenuBarTest, UserUpdatesReachThePanel) {
    SignedIn(3, 100);
    ShowMainScreen();
    store_->UpdateUserDisplayname("Cao thủ");
    store_->UpdateUserGold(2500);
    Step(2);  // the gold runs to its new total
    EXPECT_EQ(bar_->uiPlayerInfo->txtName->Text(), "Cao thủ");
    EXPECT_EQ(bar_->uiPlayerInfo->txtGold->targetNumber, 2500);
    EXPECT_EQ(bar_->uiPlayerInfo->txtAvatarLetter->Text(), "C");
}

// --- Tabs and the screens the bar opens ---

TEST_F(MenuBarTest, ATabChangeClosesThePreviousMainScreenOnce) {
    ScreenLog& shop = StandIn("LShop", {200, 0, 0, 255}, true);
    NxLayer* main = layers_->ShowLayer("LMainMenu");
    ASSERT_NE(main, nullptr);
    app_.Step();
    ASSERT_EQ(bar_->LastLayer(), main);

    bar_->nxMenuSlide->ButtonSelectedClickListener(MenuBarController::TAB_SHOP);
    app_.Step();
    EXPECT_EQ(shop.shown, 1);
    EXPECT_EQ(bar_->LastLayer(), layers_->GetLayer("LShop"));
    EXPECT_EQ(layers_->GetLayer("LMainMenu"), nullptr);
    EXPECT_EQ(layers_->Layers(NxLayer::Position::Bootom).size(), 1u);
    EXPECT_EQ(shop.pages, std::vector<int>{vexaquz::MenuPageScreen::PAGE_LAST});
    EXPECT_EQ(bar_->SortingOrder().value_or(-1),
              bar_->LastLayer()->SortOrder() + MenuBarController::ORDER_ABOVE);
    EXPECT_EQ(layers_->CheckInvariants(), "");

    // The shop open already: "add" switches its page without a tab change or a second shop.
    bar_->OpenTabShop(2);
    EXPECT_EQ(shop.shown, 1);
    EXPECT_EQ(shop.pages.back(), 2);
    EXPECT_EQ(bar_->nxMenuSlide->currentIndex, MenuBarController::TAB_SHOP);

    // Back to the main menu: the shop closes once.
    bar_->nxMenuSlide->ButtonSelectedClickListener(MenuBarController::TAB_MAIN_MENU);
    app_.Step();
    EXPECT_EQ(shop.hidden, 1);
    EXPECT_EQ(bar_->LastLayer(), layers_->GetLayer("LMainMenu"));
    EXPECT_EQ(layers_->CheckInvariants(), "");
}

TEST_F(MenuBarTest, ATabWhoseScreenNobodyRegisteredLeavesTheMainScreenAsItWas) {
    NxLayer* main = layers_->ShowLayer("LMainMenu");
    bar_->OpenTabMainMenu();
    app_.Step();
    bar_->nxMenuSlide->ButtonSelectedClickListener(MenuBarController::TAB_STATISTIC);  // "LPuzzleStatistic"
    app_.Step();
    EXPECT_EQ(bar_->LastLayer(), main);
    EXPECT_TRUE(main->ActiveSelf());
    EXPECT_EQ(bar_->nxMenuSlide->currentIndex, MenuBarController::TAB_MAIN_MENU);
    EXPECT_TRUE(bar_->ActiveSelf());
    // Profile and events are not registered either: nothing opens, nothing breaks.
    bar_->BtPlayerInfoClickListener();
    bar_->BtEventClickListener();
    EXPECT_EQ(bar_->LastLayer(), main);
    EXPECT_EQ(layers_->CheckInvariants(), "");
}

TEST_F(MenuBarTest, ProfileAlreadyShownIsReusedOnItsPage) {
    ScreenLog& profile = StandIn("LUserInfo", {0, 0, 200, 255}, true);
    layers_->ShowLayer("LMainMenu");
    bar_->BtPlayerInfoClickListener();
    bar_->BtInboxClickListener();
    EXPECT_EQ(profile.shown, 1);
    EXPECT_EQ(profile.pages, (std::vector<int>{vexaquz::MenuPageScreen::PAGE_USER_STATISTIC,
                                               vexaquz::MenuPageScreen::PAGE_USER_INBOX}));
    EXPECT_EQ(layers_->Layers(NxLayer::Position::Bootom).size(), 1u);
}

// --- The picture ---

TEST_F(MenuBarTest, TheBarDrawsAboveTheScreenUnderItWithItsBadgeCounts) {
    SignedIn();
    ShowMainScreen();
    bar_->MailCheck(7);
    bar_->FreeCheck(-1, 600);
    app_.Step(3);
    const vx::Image frame = app_.Capture();
    auto at = [&](const vx::Node& node) {
        const vx::Vec2 p = vx::HeadlessApp::CentreOf(node);
        return frame.At(int(p.x), int(p.y));
    };
    auto isGreen = [](vx::Color c) { return c.g > 150 && c.r < 60 && c.b < 60; };
    // The screen shows where the bar is not; the bar's panels cover it where the bar is.
    EXPECT_TRUE(isGreen(frame.At(375, 667)));
    EXPECT_FALSE(isGreen(frame.At(375, 20)));
    EXPECT_FALSE(isGreen(at(*bar_->nxMenuSlide)));
    EXPECT_FALSE(isGreen(at(*bar_->btEvent)));
    // Badges: lacquer red discs with their counts.
    const vx::Color inbox = at(*bar_->goInboxNotify);
    EXPECT_TRUE(bar_->goInboxNotify->ActiveInHierarchy());
    EXPECT_GT(inbox.r, 150);
    EXPECT_EQ(bar_->txtInboxCount->Text(), "7");
    EXPECT_TRUE(bar_->goShopNotify->ActiveInHierarchy());
    const vx::Vec2 shopBadge = vx::HeadlessApp::CentreOf(*bar_->goShopNotify);
    const vx::Color shop = frame.At(int(shopBadge.x) - 12, int(shopBadge.y));
    EXPECT_GT(shop.r, 150);
    EXPECT_LT(shop.g, 120);
    app_.SavePng(vx::HeadlessApp::OutputPath("menu_bar_over_screen.png"));
}

}  // namespace
}  // namespace menutest
