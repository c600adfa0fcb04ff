// The gift screens against vexaquz-server running in-process: a guest claims the first-purchase
// gift once after buying with gold and the level gift of its level once, each claim showing what
// the server granted; the screens in Vietnamese and Chinese.
#include <gtest/gtest.h>
#include <filesystem>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Database.h"
#include "app/ServerApp.h"
#include "app/ServerLog.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "backend/RecordingBackend.h"
#include "economy/EconomyLayers.h"
#include "economy/LEvent.h"
#include "economy/LEventDailyReward.h"
#include "economy/LEventFirstPurchase.h"
#include "economy/LLevelGift.h"
#include "economy/LReward.h"
#include "economy/UILEventItem.h"
#include "economy/UILLevelGiftItem.h"
#include "economy/UILRewardItem.h"
#include "runtime/HttpFrameService.h"
#include "runtime/JsonRecord.h"
#include "runtime/services/testing/FakeServices.h"
#include "shell/EventPopupRecords.h"
#include "shell/RewardStrings.h"
#include "support/AnswerWaits.h"
#include "support/ScreenRig.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxInfiniteScroll.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxText.h"

namespace vexaquz {
namespace {

using NxSdk::WebService::NxWebServiceController;
using NxSdk::WebService::NxWebServiceStatus;

// Gives each test its own server with a fresh data folder, a screen rig and a signed-in guest.
// Requests go out through the static GameWebService calls, and their answers are collected in
// heard by the listener. Tests compare three views of one event: what the screen shows, what the
// store holds and what the server's database says.
class EventScreensTest : public ::testing::Test, public vxtest::AnswerWaits<EventScreensTest> {
    friend class vxtest::AnswerWaits<EventScreensTest>;  // reads `rig` and `heard`

protected:
    // The server's clock stands still at this moment, while the store's local clock starts here
    // and moves on with the rig.
    static constexpr std::int64_t kStart = 1798761600;  // 2027-01-01 00:00:00 UTC

    void SetUp() override {
        server::SetQuiet(true);
        const auto dir = serverRoot.Path() / "server";
        std::filesystem::create_directories(dir);
        server::ServerConfig c;
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // real address comes from BaseUrl() once the server has started.
        c.port = 0;
        c.dataDir = dir.string();
        c.seedDir = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "server").string();
        c.puzzleFile = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "puzzles/puzzles.json").string();
        c.storageDir = VX_STORAGE_DIR;
        c.passwordIterations = 1000;
        c.workers = 8;
        server_ = std::make_unique<server::ServerApp>(c, [] { return kStart; });
        ASSERT_TRUE(server_->Start());

        // The rig comes first because the client, the store and the per-frame HTTP hook below are
        // all built on its parts.
        rig = std::make_unique<vxtest::ScreenRig>();
        rig->UseLanguage("vi");
        httpEachFrame = vx::ServeHttpEachFrame(rig->app.Loop(), rig->http);
        client = std::make_unique<NxWebServiceController>(rig->http, rig->app.Clock(), &presenter);
        DatabaseManager::Services services{rig->prefs, rig->folder};
        services.credentials = &credentials;
        services.translator = rig->loc.get();
        // Adds the rig's time in whole seconds to kStart, so 2.7 s of app time gives kStart + 2.
        // Without this the store would work out its dates from a different day than the server's.
        services.localClock = [this] {
            return DBagList::LocalTime(
                std::chrono::seconds(kStart + static_cast<std::int64_t>(rig->app.Clock().Now())));
        };
        store = std::make_unique<DatabaseManager>(std::move(services),
                                                  DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR));
        // The login host is given its store before GameWebService is built with that host.
        loginHost.store = store.get();
        web = std::make_unique<GameWebService>(
            *client, loginHost, &presenter,
            GameWebService::Settings{GameWebService::ReadDefaultApi(VX_SOURCE_DATA_DIR),
                                     GameWebService::LoginPlatform(false), [] { return std::string(); }});
        // Appends each answer with its code and status in order of arrival. A test can note
        // heard.size() before a request and then look only at what came later.
        listening = client->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                               const std::string& data, const std::string&) {
            heard.push_back({code, status, data});
        });
        // Both addresses depend on the running server, and they must be set before SignInAsGuest
        // sends the first request.
        client->SetDomain(server_->BaseUrl() + "/api/");
        store->_gameConfig.storageLink = server_->BaseUrl() + "/storage/";
        RegisterEconomyLayers(NxSdk::NxLayerRegistry::BuiltIn());
        SignInAsGuest();
    }

    void TearDown() override {
        // gtest calls TearDown even when SetUp stopped at a failed assertion, so rig may still be
        // null here. Otherwise the screens are destroyed and the stage flushed first, while the
        // store and the client they use still exist. The web service then goes before the client
        // it refers to, the store before the rig whose preferences and folder it was given, and
        // the server last.
        if (rig) {
            rig->app.Scene().DestroyChildren();
            rig->app.GetStage().Flush();
        }
        // The listener writes into heard, so it is disconnected before the client that calls it is
        // destroyed.
        listening.Disconnect();
        web.reset();
        client.reset();
        httpEachFrame.Disconnect();
        store.reset();
        rig.reset();
        server_.reset();
    }

    void SignInAsGuest() {
        user = Payload<DUserInfo>(
            Call(APICode::PLAYNOW, [] { GameWebService::SendPlayNowRequest("device-23"); }));
        store->SetUserInfo(user, SigninType::GUEST);
        // The token comes from the sign-in answer and has to be set before the requests below,
        // which are made in the guest's name.
        client->SetToken(user.access_token);
        // The three requests below are sent together and their answers may arrive in any order.
        // Each wait therefore goes by code, starting from this mark.
        const size_t from = heard.size();
        GameWebService::SendUserBagGetRequest();
        GameWebService::SendShopGetRequest(-1);
        GameWebService::SendEventLevelUpCheckRequest();
        store->SetUserItem(Payload<DBagList>(Await(APICode::USER_BAG, from)));
        store->SetShopItems(Payload<std::vector<DShopItem>>(Await(APICode::SHOP_LIST, from)));
        ASSERT_TRUE(store->SetLevelReward(Await(APICode::LEVELUPREWARD_CHECK, from).data));
    }

    // Runs a query that takes the guest's id as its one parameter and returns the first column of
    // the first row. It gives -1 when there is no row, so a missing row is not mistaken for a
    // value of 0.
    std::int64_t ServerInt(const std::string& sql) {
        auto c = server_->Db().Acquire();
        auto& st = c->Query(sql.c_str(), static_cast<std::int64_t>(std::stoll(user.userid)));
        const std::int64_t v = st.Next() ? st.Int(0) : -1;
        st.Bind();
        return v;
    }
    std::int64_t ServerGold() { return ServerInt("SELECT gold FROM users WHERE id=?"); }

    NxSdk::NxLayerController& Layers() { return *rig->layers; }
    template <class T>
    T* Top(const char* key) {
        // Opening a layer takes several frames, so this waits until it is the current one before
        // looking it up. The cast yields null for a layer of another type, which is why callers
        // assert the result.
        Pump([&] { return Layers().IsCurrentLayer(key); });
        rig->app.StepSeconds(0.6);  // the opening animation
        return dynamic_cast<T*>(Layers().GetLayer(key));
    }
    void Tap(vx::Node* node) {
        // A failed assertion here leaves this helper and not the calling test: the tap is skipped,
        // the failure is recorded and the test goes on.
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->ActiveInHierarchy());
        rig->app.TapNode(*node);
    }

    vxtest::TempDir serverRoot;
    std::unique_ptr<server::ServerApp> server_;
    std::unique_ptr<vxtest::ScreenRig> rig;
    vx::Connection httpEachFrame, listening;
    vxtest::RecordingPresenter presenter;
    vx::testing::FakeCredentialStore credentials;
    std::unique_ptr<NxWebServiceController> client;
    std::unique_ptr<DatabaseManager> store;
    vxtest::StoreLoginHost loginHost;
    std::unique_ptr<GameWebService> web;
    std::vector<vxtest::Heard> heard;
    DUserInfo user;
};

TEST_F(EventScreensTest, FirstPurchaseGiftIsClaimedOnceAfterAGoldPurchase) {
    Layers().ShowLayer(LEvent::KEY);
    auto* events = Top<LEvent>(LEvent::KEY);
    ASSERT_TRUE(events);
    // Ready means one row for each event. The check for an empty list matters, because 0 rows for
    // 0 events would pass before the answer had arrived.
    ASSERT_TRUE(Pump(
        [&] { return !events->eventItems.empty() && events->uiItems.size() == events->eventItems.size(); }));
    // Searches the rows afresh on each call, since the list can change between steps. Inactive
    // rows are passed over, so a hidden row counts as gone and gives null.
    auto row = [&](std::string_view type) -> UILEventItem* {
        for (UILEventItem* r : events->uiItems)
            if (r->ActiveSelf() && r->dItem.type == type) return r;
        return nullptr;
    };
    // Multi-language banners arrive and take the name's place.
    ASSERT_TRUE(Pump([&] { return row("2") && row("2")->texBanner; }));
    EXPECT_EQ(row("2")->txtName->Text(), "");
    EXPECT_FALSE(row("3")->texBanner);
    EXPECT_NE(row("3")->txtTime->Text().find("Thời gian: "), std::string::npos);
    // Pictures are taken only when the build has the shipped art; the checks around them run
    // either way.
    if (rig->HasShippedArt()) {
        EXPECT_TRUE(rig->Shot("events_list_vi.png"));
    }

    // Before any purchase the gift offers the shop only.
    Tap(row("1")->button);
    auto* gift = Top<LEventFirstPurchase>(LEventFirstPurchase::KEY);
    ASSERT_TRUE(gift);
    EXPECT_TRUE(gift->goButtonNap->ActiveSelf());
    EXPECT_FALSE(gift->goButtonReceive->ActiveSelf());
    gift->BtCloseClickListener();
    ASSERT_TRUE(Pump([&] { return Layers().IsCurrentLayer(LEvent::KEY); }));

    // A purchase with gold makes the player eligible.
    const DShopItem* item = nullptr;
    // Picks a puzzle with a price in real_price. The loop does not stop at a match, so the last
    // suitable item is used.
    for (const DShopItem& s : *store->_shopItems)
        if (s.GetProductType() == static_cast<int>(ProductType::PUZZLE) && !s.real_price.empty()) item = &s;
    ASSERT_TRUE(item);
    const std::string shopId = item->shopid;
    DShopItem copy = *item;
    // The first listed price is sent with the purchase, or 0 if the price text yields no entries.
    const float price = copy.GetRealPrices().empty() ? 0 : copy.GetRealPrices().front();
    ASSERT_EQ(Call(APICode::SHOP_BUY, [&] { GameWebService::SendShopBuyRequest(shopId, price); }).status,
              NxWebServiceStatus::OK);
    // Read after the purchase, so the gold just spent does not enter the difference and what is
    // measured below is the gift alone.
    const std::int64_t goldBefore = ServerGold();

    Tap(row("1")->button);
    gift = Top<LEventFirstPurchase>(LEventFirstPurchase::KEY);
    ASSERT_TRUE(gift);
    EXPECT_FALSE(gift->goButtonNap->ActiveSelf());
    if (rig->HasShippedArt()) {
        EXPECT_TRUE(rig->Shot("event_firstpurchase_vi.png"));
    }
    // The claim's answers are counted from here, leaving out those from sign-in and the purchase.
    const size_t from = heard.size();
    Tap(gift->goButtonReceive);
    // Calls the listener directly and not through a tap, so it must hold back the second claim
    // even if the button could no longer be tapped.
    gift->BtReceiveClickListener();  // a second tap while the claim travels sends nothing
    auto* popup = Top<LReward>(LReward::KEY);
    ASSERT_TRUE(popup);
    // The comparison adds 1 for each claim answer heard since the first tap; answers to other
    // requests add 0.
    int claims = 0;
    for (size_t i = from; i < heard.size(); ++i)
        claims += heard[i].code == APICode::EVENT_FIRSTPAY_RECEIVED;
    EXPECT_EQ(claims, 1);
    // The gift's gold is on the server and in the store, and the popup shows it with the items.
    EXPECT_GT(ServerGold(), goldBefore);
    EXPECT_EQ(store->_user.gold_money, ServerGold());
    // The amount is taken from the database and not written into the test: if the server's gold
    // rose by 500, one gold tile must show exactly 500. The loop stops at ShownCount(), so spare
    // tiles beyond the shown rewards are not read.
    bool goldTile = false;
    for (size_t i = 0; i < popup->ShownCount(); ++i)
        goldTile |= popup->uiItems[i]->dReward.productType == static_cast<int>(ProductType::GOLD) &&
                    popup->uiItems[i]->money == ServerGold() - goldBefore;
    EXPECT_TRUE(goldTile);
    // At least two tiles means that an item was granted besides the gold.
    EXPECT_GE(popup->ShownCount(), 2U);
    popup->BtCloseClickListener();

    // The row is gone from the list, and the server refuses a second claim.
    ASSERT_TRUE(Pump([&] { return Layers().IsCurrentLayer(LEvent::KEY); }));
    EXPECT_EQ(row("1"), nullptr);
    // Sent without going through the screen, which no longer offers the gift, so this tests the
    // server's own rule.
    EXPECT_EQ(
        Call(APICode::EVENT_FIRSTPAY_RECEIVED, [] { GameWebService::SendEventFirstPayReceivedRequest(); })
            .status,
        NxWebServiceStatus::ERROR);
}

TEST_F(EventScreensTest, LevelGiftOfThePlayersLevelIsClaimedOnce) {
    // The player reaches level 2 on the server and in the store.
    std::int64_t exp = 0;
    // Raises the experience in steps of 10 until the store's own table gives level 2, so the test
    // holds for other level tables too.
    while (store->GetLevel(exp).level < 2)
        exp += 10;
    {
        // The row is changed directly in the database, so the client hears nothing of it and the
        // store is updated separately below. The connection handle is gone at the end of this
        // block, before the app sends further requests.
        auto c = server_->Db().Acquire();
        c->Query("UPDATE users SET exp=? WHERE id=?", exp, static_cast<std::int64_t>(std::stoll(user.userid)))
            .Run();
    }
    store->UpdateUserExp(exp);
    // This flag must be set while the level 2 gift is unclaimed; the same call after the claim
    // must return false.
    EXPECT_TRUE(UILEventItem::HasNewGift("100", store.get()));

    Layers().ShowLayer(LLevelGift::KEY);
    auto* screen = Top<LLevelGift>(LLevelGift::KEY);
    ASSERT_TRUE(screen);
    // The rows are laid out before they are searched, because the scroll list supplies them by
    // entry index.
    screen->list->Layout();
    // Goes through the entries by index and skips those without a row of this type. Null therefore
    // means that no row currently shows the level, not that the level does not exist.
    auto rowOf = [&](int level) -> UILLevelGiftItem* {
        for (size_t i = 0; i < screen->list->Count(); ++i)
            if (auto* r = dynamic_cast<UILLevelGiftItem*>(screen->list->RowFor(i));
                r && r->dItem.ilevel == level)
                return r;
        return nullptr;
    };
    UILLevelGiftItem* row2 = rowOf(2);
    ASSERT_TRUE(row2);
    EXPECT_TRUE(row2->goReceive->ActiveSelf());
    EXPECT_FALSE(row2->goReceived->ActiveSelf());
    // Level 3 is checked only if the list has a row for it now; the test does not fail when there
    // is none.
    if (UILLevelGiftItem* row3 = rowOf(3)) {
        EXPECT_FALSE(row3->goReceive->ActiveSelf());  // not reached yet: dimmed, no buttons
        EXPECT_EQ(row3->imgBg->Tint(), row3->cBlack);
    }
    if (rig->HasShippedArt()) {
        EXPECT_TRUE(rig->Shot("level_gift_vi.png"));
    }

    // Taken just before the tap, so the later comparison shows the effect of the claim.
    const std::int64_t goldBefore = ServerGold();
    Tap(row2->goReceive);
    auto* popup = Top<LReward>(LReward::KEY);
    ASSERT_TRUE(popup);
    // The guest started with a fresh database, so exactly one row means that this tap was recorded
    // and recorded once.
    EXPECT_EQ(ServerInt("SELECT COUNT(*) FROM level_claims WHERE user_id=?"), 1);
    EXPECT_GT(ServerGold(), goldBefore);
    EXPECT_EQ(store->_user.gold_money, ServerGold());
    popup->BtCloseClickListener();
    ASSERT_TRUE(Pump([&] { return Layers().IsCurrentLayer(LLevelGift::KEY); }));
    // Looked up again because the list may have rebuilt or reassigned its rows after the claim,
    // which would make the old pointer show something else.
    row2 = rowOf(2);
    ASSERT_TRUE(row2);
    EXPECT_TRUE(row2->goReceived->ActiveSelf());
    EXPECT_FALSE(row2->goReceive->ActiveSelf());
    EXPECT_FALSE(UILEventItem::HasNewGift("100", store.get()));

    // The double claim without a video sends nothing and says so.
    const size_t from = heard.size();
    screen->BtReceiveX2ClickListener(row2->dItem);
    rig->app.Step();
    for (size_t i = from; i < heard.size(); ++i)
        EXPECT_NE(heard[i].code, APICode::LEVELUPREWARD_RECEIVE);
    // Asks the server directly for level 2 again; it must refuse from its own record of the claim,
    // whatever the screen allows.
    EXPECT_EQ(Call(APICode::LEVELUPREWARD_RECEIVE,
                   [] { GameWebService::SendEventLevelUpReceivedRequest(2, false); })
                  .status,
              NxWebServiceStatus::ERROR);
}

TEST_F(EventScreensTest, GiftScreensInChinese) {
    // The picture is what this test is for, so it is skipped as a whole without the art.
    if (!rig->HasShippedArt()) GTEST_SKIP() << "no shipped art in this build";
    rig->UseLanguage("zh-CN");
    // Only the store learns of this experience. That is enough here, because the screen is shown
    // and nothing is claimed.
    store->UpdateUserExp(100000);
    Layers().ShowLayer(LLevelGift::KEY);
    ASSERT_TRUE(Top<LLevelGift>(LLevelGift::KEY));
    rig->app.StepSeconds(1);
    EXPECT_TRUE(rig->Shot("level_gift_zh-CN.png"));
}

TEST_F(EventScreensTest, DailyGiftOnTheFifthDay) {
    auto record = Payload<DEventDailyReward>(
        Call(APICode::EVENT_DAILYREWARD_CHECK, [] { GameWebService::SendEventDailyRewardCheckRequest(); }));
    ASSERT_FALSE(record.item.empty());
    // The index counts from 0, so 4 is the fifth day. The server's record is changed locally,
    // which avoids playing through four earlier days.
    record.current = 4;
    for (const char* lang : {"vi", "zh-CN"}) {
        rig->UseLanguage(lang);
        // The popup is opened by key alone and gets its gifts from this shared record, so the
        // record must be in place before ShowLayer.
        EventPopupRecords::dailyReward = record;
        Layers().ShowLayer(LEventDailyReward::KEY);
        auto* popup = Top<LEventDailyReward>(LEventDailyReward::KEY);
        ASSERT_TRUE(popup);
        ASSERT_GE(popup->uiItems.size(), 5U);
        for (size_t i = 0; i < 5; ++i) {
            // With current at 4, tiles 0 to 3 carry the received mark and not the today mark, and
            // tile 4 the reverse.
            EXPECT_EQ(popup->uiItems[i]->goReceived->ActiveSelf(), i < 4) << i;
            EXPECT_EQ(popup->uiItems[i]->goToday->ActiveSelf(), i == 4) << i;
        }
        // A missing translation becomes "?", so the comparison fails with readable text instead of
        // reading an empty optional.
        EXPECT_EQ(popup->uiItems[4]->txtName->Text(), rig->loc->Translate("TODAY").value_or("?"));
        EXPECT_TRUE(popup->goBtReceive->ActiveSelf());
        // Shown today: the start-up sequence does not open it again.
        EXPECT_TRUE(store->_userCache->GetEventByType(GameEventType::DAILY_REWARD)
                        .IsReceivedOrShowPopuped(store->UpdateServerTime(), true));
        if (rig->HasShippedArt()) {
            EXPECT_TRUE(rig->Shot(std::string("daily_gift_day5_") + lang + ".png"));
        }
        popup->BtCloseClickListener();
        // Gives the closing popup time to finish before the next language opens the same layer.
        rig->app.StepSeconds(0.8);
    }
}

TEST_F(EventScreensTest, RewardPopupWithOneAndSevenRewards) {
    if (!rig->HasShippedArt()) GTEST_SKIP() << "no shipped art in this build";
    // Builds a reward string from what the shop really holds: 5000 gold first, then items written
    // as id-3, for example "5000,a-3,b-3".
    const std::string list = "5000," + [&] {
        std::string items;
        for (const DShopItem& s : *store->_shopItems) {
            const int t = s.GetProductType();
            // Items a gift grants: cards, boards, avatars, frames and backgrounds.
            if (t != static_cast<int>(ProductType::PUZZLE) && t != static_cast<int>(ProductType::BOARD) &&
                t != static_cast<int>(ProductType::AVATAR) && t != static_cast<int>(ProductType::BORDER) &&
                t != static_cast<int>(ProductType::BACKGROUND))
                continue;
            // Five commas mean six items. With the gold that makes seven rewards, the larger of
            // the two counts tested.
            if (std::count(items.begin(), items.end(), ',') >= 5) break;
            items += (items.empty() ? "" : ",") + s.shopid + "-3";
        }
        return items;
    }();
    for (const char* lang : {"vi", "zh-CN"}) {
        rig->UseLanguage(lang);
        for (size_t count : {size_t{1}, size_t{7}}) {
            // The parsed list may contain empty entries, which are passed over below. If too few
            // real ones remain, the size check fails before the popup opens.
            auto rewards = RewardStrings::GetRewardsFromString(list, store.get());
            std::vector<DRewardItem> shown;
            for (auto& r : rewards)
                if (r && shown.size() < count) shown.push_back(*r);
            ASSERT_EQ(shown.size(), count);
            // Here the popup is opened directly and filled by Init, without a claim, so the number
            // of rewards is the test's choice. Init comes before the wait, so the picture shows
            // the filled tiles.
            auto* popup = Layers().ShowLayer<LReward>(LReward::KEY);
            ASSERT_TRUE(popup);
            popup->Init(shown, "");
            rig->app.StepSeconds(0.8);
            EXPECT_EQ(popup->ShownCount(), count);
            EXPECT_TRUE(rig->Shot("reward_popup_" + std::to_string(count) + "_" + lang + ".png"));
            // The same layer is used four times, twice in each language, so each round closes it
            // and waits before the next one opens it.
            popup->BtCloseClickListener();
            rig->app.StepSeconds(0.8);
        }
    }
}

}  // namespace
}  // namespace vexaquz
