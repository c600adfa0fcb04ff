// The bag and inbox tabs inside the profile against vexaquz-server in this process, signed in as
// a new guest under the menu bar: items bought on the server put in use from the bag, the
// welcome gift claimed once, and screenshots in Vietnamese and Chinese.
#include "app/ServerClock.h"
#include "economy/LReward.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLayers.h"
#include "menu/UIPlayerInfo.h"
#include "profile/LInboxInfo.h"
#include "profile/LUserInfo.h"
#include "profile/ProfileLayers.h"
#include "profile/TabLUserInfoBag.h"
#include "profile/TabLUserInfoInbox.h"
#include "profile/UITabBagItem.h"
#include "profile/UITabInboxItem.h"
#include "puzzle/screens/PuzzleScreenFixture.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"

namespace vexaquz::screens {
namespace {

// Adds the menu bar and the profile to the puzzle screen fixture, with helpers that write rows
// straight into the server's database or read them back. After an action, tests can compare the
// database, the client's store and what the screen shows.
class BagInboxScreen : public PuzzleScreenTest {
protected:
    void SetUp() override {
        PuzzleScreenTest::SetUp();
        // An ASSERT in the base SetUp() ends only that function, so without this check the code
        // would go on with a rig that may not exist.
        if (HasFatalFailure()) return;
        RegisterProfileLayers(NxSdk::NxLayerRegistry::BuiltIn());
        RegisterMenuLayers(NxSdk::NxLayerRegistry::BuiltIn());
        rig->UseLanguage(Language());  // before the bar: it is drawn in the language it starts in
        bar = &AddMenuBar(rig->app.Scene(), *rig->layers, rig->ui);
        // The game-wide listener's part: a bag answer goes to the store first.
        bagToStore = client->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                                const std::string& data, const std::string&) {
            // Other answers and failed ones are passed over, and a bag that does not parse leaves
            // the store as it was.
            if (code != APICode::USER_BAG || status != NxWebServiceStatus::OK) return;
            if (auto bag = vx::ParseRecord<DBagList>(data)) store->SetUserItem(*bag);
        });
    }
    void TearDown() override {
        // The listener uses store through this, so it is cut off before the base fixture takes
        // things down.
        bagToStore.Disconnect();
        PuzzleScreenTest::TearDown();
    }

    // SetUp() calls this after construction, so a derived fixture's override already counts.
    virtual std::string Language() const { return "vi"; }

    LUserInfo& Show(int page) {
        profile = rig->layers->ShowLayer<LUserInfo>(LUserInfo::KEY);
        EXPECT_NE(profile, nullptr);
        profile->OpenMenuPage(page);
        Settle();
        return *profile;
    }
    void Settle() {
        // First waits until no request is in flight, then lets 0.6 seconds pass so the screen can
        // catch up with the answers.
        Pump([&] { return rig->http.InFlight() == 0; });
        Seconds(0.6);
    }
    std::int64_t UserId() const { return std::stoll(user.userid); }
    // Items the player owns on the server (bought earlier).
    void Own(int type, const std::string& shopid, const std::string& img, std::int64_t expireAt = 0) {
        // Rows start out not in use. Tests add them before opening the page, so that the bag it
        // loads already has them.
        auto c = app_->Db().Acquire();
        c->Query(
             "INSERT INTO bag(user_id, shopid, product_type, img_id, active, expire_at) VALUES(?,?,?,?,0,?)",
             UserId(), shopid, static_cast<std::int64_t>(type), img, expireAt)
            .Run();
    }
    bool ActiveOnServer(const std::string& img) {
        auto c = app_->Db().Acquire();
        auto& st = c->Query("SELECT active FROM bag WHERE user_id=? AND img_id=?", UserId(), img);
        const bool on = st.Next() && st.Int(0) != 0;
        st.Bind();
        return on;
    }
    std::int64_t GoldOnServer() {
        auto c = app_->Db().Acquire();
        auto& st = c->Query("SELECT gold FROM users WHERE id=?", UserId());
        // -1 stands for a user that was not found.
        const std::int64_t gold = st.Next() ? st.Int(0) : -1;
        st.Bind();
        return gold;
    }
    void Mail(const std::string& name, const std::string& content, const std::string& reward,
              bool read = false, std::int64_t at = kStart - 60) {
        // One flag fills both readed and claimed, so a read message has no reward left to take. By
        // default a message is unread and dated one minute before kStart.
        auto c = app_->Db().Acquire();
        c->Query(
             "INSERT INTO mails(user_id, type, name, content, reward, readed, claimed, created_at) "
             "VALUES(?,1,?,?,?,?,?,?)",
             UserId(), name, content, reward, static_cast<std::int64_t>(read),
             static_cast<std::int64_t>(read), at)
            .Run();
    }
    UITabBagItem* Tile(const std::string& img) const {
        // uiItems can be longer than what is shown, so the search stops at ShownTiles(). Null
        // means no shown tile has that image.
        for (size_t i = 0; i < profile->tabBag->ShownTiles(); ++i)
            if (profile->tabBag->uiItems[i]->dItem.img_id == img) return profile->tabBag->uiItems[i];
        return nullptr;
    }
    UITabInboxItem* FirstRow() const {
        const auto& mails = profile->tabInbox->Mails();
        return mails.empty() ? nullptr : profile->tabInbox->RowOf(mails.front().id);
    }

    MenuBarController* bar = nullptr;
    LUserInfo* profile = nullptr;
    vx::Connection bagToStore;
};

TEST_F(BagInboxScreen, BoughtItemsArePutInUseFromTheBag) {
    Own(2, "201", "wood");
    Own(3, "302", "horse");
    // The number added to PAGE_USER_BAG picks the category: 0 shows boards, product type 2, and 1
    // shows avatars, type 3.
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_BAG + 0);
    ASSERT_NE(Tile("wood"), nullptr);
    rig->app.TapNode(*Tile("wood"));
    Settle();
    EXPECT_TRUE(ActiveOnServer("wood"));
    EXPECT_EQ(store->GetBoardUsing(), "wood");
    EXPECT_TRUE(Tile("wood")->IsTicked());

    p.OpenMenuPage(MenuPageScreen::PAGE_USER_BAG + 1);
    Settle();
    ASSERT_NE(Tile("horse"), nullptr);
    rig->app.TapNode(*Tile("horse"));
    Settle();
    EXPECT_TRUE(ActiveOnServer("horse"));
    EXPECT_EQ(store->_user.avatar, "horse");
    EXPECT_EQ(bar->uiPlayerInfo->idAvatar, "horse");
}

TEST_F(BagInboxScreen, APageOfTheBagShowsItsCategoryAfterTheStripMovedOn) {
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_BAG + 0);
    // The strip moves to index 2, product type 4, while the page last asked for is still the
    // boards. Asking for that same page again must bring the strip back to index 0.
    p.tabBag->tabItemType->buttons[2]->Click();
    Settle();
    EXPECT_EQ(p.tabBag->currentType, 4);
    // The shop's "inventory" after buying a board.
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_BAG + 0);
    Settle();
    EXPECT_EQ(p.tabBag->currentType, 2);
    EXPECT_EQ(p.tabBag->tabItemType->currentIndex, 0);
}

TEST_F(BagInboxScreen, TheWelcomeGiftReachesTheBalanceOnce) {
    const std::int64_t before = GoldOnServer();
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_INBOX);
    // Nothing was mailed by this test: a new guest finds the welcome gift waiting.
    ASSERT_EQ(p.tabInbox->Mails().size(), 1U);
    EXPECT_TRUE(bar->goInboxNotify->ActiveSelf());
    ASSERT_NE(FirstRow(), nullptr);
    rig->app.TapNode(*FirstRow());
    Seconds(0.6);
    auto* info = rig->layers->GetLayer<LInboxInfo>();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->ButtonShown());
    rig->app.TapNode(*info->btAccept);
    Settle();
    // The gift is 1000 gold. Server and store must agree, which shows that the client took over
    // the new balance too.
    EXPECT_EQ(GoldOnServer(), before + 1000);
    EXPECT_EQ(store->_user.gold_money, before + 1000);
    EXPECT_NE(rig->layers->GetLayer<LReward>(), nullptr);
    EXPECT_FALSE(bar->goInboxNotify->ActiveSelf());
    rig->layers->HideLayer(LReward::KEY);
    Seconds(0.5);

    // Opened again, after the list came again: nothing more to take.
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_STATISTIC);
    Settle();
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_INBOX);
    Settle();
    ASSERT_NE(FirstRow(), nullptr);
    rig->app.TapNode(*FirstRow());
    Seconds(0.6);
    ASSERT_NE(rig->layers->GetLayer<LInboxInfo>(), nullptr);
    EXPECT_FALSE(rig->layers->GetLayer<LInboxInfo>()->ButtonShown());
    Settle();
    EXPECT_EQ(GoldOnServer(), before + 1000);
}

// The bag, the inbox and a message with four rewards, in Vietnamese and Chinese.
class BagInboxShots : public BagInboxScreen, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(BagInboxShots, BagInboxAndMessage) {
    const std::string lang = GetParam();
    // The five extra hours keep the time left above three whole days while the test runs.
    const std::int64_t inThreeDays = kStart + 3 * 86400 + 5 * 3600;
    Own(2, "201", "wood");
    Own(2, "202", "jade", inThreeDays);
    Own(3, "301", "general", kStart - 86400);  // expired yesterday
    Own(3, "302", "horse");
    // Messages in the player's language, as an operator would write them.
    const bool vi = lang == "vi";
    // Read, without a reward and two hours old: a plain row to set beside the unread ones.
    Mail(vi ? "Bảo trì máy chủ" : "服务器维护", vi ? "Máy chủ đã bảo trì xong." : "服务器维护已完成。", "",
         true, kStart - 7200);
    // The reward text has four entries parted by commas, three pairs such as 101-3 and a bare
    // 1000, hence the 4 expected from ShownRewards(). The content holds a backslash and an n, not
    // a line break. This message must come first in the list, since FirstRow() is what gets
    // opened.
    Mail(vi ? "Phần thưởng giải đấu mùa xuân dành cho những kỳ thủ xuất sắc nhất"
            : "春季锦标赛奖励：恭喜您获得前三名的优异成绩",
         vi ? "Chúc mừng!\\nBạn đứng thứ 3." : "恭喜！\\n您获得第三名。", "101-3,102-2,201-7,1000");
    LUserInfo& p = Show(MenuPageScreen::PAGE_USER_BAG + 0);
    EXPECT_TRUE(rig->Shot("profile_bag_boards_" + lang + ".png"));
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_BAG + 1);
    Settle();
    EXPECT_TRUE(rig->Shot("profile_bag_avatars_" + lang + ".png"));
    p.OpenMenuPage(MenuPageScreen::PAGE_USER_INBOX);
    Settle();
    EXPECT_TRUE(rig->Shot("profile_inbox_" + lang + ".png"));
    ASSERT_NE(FirstRow(), nullptr);
    rig->app.TapNode(*FirstRow());
    Seconds(0.8);
    auto* info = rig->layers->GetLayer<LInboxInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ShownRewards(), 4U);
    EXPECT_TRUE(rig->Shot("profile_inbox_info_" + lang + ".png"));
}

// Test names may hold only letters, digits and underscores, so the hyphen of zh-CN is dropped
// here. The screenshot names still use the parameter itself.
INSTANTIATE_TEST_SUITE_P(Languages, BagInboxShots, ::testing::Values("vi", "zh-CN"),
                         [](const auto& info) { return std::string(info.param) == "vi" ? "vi" : "zhCN"; });

}  // namespace
}  // namespace vexaquz::screens
