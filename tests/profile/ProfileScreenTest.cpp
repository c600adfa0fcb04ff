// The profile on the headless stage against vexaquz-server in this process, signed in as a new
// guest: the tabs its pages open, the statistics kept between visits and fetched afresh after a
// solve (made on the real puzzle screen while the profile is hidden or on another tab), the
// settings' ticks, notation and links, the account editor and the gift-code popup; with
// screenshots in Vietnamese and Chinese.
#include "accounts/UIAccountField.h"
#include "app/ServerClock.h"
#include "profile/LAccountEdit.h"
#include "profile/LGiftcode.h"
#include "profile/LUserInfo.h"
#include "profile/ProfileLayers.h"
#include "profile/TabLUserInfoBag.h"
#include "profile/TabLUserInfoInbox.h"
#include "profile/TabLUserInfoSetting.h"
#include "profile/TabLUserInfoStatistic.h"
#include "puzzle/NotationPreference.h"
#include "puzzle/screens/PuzzleScreenFixture.h"
#include "puzzle/screens/TabPuzzleList.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxInputField.h"

namespace vexaquz::screens {
namespace {

vx::Node* FindShown(vx::Node& root, std::string_view name) {
    if (!root.ActiveInHierarchy()) return nullptr;
    if (root.Name() == name) return &root;
    for (const auto& child : root.Children())
        if (vx::Node* found = FindShown(*child, name)) return found;
    return nullptr;
}

class ProfileScreen : public PuzzleScreenTest {
protected:
    void SetUp() override {
        PuzzleScreenTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterProfileLayers(NxSdk::NxLayerRegistry::BuiltIn());
        NxSdk::NxCommonServices services = NxSdk::NxCommon::GetServices();
        services.browser = &browser;
        NxSdk::NxCommon::SetServices(services);
    }
    void TearDown() override {
        NxSdk::NxCommonServices services = NxSdk::NxCommon::GetServices();
        services.browser = nullptr;
        NxSdk::NxCommon::SetServices(services);
        PuzzleScreenTest::TearDown();
    }

    LUserInfo& Show(int page) {
        profile = rig->layers->ShowLayer<LUserInfo>(LUserInfo::KEY);
        EXPECT_NE(profile, nullptr);
        profile->OpenMenuPage(page);
        Settle();
        return *profile;
    }
    void Hide() {
        rig->layers->HideLayer(LUserInfo::KEY);
        Seconds(0.3);
    }
    // Answers in flight land, and a little time passes.
    void Settle() {
        Pump([&] { return rig->http.InFlight() == 0; });
        Seconds(0.5);
    }
    int Heard(const std::string& code, size_t from) const {
        int n = 0;
        for (size_t i = from; i < heard.size(); ++i)
            n += heard[i].code == code;
        return n;
    }
    std::vector<std::string> SolvedIds() const {
        std::vector<std::string> ids;
        for (const DPuzzleDoneItem& d : profile->tabStatistic->list->list->Records())
            if (!d.IsNone()) ids.push_back(d.id_data);
        return ids;
    }
    // A regular (not daily) puzzle solved on the puzzle screen, then closed.
    void SolveOnThePuzzleScreen(const std::string& id) {
        LGamePuzzle& s = Open(id, false);
        Start();
        ASSERT_TRUE(Solve());
        ASSERT_TRUE(Pump([&] { return s.Pending(APICode::USER_GIAITHE) == 0; }));
        CloseLayer(LGamePuzzle::KEY);
    }
    std::string MateId(size_t i) const {
        const auto& list = Daily()._puzzleDaily->data;
        return list.at(std::min(i, list.size() - 1)).id;
    }
    void TapShown(std::string_view name) {
        vx::Node* node = FindShown(rig->app.Scene(), name);
        ASSERT_NE(node, nullptr) << name;
        rig->app.TapNode(*node);
        Seconds(0.3);
    }

    vx::testing::FakeBrowser browser;
    LUserInfo* profile = nullptr;
};

TEST_F(ProfileScreen, PagesOpenTheirTabAndTheBagSwitchesCategory) {
    struct Case {
        int page;
        int tab;
    };
    const Case cases[] = {
        {MenuPageScreen::PAGE_USER_INBOX, LUserInfo::TAB_INBOX},
        {MenuPageScreen::PAGE_USER_BAG + 3, LUserInfo::TAB_BAG},
        {MenuPageScreen::PAGE_USER_STATISTIC, LUserInfo::TAB_STATISTIC},
        {MenuPageScreen::PAGE_USER_BAG + 1, LUserInfo::TAB_BAG},
        {MenuPageScreen::PAGE_LAST, LUserInfo::TAB_BAG},                // where it was last
        {MenuPageScreen::PAGE_USER_BAG + 4, LUserInfo::TAB_STATISTIC},  // no fifth category
        {99, LUserInfo::TAB_STATISTIC},
    };
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_STATISTIC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        p.OpenMenuPage(c.page);
        Settle();
        EXPECT_EQ(p.OpenTab(), c.tab);
        EXPECT_EQ(p.tabSlide->currentIndex, c.tab);
        // One tab at a time.
        const vx::Node* tabs[] = {p.tabStatistic, p.tabBag, p.tabInbox, p.tabSetting};
        for (int t = 0; t < LUserInfo::TAB_COUNT; ++t)
            EXPECT_EQ(tabs[t]->ActiveSelf(), t == c.tab) << t;
    }

    // The bag opened again on its category asks nothing; on another one it switches.
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_BAG + 2);
    Settle();
    size_t from = heard.size();
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_BAG + 2);
    Settle();
    EXPECT_EQ(Heard(APICode::USER_BAG, from), 0);
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_BAG + 0);
    Settle();
    EXPECT_EQ(Heard(APICode::USER_BAG, from), 1);

    // The strip opens the tab tapped, with the tab sound.
    const int sounds = rig->sounds.Count("tabclick_1");
    TapShown("btTab3");
    Settle();
    EXPECT_EQ(p.OpenTab(), LUserInfo::TAB_SETTING);
    EXPECT_GT(rig->sounds.Count("tabclick_1"), sounds);

    // Hidden, it closes the open tab.
    Hide();
    EXPECT_EQ(p.OpenTab(), -1);
    EXPECT_FALSE(p.tabSetting->ActiveSelf());
}

TEST_F(ProfileScreen, StatisticsAreKeptUntilAPuzzleIsSolved) {
    size_t from = heard.size();
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_STATISTIC);
    EXPECT_EQ(Heard(APICode::VEXA_DONE, from), 1);
    EXPECT_TRUE(SolvedIds().empty());
    EXPECT_TRUE(p.tabStatistic->txtEmpty->ActiveSelf()) << "a new player has solved nothing";

    // A solve while the profile is hidden: the next showing asks again and lists it.
    Hide();
    const std::string first = MateId(1);
    SolveOnThePuzzleScreen(first);
    if (HasFatalFailure()) return;
    from = heard.size();
    Show(MenuPageScreen::PAGE_USER_STATISTIC);
    EXPECT_EQ(Heard(APICode::VEXA_DONE, from), 1);
    EXPECT_EQ(SolvedIds(), std::vector<std::string>{first});
    EXPECT_FALSE(p.tabStatistic->txtEmpty->ActiveSelf());

    // Shown again with no solve in between: the list as it was, nothing asked.
    Hide();
    from = heard.size();
    Show(MenuPageScreen::PAGE_USER_STATISTIC);
    EXPECT_EQ(Heard(APICode::VEXA_DONE, from), 0);
    EXPECT_EQ(SolvedIds(), std::vector<std::string>{first});

    // A solve while the profile is hidden with its pages kept (it hears nothing): asked again.
    Hide();
    SolveOnThePuzzleScreen(MateId(2));
    if (HasFatalFailure()) return;
    from = heard.size();
    Show(MenuPageScreen::PAGE_USER_STATISTIC);
    EXPECT_EQ(Heard(APICode::VEXA_DONE, from), 1);
    EXPECT_EQ(SolvedIds().size(), 2U);

    // A solve while the profile shows another tab: back on the statistics it asks again.
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_INBOX);
    Settle();
    SolveOnThePuzzleScreen(MateId(3));
    if (HasFatalFailure()) return;
    from = heard.size();
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_STATISTIC);
    Settle();
    EXPECT_EQ(Heard(APICode::VEXA_DONE, from), 1);
    EXPECT_EQ(SolvedIds().size(), 3U);

    // Switching tabs without a solve keeps the pages.
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_INBOX);
    Settle();
    from = heard.size();
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_STATISTIC);
    Settle();
    EXPECT_EQ(Heard(APICode::VEXA_DONE, from), 0);
    EXPECT_EQ(SolvedIds().size(), 3U);
}

TEST_F(ProfileScreen, SettingsSwitchSoundMusicAndNotationAndOpenTheLinks) {
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_STATISTIC);
    TapShown("btTab3");
    TabLUserInfoSetting& s = *p.tabSetting;
    EXPECT_EQ(s.txtAccount->Text(), "Khách - ID: " + user.userid);
    ASSERT_TRUE(store->_setting.soundOn && store->_setting.musicOn);

    // Each tick flips its own setting, stored at once, and redraws.
    for (const char* name : {"btSound", "btMusic"}) {
        SCOPED_TRACE(name);
        const bool sound = std::string_view(name) == "btSound";
        TapShown(name);
        EXPECT_FALSE(sound ? store->_setting.soundOn : store->_setting.musicOn);
        EXPECT_TRUE(sound ? store->_setting.musicOn : !store->_setting.soundOn);
        const vx::Node* check = (sound ? s.btSound : s.btMusic)->Find("box/check");
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->ActiveSelf());
        auto record = vx::ParseRecord<SSetting>(rig->prefs.GetString(DatabaseManager::SETTING_KEY));
        ASSERT_TRUE(record);
        EXPECT_EQ(sound ? record->soundOn : record->musicOn, false);
    }
    TapShown("btSound");
    EXPECT_TRUE(store->_setting.soundOn);

    // The notation chosen is the one the move list reads, and stored.
    TapShown("btNotationIccs");
    EXPECT_EQ(NotationPreference::Current(), NotationSystem::ICCS);
    EXPECT_EQ(store->_setting.notation, "iccs");
    TapShown("btNotationChinese");
    EXPECT_EQ(NotationPreference::Current(), NotationSystem::CHINESE);

    // The links of the game configuration, through the browser service.
    const SGameConfig& config = store->_gameConfig;
    const std::pair<const char*, std::string> links[] = {{"btNews", config.linkNews},
                                                         {"btFanpage", config.linkFanpage},
                                                         {"btSupport", config.linkSupport},
                                                         {"btRate", config.linkStoreAndroid}};
    for (const auto& [name, url] : links) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(url.empty());
        TapShown(name);
        ASSERT_FALSE(browser.opened.empty());
        EXPECT_EQ(browser.opened.back(), url);
    }
    EXPECT_EQ(browser.opened.size(), 4U);

    // Sign-out asks first; "NO" leaves everything as it was.
    TapShown("btSignout");
    NxSdk::LPopup* popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->content, "50_PopupContents/SO_CONFIRM");
    rig->app.TapNode(popup->BtActionCancel());
    Seconds(0.6);
    EXPECT_EQ(store->_signinType, SigninType::GUEST);
    EXPECT_EQ(loginHost.gotoLogin, 0);
}

TEST_F(ProfileScreen, GiftCodeButtonShowsFromTheFifthDayAndItsSubmitSendsNothing) {
    ASSERT_TRUE(store->_userCache);
    const DateTime now = store->UpdateServerTime();
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_STATISTIC);
    for (int daysAgo : {4, 5}) {
        SCOPED_TRACE(daysAgo);
        store->_userCache->firstSignInTime = FormatDayKey(AddDays(now, -daysAgo));
        p.OpenMenuPage(MenuPageScreen::PAGE_USER_STATISTIC);
        Settle();
        TapShown("btTab3");
        ASSERT_EQ(p.OpenTab(), LUserInfo::TAB_SETTING);
        EXPECT_EQ(p.tabSetting->btGiftcode->ActiveSelf(), daysAgo >= 5);
    }
    TapShown("btGiftcode");
    auto* gift = rig->layers->GetLayer<LGiftcode>();
    ASSERT_NE(gift, nullptr);
    Seconds(0.6);
    gift->inputCode->SetText("VEXA-2027");
    const size_t from = heard.size();
    TapShown("btSubmit");
    Seconds(1);
    EXPECT_EQ(rig->http.InFlight(), 0U);
    EXPECT_EQ(heard.size(), from) << "no request went out";
    NxSdk::LPopup* popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->content, "FUNCTION_COMMINGSOON");
}

TEST_F(ProfileScreen, AccountEditorRenamesAndPutsAnOwnedAvatarInUse) {
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_STATISTIC);
    TapShown("btTab3");
    TapShown("btEditAccount");
    auto* edit = rig->layers->GetLayer<LAccountEdit>();
    ASSERT_NE(edit, nullptr);
    Seconds(0.6);
    ASSERT_GE(edit->avatarIds.size(), 2U) << "a new player owns the default avatars";
    EXPECT_EQ(edit->inputName->Text(), user.display_name);

    // The avatar in use: nothing sent.
    std::string inUse, other;
    for (const DBagItem* item : store->GetBagItemByType(ProductType::AVATAR))
        (item->IsActive() ? inUse : other) = item->img_id;
    ASSERT_FALSE(inUse.empty());
    ASSERT_FALSE(other.empty());
    size_t from = heard.size();
    TapShown("btAvatar_" + inUse);
    Settle();
    EXPECT_EQ(Heard(APICode::BAG_USE_ITEM, from), 0);

    // Another one: "bagUseItem" with the avatar type, the store and the server take it.
    TapShown("btAvatar_" + other);
    Settle();
    ASSERT_EQ(Heard(APICode::BAG_USE_ITEM, from), 1);
    EXPECT_EQ(store->_user.avatar, other);
    const DBagItem* chosen = store->GetBagItem(ProductType::AVATAR, other);
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->IsActive());
    EXPECT_EQ(store->GetBagItemUsedByType(ProductType::AVATAR).size(), 1U);
    {
        auto c = app_->Db().Acquire();
        auto& q = c->Query("SELECT avatar FROM users WHERE id=?",
                           static_cast<std::int64_t>(std::stoll(user.userid)));
        ASSERT_TRUE(q.Next());
        EXPECT_EQ(q.Text(0), other);
    }

    // The name, under the name screens' rules: too short refused, a good one stored.
    from = heard.size();
    edit->inputName->SetText("abc");
    TapShown("btChange");
    Settle();
    EXPECT_EQ(Heard(APICode::UPDATE_DISPLAYNAME, from), 0);
    edit->inputName->SetText("Kỳ Thủ Sông Hàn");
    TapShown("btChange");
    Settle();
    EXPECT_EQ(Heard(APICode::UPDATE_DISPLAYNAME, from), 1);
    EXPECT_EQ(store->_user.display_name, "Kỳ Thủ Sông Hàn");
    (void)p;
}

TEST_F(ProfileScreen, ScreensInVietnameseAndChinese) {
    // Solves written straight into the server's records: the list has rows to show.
    {
        const server::ServerClock clock;
        auto c = app_->Db().Acquire();
        for (int i = 0; i < 6; ++i)
            c->Query(
                 "INSERT INTO solves(user_id, puzzle_id, moves, time_play, daily, day, created_at) "
                 "VALUES(?, ?, ?, ?, 0, ?, ?)",
                 static_cast<std::int64_t>(std::stoll(user.userid)), MateId(i % 3), 3 + i, 20.0 + 7 * i,
                 clock.DayKey(kStart), kStart - 100 + i)
                .Run();
    }
    for (const char* lang : {"vi", "zh-CN"}) {
        SCOPED_TRACE(lang);
        rig->UseLanguage(lang);
        Hide();
        LUserInfo& p = Show(MenuPageScreen::PAGE_USER_STATISTIC);
        EXPECT_EQ(SolvedIds().size(), 6U);
        EXPECT_TRUE(rig->Shot(std::string("profile_statistic_") + lang + ".png"));
        TapShown("btTab3");
        EXPECT_TRUE(rig->Shot(std::string("profile_setting_") + lang + ".png"));
        TapShown("btEditAccount");
        Seconds(0.6);
        EXPECT_TRUE(rig->Shot(std::string("profile_account_edit_") + lang + ".png"));
        CloseLayer(LAccountEdit::KEY);
        (void)p;
    }
}

}  // namespace
}  // namespace vexaquz::screens
