// Economy journeys: the inbox gift, the free gifts, buying with gold, using a bought item, and
// the event gifts (daily cycle, first purchase, level gifts), each answer applied to the store
// and checked against what the server holds.
#include "integration/JourneyFixture.h"

namespace vexaquz::integration {
namespace {

class EconomyJourneyTest : public JourneyTest {
protected:
    void SetUp() override {
        JourneyTest::SetUp();
        if (HasFatalFailure()) return;
        user_ = PlayNow();
        LoadPlayerData();
    }

    // Gold and experience the player gathered elsewhere (no call grants them alone).
    void SetServerColumn(const char* column, std::int64_t value) {
        auto c = app_->Db().Acquire();
        const std::string sql = std::string("UPDATE users SET ") + column + "=? WHERE id=?";
        c->Query(sql.c_str(), value, static_cast<std::int64_t>(std::stoll(user_.userid))).Run();
    }

    // The player watches the rewarded house video to the end of its countdown, tracked with the
    // token as the house-ad screen tracks it (the screen itself is tested with the ads).
    void WatchHouseVideo() {
        for (const char* action : {"show", "close"}) {
            bool done = false;
            vx::Lifetime owner;
            http_->PostForm(BaseUrl() + "/api/ads/track", {{"id", "ad2"}, {"type", action}}, owner,
                            [&](const vx::HttpResponse& r) {
                                EXPECT_TRUE(r.ok) << r.body;
                                done = true;
                            },
                            {{"Authorization", client_->Token()}});
            ASSERT_TRUE(Pump([&] { return done; }));
            AdvanceServer(5);
        }
    }

    void ReloadBag() {
        store_->SetUserItem(
            Payload<DBagList>(Call(APICode::USER_BAG, [] { GameWebService::SendUserBagGetRequest(); })));
    }

    // The shop's part of a purchase answer: only the gold total changes.
    DPaymentDone Paid(const Heard& h) {
        DPaymentDone paid = Payload<DPaymentDone>(h);
        if (auto money = vx::ParseIntegerText<std::int64_t>(paid.money)) store_->UpdateUserGold(*money);
        return paid;
    }

    std::int64_t Gold() const { return store_->_user.gold_money; }

    DUserInfo user_;
};

TEST_F(EconomyJourneyTest, InboxGiftAndFreeGiftsReachTheBag) {
    const auto inbox =
        Payload<DListMail>(Call(APICode::MAIL_LIST, [] { GameWebService::SendGetMailListRequest(); }));
    ASSERT_EQ(inbox.data.size(), 1u);
    EXPECT_EQ(inbox.total_page, 1);
    DMailItem welcome = inbox.data[0];
    EXPECT_EQ(welcome.GetInboxType(), ToInt(InboxType::NOTIFY));
    EXPECT_FALSE(welcome.IsRead());
    EXPECT_TRUE(welcome.HasReward());
    EXPECT_EQ(welcome.GetSortContent(), "Cảm ơn bạn đã tham gia.");

    // Opening the message: its reward string reaches the bag, the gold comes from `money`.
    const DPaymentDone gift =
        Paid(Call(APICode::MAIL_READ, [&] { GameWebService::SendMailReadRequest(welcome.id); }));
    const auto rewards = store_->AddUserItemFromReward(gift.list_item);
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[0].img_id, "energie");
    EXPECT_EQ(rewards[0].time_expire, "3");
    EXPECT_EQ(rewards[2].productType, ToInt(ProductType::GOLD));
    EXPECT_EQ(rewards[2].value, "1000");
    EXPECT_EQ(Gold(), 3000);
    EXPECT_EQ(Gold(), ServerGold(user_.userid));
    EXPECT_EQ(Count("energie"), 8);
    EXPECT_EQ(Count("hint"), 5);

    // A second opening grants nothing (an empty payload), and the inbox shows it read.
    const Heard again = Call(APICode::MAIL_READ, [&] { GameWebService::SendMailReadRequest(welcome.id); });
    EXPECT_EQ(again.status, NxWebServiceStatus::OK);
    EXPECT_TRUE(again.data.empty());
    const auto checked =
        Payload<DListMail>(Call(APICode::MAIL_CHECK, [] { GameWebService::SendGetMailCheckRequest(); }));
    ASSERT_EQ(checked.data.size(), 1u);
    EXPECT_TRUE(checked.data[0].IsRead());
    EXPECT_FALSE(checked.data[0].HasReward());

    // Free gold, then its timer; a second claim before it runs out is refused with a message.
    const DPaymentDone free =
        Paid(Call(APICode::FREE_GOLD, [] { GameWebService::SendGetFreeGoldRequest(); }));
    EXPECT_EQ(free.money_add, "500");
    EXPECT_EQ(Gold(), 3500);
    store_->_freeGold = Payload<DFreeGold>(
        Call(APICode::FREE_GOLD_CHECK, [] { GameWebService::SendGetFreeGoldCheckRequest(); }));
    EXPECT_EQ(store_->_freeGold.CountdownGold(ServerTime()), 4 * 3600);
    EXPECT_EQ(store_->_freeGold.CountdownHeart(ServerTime()), -1);
    ExpectRefused(Call(APICode::FREE_GOLD, [] { GameWebService::SendGetFreeGoldRequest(); }));
    EXPECT_EQ(presenter_.popups, (std::vector<Popup>{{"ERROR", "The free gold is not ready yet."}}));
    EXPECT_EQ(Gold(), 3500);
    AdvanceServer(4 * 3600);
    Paid(Call(APICode::FREE_GOLD, [] { GameWebService::SendGetFreeGoldRequest(); }));
    EXPECT_EQ(Gold(), 4000);

    // Free energy: the energy item's shop id and the amount added make the reward.
    const auto heart =
        Payload<DFreeHeartDone>(Call(APICode::FREE_HEART, [] { GameWebService::SendGetFreeHeartRequest(); }));
    const DShopItem* energy = store_->GetShopItemByImgId(ProductType::PUZZLE, "energie");
    ASSERT_NE(energy, nullptr);
    ASSERT_EQ(store_->AddUserItemFromReward(energy->shopid + "-" + heart.tim_add).size(), 1u);
    EXPECT_EQ(std::to_string(Count("energie")), heart.tim);
    EXPECT_EQ(heart.tim_add, "2");
}

TEST_F(EconomyJourneyTest, BoughtItemsReachTheBagAndCanBeUsed) {
    DShopItem* wood = store_->GetShopItemsById("201");
    ASSERT_NE(wood, nullptr);
    const std::vector<float> prices = wood->GetRealPrices();
    ExpectRefused(Call(APICode::SHOP_BUY, [&] { GameWebService::SendShopBuyRequest("201", prices[0]); }));
    EXPECT_EQ(presenter_.popups, (std::vector<Popup>{{"ERROR", "You do not have enough gold."}}));
    EXPECT_EQ(Gold(), 2000);

    SetServerColumn("gold", 20000);
    Paid(Call(APICode::SHOP_BUY, [&] { GameWebService::SendShopBuyRequest("201", prices[0]); }));
    EXPECT_EQ(Gold(), 17500);
    ReloadBag();
    const DBagItem* board = store_->GetBagItem(ProductType::BOARD, "wood");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->is_expire, "1");
    EXPECT_EQ(board->GetSecondsExpire(ServerTime()), 7 * 86400);
    EXPECT_FALSE(store_->CheckShopBuyedForever("wood", ProductType::BOARD));

    // The permanent option; then it cannot be bought again, and a stale price is refused.
    Paid(Call(APICode::SHOP_BUY, [&] { GameWebService::SendShopBuyRequest("201", prices[2]); }));
    EXPECT_EQ(Gold(), 5500);
    ReloadBag();
    EXPECT_TRUE(store_->CheckShopBuyedForever("wood", ProductType::BOARD));
    ExpectRefused(Call(APICode::SHOP_BUY, [&] { GameWebService::SendShopBuyRequest("201", prices[2]); }));
    ExpectRefused(Call(APICode::SHOP_BUY, [] { GameWebService::SendShopBuyRequest("202", 1.5F); }));
    EXPECT_EQ(Gold(), ServerGold(user_.userid));

    // Using the bought board, then a default one again.
    EXPECT_EQ(Call(APICode::BAG_USE_ITEM, [] { GameWebService::SendBagUseItemRequest("wood", 2); }).status,
              NxWebServiceStatus::OK);
    ReloadBag();
    EXPECT_EQ(store_->GetBoardUsing(), "wood");
    EXPECT_EQ(store_->GetBagItem(ProductType::BOARD, "default1")->active, "0");
    EXPECT_EQ(
        Call(APICode::BAG_USE_ITEM, [] { GameWebService::SendBagUseItemRequest("default2", 2); }).status,
        NxWebServiceStatus::OK);
    store_->UpdateUserBoard("default2");
    ReloadBag();
    EXPECT_EQ(store_->GetBoardUsing(), "default2");
    ExpectRefused(Call(APICode::BAG_USE_ITEM, [] { GameWebService::SendBagUseItemRequest("jade", 2); }));

    // A package: its note is what reaches the bag, and the server agrees on every count.
    DShopItem* pack = store_->GetShopItemsById("151");
    ASSERT_NE(pack, nullptr);
    const float packPrice = pack->GetRealPrices()[0];
    const std::string note = pack->note;
    Paid(Call(APICode::SHOP_BUY_PACK, [&] { GameWebService::SendShopBuyPackRequest("151", packPrice); }));
    EXPECT_EQ(Gold(), 4300);
    EXPECT_EQ(store_->AddUserItemFromReward(note).size(), 3u);
    const int energy = Count("energie"), hints = Count("hint"), undos = Count("undo");
    EXPECT_EQ(energy, 10);
    ReloadBag();
    EXPECT_EQ(Count("energie"), energy);
    EXPECT_EQ(Count("hint"), hints);
    EXPECT_EQ(Count("undo"), undos);

    // A card is stored under its full image id, owned for good.
    Paid(Call(APICode::SHOP_BUY, [] { GameWebService::SendShopBuyRequest("701", 1000); }));
    ReloadBag();
    EXPECT_TRUE(store_->CheckShopBuyedForever("quz.vexa.renamecard", ProductType::CARD));
    EXPECT_EQ(Gold(), ServerGold(user_.userid));
}

TEST_F(EconomyJourneyTest, DailyRewardIsClaimedOncePerDayAlongTheCycle) {
    EXPECT_EQ(dailyReward_.item, "300,101-2,500,102-2,800,103-2,1500");
    const DPaymentDone paid = Payload<DPaymentDone>(Call(APICode::EVENT_DAILYREWARD_RECEIVED, [] {
        GameWebService::SendEventDailyRewardReceivedRequest(false);
    }));
    const auto rewards = ApplyClaim(paid);
    store_->_userCache->SetEventReceivedByType(GameEventType::DAILY_REWARD, ServerTime());
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].value, "300");
    EXPECT_EQ(Gold(), 2300);
    EXPECT_EQ(Gold(), ServerGold(user_.userid));

    // Claimed today: one day of the cycle taken, and no second claim.
    const auto today = Payload<DEventDailyReward>(
        Call(APICode::EVENT_DAILYREWARD_CHECK, [] { GameWebService::SendEventDailyRewardCheckRequest(); }));
    EXPECT_TRUE(today.received);
    EXPECT_EQ(today.current, 1);
    ExpectRefused(Call(APICode::EVENT_DAILYREWARD_RECEIVED,
                       [] { GameWebService::SendEventDailyRewardReceivedRequest(false); }));

    // The next day the sequence asks again; a claim with a watched video is doubled.
    AdvanceServer(24 * 3600);
    dailyReward_ = {};
    LoadPlayerData();
    EXPECT_EQ(dailyReward_.current, 1);
    EXPECT_FALSE(dailyReward_.received);
    const int energy = Count("energie");
    ExpectRefused(Call(APICode::EVENT_DAILYREWARD_RECEIVED,
                       [] { GameWebService::SendEventDailyRewardReceivedRequest(true); }));
    WatchHouseVideo();
    const auto doubled = ApplyClaim(Payload<DPaymentDone>(Call(APICode::EVENT_DAILYREWARD_RECEIVED, [] {
        GameWebService::SendEventDailyRewardReceivedRequest(true);
    })));
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_EQ(doubled[0].img_id, "energie");
    EXPECT_EQ(doubled[0].time_expire, "4");
    EXPECT_EQ(Count("energie"), energy + 4);

    // The last day of the cycle shows every gift taken; the day after starts a new cycle.
    for (int day = 3; day <= 7; ++day) {
        AdvanceServer(24 * 3600);
        ApplyClaim(Payload<DPaymentDone>(Call(APICode::EVENT_DAILYREWARD_RECEIVED, [] {
            GameWebService::SendEventDailyRewardReceivedRequest(false);
        })));
    }
    auto check = [&] {
        return Payload<DEventDailyReward>(Call(APICode::EVENT_DAILYREWARD_CHECK,
                                               [] { GameWebService::SendEventDailyRewardCheckRequest(); }));
    };
    const auto lastDay = check();
    EXPECT_EQ(lastDay.current, 7);
    EXPECT_TRUE(lastDay.received);
    AdvanceServer(24 * 3600);
    const auto newCycle = check();
    EXPECT_EQ(newCycle.current, 0);
    EXPECT_FALSE(newCycle.received);
}

TEST_F(EconomyJourneyTest, FirstPurchaseGiftOpensWithAPurchaseAndLeavesTheEvents) {
    ExpectRefused(
        Call(APICode::EVENT_FIRSTPAY_RECEIVED, [] { GameWebService::SendEventFirstPayReceivedRequest(); }));

    Paid(Call(APICode::SHOP_BUY_PACK, [] { GameWebService::SendShopBuyPackRequest("151", 1200); }));
    const auto check = Payload<DEventFisrtPurchase>(
        Call(APICode::EVENT_FIRSTPAY_CHECK, [] { GameWebService::SendEventFirstPayCheckRequest(); }));
    EXPECT_TRUE(check.isFirstPurchase);
    EXPECT_FALSE(check.isReceived);
    EXPECT_EQ(check.item, "102-5,103-5,3000");

    const int hints = Count("hint");
    const auto rewards =
        ApplyClaim(Payload<DPaymentDone>(Call(APICode::EVENT_FIRSTPAY_RECEIVED,
                                              [] { GameWebService::SendEventFirstPayReceivedRequest(); })),
                   true);
    store_->_userCache->SetEventReceivedByType(GameEventType::FIRST_PAY, ServerTime());
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[2].value, "3000");
    EXPECT_EQ(Count("hint"), hints + 5);
    EXPECT_EQ(Gold(), 800 + 3000);
    EXPECT_EQ(Gold(), ServerGold(user_.userid));

    LoadEvents();
    for (const DEventItem& e : store_->_events.events)
        EXPECT_NE(e.type, GameEventType::FIRST_PAY);
    EXPECT_TRUE(Payload<DEventFisrtPurchase>(Call(APICode::EVENT_FIRSTPAY_CHECK, [] {
                    GameWebService::SendEventFirstPayCheckRequest();
                })).isReceived);
}

TEST_F(EconomyJourneyTest, LevelGiftIsClaimedOnceTheLevelIsReached) {
    ExpectRefused(Call(APICode::LEVELUPREWARD_RECEIVE,
                       [] { GameWebService::SendEventLevelUpReceivedRequest(2, false); }));

    SetServerColumn("exp", 150);
    EXPECT_EQ(PlayNow().exp, 150);
    const DUserlevel level = store_->GetLevel();
    EXPECT_EQ(level, (DUserlevel{2, 50, 150}));
    EXPECT_TRUE(store_->_levelReward.HaveReward(level.level));

    const int energy = Count("energie");
    WatchHouseVideo();
    const auto rewards = ApplyClaim(Payload<DPaymentDone>(Call(APICode::LEVELUPREWARD_RECEIVE, [&] {
        GameWebService::SendEventLevelUpReceivedRequest(level.level, true);
    })));
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].time_expire, "6");
    EXPECT_EQ(rewards[1].value, "1000");
    EXPECT_EQ(Count("energie"), energy + 6);
    EXPECT_EQ(Gold(), 3000);

    const Heard levels =
        Call(APICode::LEVELUPREWARD_CHECK, [] { GameWebService::SendEventLevelUpCheckRequest(); });
    ASSERT_TRUE(store_->SetLevelReward(levels.data));
    EXPECT_EQ(store_->_levelReward.rewards[0].received, 1);
    EXPECT_FALSE(store_->_levelReward.HaveReward(level.level));
    ExpectRefused(Call(APICode::LEVELUPREWARD_RECEIVE,
                       [] { GameWebService::SendEventLevelUpReceivedRequest(2, false); }));
}

}  // namespace
}  // namespace vexaquz::integration
