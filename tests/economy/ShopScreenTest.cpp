// The shop on the headless stage with the shipped art and translations: its tabs and tiles from
// the store's catalogue, the duration popup and confirmations, and the answers it acts on, with
// the web client against a scripted backend that records each request.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>

#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "backend/RecordingBackend.h"
#include "economy/EconomyLayers.h"
#include "economy/LReward.h"
#include "economy/LShop.h"
#include "economy/LShopPopup.h"
#include "economy/TabLShopGoldPackage.h"
#include "economy/TabLShopOther.h"
#include "economy/UILRewardItem.h"
#include "economy/UITabGoldPackageItem.h"
#include "economy/UITabShopOtherItem.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLayers.h"
#include "puzzle/PuzzleGameState.h"
#include "runtime/HttpFrameService.h"
#include "support/StoreScreenRig.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxText.h"

namespace vexaquz {
namespace {

// A signed-in player with a fixed catalogue, bag and gift times opens the shop through the menu
// bar, and the tests act on its tiles and popups as a player would. A purchase test sets the
// backend's answer first, picks a tile, confirms in the popup, waits until the request is
// recorded, and settles before it reads the store and the widgets. That order matters, because a
// recorded request does not mean its answer has been handled. The fixture's data are shared by all
// the tests, so the expected counts and prices follow from the records built here.
DShopItem Item(std::string shopid, int type, std::string img, std::string price, std::string real,
               std::string days, std::string hot = "0", std::string note = "") {
    DShopItem s;
    s.shopid = std::move(shopid);
    s.product_type_id = std::to_string(type);
    s.img_id = std::move(img);
    s.produc_name = "name of " + s.img_id;
    s.price = std::move(price);
    s.real_price = std::move(real);
    s.time_expire = std::move(days);
    s.is_hot = std::move(hot);
    s.note = std::move(note);
    return s;
}

// The catalogue the stand-in server ships, as "shopList" gives it.
std::vector<DShopItem> Catalogue() {
    // Prices, real prices and durations are lists split by "|" and matched by position: the third
    // option of "wood" costs 12000 instead of 15000 and lasts 0 days, which means permanent. The
    // tests pick tiles by index, so the order within a type matters: "wood" must stay before
    // "jade".
    return {
        Item("101", 8, "energie", "200", "200", "0"),
        Item("151", 9, "quz.vexa.pack1", "1500", "1200", "0", "0", "101-5,102-2,103-2"),
        Item("152", 9, "quz.vexa.pack2", "4000", "3000", "0", "1", "101-12,102-6,103-6"),
        Item("153", 9, "quz.vexa.pack3", "9000", "6000", "0", "0", "101-30,102-15,103-15,2000"),
        Item("201", 2, "wood", "3000|6000|15000", "2500|5000|12000", "7|30|0"),
        Item("202", 2, "jade", "20000", "20000", "0", "1"),
        Item("301", 3, "general", "2000|8000", "2000|6000", "7|0"),
        Item("302", 3, "horse", "5000", "5000", "0"),
        Item("401", 4, "gold", "3000|9000", "3000|9000", "7|0"),
        Item("402", 4, "dragon", "12000", "10000", "0", "1"),
        Item("501", 5, "river", "2500|7000", "2500|7000", "7|0"),
        Item("502", 5, "mountain", "8000", "8000", "0"),
    };
}

// Removes every tag, with or without attributes. Square brackets stay, so a confirmation can be
// searched for a duration such as "[7 ngày]".
std::string Plain(const std::string& rich) {
    return std::regex_replace(rich, std::regex("</?[^>]+>"), "");
}

// Adds the puzzle state, the menu bar and a signed-in account to the store rig. The language is a
// constructor argument so that the screenshot suite can pass its parameter through.
class ShopScreenTest : public vxtest::StoreScreenRig {
protected:
    explicit ShopScreenTest(const std::string& language = "vi") : StoreScreenRig(language) {
        puzzles_ = std::make_unique<PuzzleGameState>(*client_, *store_);
        RegisterEconomyLayers(registry_);
        RegisterMenuLayers(registry_);
        // ShowLayer must look in the registry filled just above, so this is set before the menu
        // bar is built and any page opened.
        rig.layers->resources = &registry_;
        bar_ = &AddMenuBar(rig.app.Scene(), *rig.layers, rig.ui);
        // The time of the last catalogue request is static and outlives a test. Left over from an
        // earlier one, it could keep the shop from asking and make the request counts depend on
        // the order of the tests.
        LShop::ResetCatalogueAge();
        SignedIn();
    }
    // The widgets go first, and the flush completes their removal, while the puzzle state and the
    // rig's store and client still exist. Resetting the puzzle state earlier would leave live
    // widgets beside a destroyed object.
    ~ShopScreenTest() override {
        rig.app.Scene().DestroyChildren();
        rig.app.GetStage().Flush();
        puzzles_.reset();
    }

    // The numbers here are the starting point of later checks: 12500 gold, 3 energy, "jade" owned
    // and "wood" not.
    void SignedIn() {
        DUserInfo user;
        user.userid = "42";
        user.display_name = "Kỳ thủ Huế";
        user.gold_money = 12500;
        store_->SetUserInfo(user, SigninType::GUEST);
        store_->SetShopItems(Catalogue());
        DBagList bag;
        bag.time_server = kServerNow;
        DBagItem energy;
        energy.shopid = "101";
        energy.img_id = "energie";
        energy.product_type_id = "8";
        // For energy this field is the count, so the player has 3; for the board below the same
        // field is a duration, and "0" means it never runs out.
        energy.time_expire = "3";
        DBagItem jade;  // owned for good
        jade.shopid = "202";
        jade.img_id = "jade";
        jade.product_type_id = "2";
        jade.time_expire = "0";
        bag.data = {energy, jade};
        store_->SetUserItem(bag);
        // Free gold due now, free energy in 2 hours.
        store_->_freeGold.free_gold = "500";
        store_->_freeGold.free_tim = 2;
        store_->_freeGold.time_server = kServerNow;
        // "0" makes the gift claimable at once, while a date is compared with the server time
        // above, not with the clock of the machine running the test.
        store_->_freeGold.next_time = "0";
        store_->_freeGold.next_time_tim = "2027-01-01 09:00:00";
    }

    // Goes through the menu bar rather than showing the layer directly, so the shop gets its tab
    // index the way the game passes it. The step lets the opened page run a frame before a test
    // reads it.
    LShop& OpenShop(int tab) {
        bar_->OpenTabMainMenu();  // the shop opens over a main screen
        bar_->OpenTabShop(tab);
        rig.app.Step();
        auto* shop = rig.layers->GetLayer<LShop>();
        // An ASSERT cannot be used here, since it returns nothing and this function must return a
        // reference.
        EXPECT_NE(shop, nullptr);
        return *shop;
    }

    // The count is the total since the test began, so a second request is awaited with 2, not 1.
    // Each turn gives the network up to 2 ms and then runs a frame, since both are needed for
    // progress. The limit is 10 seconds of real time, after which false lets the caller's ASSERT
    // fail instead of hanging. It returns once the requests are recorded, which is why callers
    // settle afterwards.
    bool AwaitRequests(const std::string& key, size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Requests(key) < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            http_.Wait(std::chrono::milliseconds(2));
            rig.app.Step();
        }
        return true;
    }

    NxSdk::LPopup* Popup() const { return rig.layers->GetLayer<NxSdk::LPopup>(); }
    // Gives an empty text when no popup is open, so a search in it fails as an ordinary
    // expectation instead of crashing.
    std::string PopupText() const {
        auto* popup = Popup();
        return popup ? Plain(popup->Message().Text()) : std::string();
    }

    std::unique_ptr<PuzzleGameState> puzzles_;
    MenuBarController* bar_ = nullptr;
};

// Tab 1 lists the boards, two in the catalogue, so one placeholder fills the row of three.
TEST_F(ShopScreenTest, ItemTabsShowTilesBadgesOwnedMarksAndPlaceholders) {
    LShop& shop = OpenShop(1);
    TabLShopOther& tab = *shop.tabOther;
    ASSERT_TRUE(tab.ActiveSelf());
    EXPECT_FALSE(shop.tabGold->ActiveSelf());
    ASSERT_EQ(tab.ShownTiles(), 2U);
    EXPECT_EQ(tab.ShownPlaceholders(), 1U);
    UITabShopOtherItem& wood = *tab.uiItems[0];
    EXPECT_EQ(wood.txtName->Text(), rig.loc->Translate("5_Shops/BOARD_WOOD"));
    // The price shown is the first option's, but the badge below belongs to the permanent one:
    // 2500 for 3000 alone would read 17%.
    EXPECT_EQ(wood.txtPrice->Text(), "2,500");
    EXPECT_TRUE(wood.goSaleOff->ActiveSelf());  // 12000 for 15000: 20% off
    EXPECT_EQ(wood.txtSaleOff->Text(), "20%");
    EXPECT_FALSE(wood.goHot->ActiveSelf());
    EXPECT_FALSE(wood.goBuyed->ActiveSelf());
    UITabShopOtherItem& jade = *tab.uiItems[1];
    // The price and real price of "jade" are equal, so there is no discount to displace the hot
    // badge. Its owned mark comes from the bag, not from the catalogue.
    EXPECT_TRUE(jade.goHot->ActiveSelf());
    EXPECT_FALSE(jade.goSaleOff->ActiveSelf());
    EXPECT_TRUE(jade.goBuyed->ActiveSelf());

    // Placeholders for 0, 2 and 4 entries of a type.
    struct Case {
        size_t entries, placeholders;
    };
    // The same tab is filled three times, so it must both add tiles and hide those left over. With
    // 4 entries the row is already full and no placeholder may remain.
    for (const Case c : {Case{0, 3}, Case{2, 1}, Case{4, 0}}) {
        std::vector<DShopItem> items;
        for (size_t i = 0; i < c.entries; ++i)
            items.push_back(Item("9" + std::to_string(i), 5, "bg" + std::to_string(i), "100", "100", "0"));
        store_->SetShopItems(items);
        // The tab is filled again by hand after the store's catalogue has been replaced, so the
        // tiles are built from the new list.
        tab.Init(ProductType::BACKGROUND);
        EXPECT_EQ(tab.ShownTiles(), c.entries);
        EXPECT_EQ(tab.ShownPlaceholders(), c.placeholders) << c.entries;
        // A tile without a translation shows the catalogue's name.
        if (c.entries) {
            EXPECT_EQ(tab.uiItems[0]->txtName->Text(), "name of bg0");
        }
    }
}

// There are three outcomes: an item owned for good opens nothing, one with several options opens
// the durations, and the choice made there leads to the confirmation.
TEST_F(ShopScreenTest, TappingATileOpensTheDurationsOrTheConfirmation) {
    LShop& shop = OpenShop(1);
    TabLShopOther& tab = *shop.tabOther;
    // Owned for good: nothing happens.
    tab.SelectItem(*tab.uiItems[1]);
    rig.app.Step();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(rig.layers->GetLayer<LShopPopup>(), nullptr);

    tab.SelectItem(*tab.uiItems[0]);
    rig.app.Step();
    auto* durations = rig.layers->GetLayer<LShopPopup>();
    ASSERT_NE(durations, nullptr);
    ASSERT_EQ(durations->ShownBoxes(), 3U);
    EXPECT_EQ(durations->txtDays[0]->Text(), "7 ngày");
    EXPECT_EQ(durations->txtDays[1]->Text(), "30 ngày");
    EXPECT_EQ(durations->txtDays[2]->Text(), "Vĩnh viễn");
    EXPECT_EQ(durations->txtDayPrices[2]->Text(), "12,000");
    // The popup has more boxes than this item has options, and a box without an option must be
    // hidden.
    EXPECT_FALSE(durations->goDays[3]->ActiveSelf());
    // The first box is selected on opening, so buying without a tap on any box still has a defined
    // duration.
    EXPECT_EQ(durations->Selected(), 0);
    // Each box shows its own discount: 2500 for 3000, then 12000 for 15000.
    EXPECT_EQ(durations->uiItem->txtSaleOff->Text(), "17%");
    durations->goDays[2]->Click();
    EXPECT_EQ(durations->Selected(), 2);
    EXPECT_EQ(durations->uiItem->txtSaleOff->Text(), "20%");
    EXPECT_FALSE(durations->uiItem->goHot->ActiveSelf());
    EXPECT_GE(rig.sounds.Count("tabclick_1"), 1);
    rig.Shot("shop_durations_vi.png");

    // The confirmation must follow the box selected last, the permanent one at 12,000, and not the
    // 2,500 that was selected on opening.
    durations->BtBuyClickListener();
    rig.app.Step();
    EXPECT_NE(PopupText().find("[Vĩnh viễn]"), std::string::npos) << PopupText();
    EXPECT_NE(PopupText().find("12,000"), std::string::npos) << PopupText();
}

// One timed price is confirmed for that duration, not as permanent.
TEST_F(ShopScreenTest, OnePriceWithADurationIsConfirmedWithIt) {
    // Replaced before the shop opens, so the avatar tab is built from this single item. With one
    // option the duration popup is skipped, and the confirmation alone has to state the 7 days.
    store_->SetShopItems({Item("301", 3, "general", "2000", "2000", "7")});
    LShop& shop = OpenShop(2);
    ASSERT_EQ(shop.tabOther->ShownTiles(), 1U);
    shop.tabOther->SelectItem(*shop.tabOther->uiItems[0]);
    rig.app.Step();
    EXPECT_EQ(rig.layers->GetLayer<LShopPopup>(), nullptr);
    EXPECT_NE(PopupText().find("[7 ngày]"), std::string::npos) << PopupText();
}

// Each return to the main menu and back counts as a new showing, and it is the showing that
// decides whether to ask. The expected totals therefore grow from 1 to 2 to 3, with one showing in
// between that adds none.
TEST_F(ShopScreenTest, CatalogueIsAskedForOnlyWhenOlderThanTenMinutes) {
    Reply("shopList", "not a catalogue");
    OpenShop(0);
    ASSERT_TRUE(AwaitRequests("shopList", 1));
    Settle();
    // An unreadable catalogue is not stamped: the store keeps the old one, the next showing asks again.
    EXPECT_FALSE(LShop::lastTimeGetShop.has_value());
    ASSERT_TRUE(store_->_shopItems.has_value());
    EXPECT_EQ(store_->_shopItems->size(), Catalogue().size());

    // Only the fields sent here are filled; name, hot flag and note are left out, and the list
    // must still count as readable and be stamped.
    nlohmann::json list = nlohmann::json::array();
    for (const DShopItem& s : Catalogue())
        list.push_back({{"shopid", s.shopid},
                        {"product_type_id", s.product_type_id},
                        {"img_id", s.img_id},
                        {"price", s.price},
                        {"real_price", s.real_price},
                        {"time_expire", s.time_expire}});
    Reply("shopList", list.dump());
    bar_->OpenTabMainMenu();
    rig.app.Step();
    OpenShop(0);
    ASSERT_TRUE(AwaitRequests("shopList", 2));
    Settle();
    EXPECT_TRUE(LShop::lastTimeGetShop.has_value());

    // Ages told on the loop's clock rather than ten minutes of frames.
    bar_->OpenTabMainMenu();
    rig.app.Step();
    // The limit is 600 seconds: 590 is still fresh and leaves the total at 2, while 610 further
    // down is stale and brings the third request.
    LShop::lastTimeGetShop = rig.ui.GetScheduler().Now() - 590;
    OpenShop(0);
    Settle();
    EXPECT_EQ(Requests("shopList"), 2U);
    bar_->OpenTabMainMenu();
    rig.app.Step();
    LShop::lastTimeGetShop = rig.ui.GetScheduler().Now() - 610;
    OpenShop(0);
    ASSERT_TRUE(AwaitRequests("shopList", 3));
}

// A change of tab plays one sound and swaps the content, while choosing the current tab again does
// neither.
TEST_F(ShopScreenTest, TabsSwitchWithASoundAndRememberTheLastOne) {
    LShop& shop = OpenShop(0);
    EXPECT_TRUE(shop.tabGold->IsOpen());
    // Taken after opening, so a sound played by the opening itself cannot upset the comparison.
    const int before = rig.sounds.Count("tabclick_1");
    shop.OnTabChange(3);
    EXPECT_EQ(rig.sounds.Count("tabclick_1"), before + 1);
    EXPECT_EQ(shop.tabOther->currentType, ProductType::BORDER);
    EXPECT_FALSE(shop.tabGold->ActiveSelf());
    shop.OnTabChange(3);  // the same tab: nothing
    EXPECT_EQ(rig.sounds.Count("tabclick_1"), before + 1);
    bar_->OpenTabMainMenu();
    rig.app.Step();
    // This value asks for the tab used last instead of naming one, so the shop must come back on 3
    // with the borders.
    bar_->OpenTabShop(MenuPageScreen::PAGE_LAST);
    rig.app.Step();
    EXPECT_EQ(shop.lastIndex, 3);
    EXPECT_EQ(shop.tabOther->currentType, ProductType::BORDER);
}

// Follows one purchase to the end: the answer sets the gold, puts the item in the bag and marks
// the tile, all without the shop being opened again.
TEST_F(ShopScreenTest, PurchaseTakesTheGoldAndTheGrantedItemAtOnce) {
    LShop& shop = OpenShop(1);
    // The total does not fit in 32 bits, so a narrow conversion on the way would show. In "201-0"
    // the first part is the shop id of "wood" and the 0 is its duration, permanent.
    Reply("shopBuy", R"({"money":"5000000000","money_add":"0","gao":"","list_item":"201-0"})");
    shop.tabOther->SelectItem(*shop.tabOther->uiItems[0]);
    rig.app.Step();
    auto* durations = rig.layers->GetLayer<LShopPopup>();
    ASSERT_NE(durations, nullptr);
    durations->SelectDay(2);
    durations->BtBuyClickListener();
    rig.app.Step();
    ASSERT_NE(Popup(), nullptr);
    Popup()->ResultAction(true);
    ASSERT_TRUE(AwaitRequests("shopBuy", 1));
    Settle();
    // Only the leading digits are compared, so the price may be sent with or without decimals.
    EXPECT_EQ(backend_.Requests().back().params["real_price"].substr(0, 5), "12000");
    // The answer's total replaces the gold. Taking the price off locally would give 12500 - 12000
    // = 500.
    EXPECT_EQ(store_->_user.gold_money, 5000000000LL);
    EXPECT_TRUE(store_->CheckShopBuyedForever("wood", ProductType::BOARD));
    EXPECT_TRUE(shop.tabOther->uiItems[0]->goBuyed->ActiveSelf());
    EXPECT_EQ(rig.sounds.Count("done"), 1);
}

// The gold gift is due and the energy gift is not, so one opening covers both a claim and a
// countdown.
TEST_F(ShopScreenTest, FreeGiftsClaimAtOnceWithoutAVideoAndCountDownOtherwise) {
    LShop& shop = OpenShop(0);
    TabLShopGoldPackage& gold = *shop.tabGold;
    EXPECT_TRUE(gold.uiGoldFree->canGetReward);
    EXPECT_TRUE(gold.uiGoldFree->goNotify->ActiveSelf());
    EXPECT_FALSE(gold.uiHeartFree->canGetReward);
    // Two hours are 7200 seconds; the tolerance covers the time that passes while the shop opens.
    EXPECT_NEAR(gold.uiHeartFree->timeCountdown->GetSeconds(), 7200, 2);
    EXPECT_EQ(gold.uiGoldFree->txtReward->Text(), "500");
    // Three package tiles with their counts and prices.
    ASSERT_EQ(gold.uiPacks.size(), 3U);
    EXPECT_EQ(gold.uiPacks[0]->txtReward->Text(), "x5");
    // The gold tab groups thousands with a dot, whereas the item tabs above use a comma.
    EXPECT_EQ(gold.uiPacks[2]->txtPrice->Text(), "6.000");

    // Energy not due: a toast and no request.
    gold.BtFreeHeartClickListener();
    Settle();
    EXPECT_EQ(Requests("freeHeart"), 0U);

    // The total is 2^32 + 500, so a value cut to 32 bits would read 500, the same as the gift
    // itself.
    Reply("freeGold", R"({"money":"4294967796","money_add":"500","gao":"","list_item":"500"})");
    gold.BtFreeGoldClickListener();
    ASSERT_TRUE(AwaitRequests("freeGold", 1));
    Settle();
    EXPECT_EQ(store_->_user.gold_money, 4294967796LL);
    auto* reward = rig.layers->GetLayer<LReward>();
    ASSERT_NE(reward, nullptr);
    ASSERT_EQ(reward->ShownCount(), 1U);
    // At least one is enough, so the check passes whether the shop asks for the next gift time on
    // opening, after the claim, or both.
    EXPECT_GE(Requests("freeGoldCheck"), 1U);
}

// The backend's energy total is the count; tim_add is only shown.
TEST_F(ShopScreenTest, FreeEnergyTakesTheTotalAndShowsTheAddition) {
    // Set before the shop opens, so the energy gift is already claimable when its tab is shown.
    store_->_freeGold.next_time_tim = "0";
    LShop& shop = OpenShop(0);
    ASSERT_TRUE(shop.tabGold->uiHeartFree->canGetReward);
    Reply("freeHeart", R"({"tim":"5","tim_add":"2"})");
    shop.tabGold->BtFreeHeartClickListener();
    ASSERT_TRUE(AwaitRequests("freeHeart", 1));
    Settle();
    const DBagItem* energy = store_->GetBagItemContain(ProductType::PUZZLE, ShopImgID::PUZZLE_ENERGINE);
    ASSERT_NE(energy, nullptr);
    // The bag held 3 and the answer's total is 5; adding that total to the bag would give 8.
    EXPECT_EQ(energy->GetNumber(), 5);
    auto* reward = rig.layers->GetLayer<LReward>();
    ASSERT_NE(reward, nullptr);
    ASSERT_EQ(reward->ShownCount(), 1U);
}

// A package bought from the gold tab: the gold of the answer, the contents into the bag once and
// the reward popup; an answer to a purchase the shop did not make is left to its screen.
TEST_F(ShopScreenTest, PackageFromTheGoldTabGrantsItsContentsOnce) {
    LShop& shop = OpenShop(0);
    Reply("shopBuyPack", R"({"money":"11300","money_add":"0","gao":"","list_item":"101-5,102-2,103-2"})");
    shop.tabGold->uiPacks[0]->Click();
    rig.app.Step();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_NE(PopupText().find("1.200"), std::string::npos) << PopupText();
    Popup()->ResultAction(true);
    ASSERT_TRUE(AwaitRequests("shopBuyPack", 1));
    Settle();
    // The answer's total equals 12500 less the package's real price of 1200, not its list price of
    // 1500.
    EXPECT_EQ(store_->_user.gold_money, 11300);
    const DBagItem* energy = store_->GetBagItemContain(ProductType::PUZZLE, ShopImgID::PUZZLE_ENERGINE);
    ASSERT_NE(energy, nullptr);
    // The package's "101-5" adds to the 3 in the bag, 3 + 5 = 8. Granted twice, it would be 13.
    EXPECT_EQ(energy->GetNumber(), 8);
    auto* reward = rig.layers->GetLayer<LReward>();
    ASSERT_NE(reward, nullptr);
    EXPECT_GE(reward->ShownCount(), 1U);

    // Another screen's purchase: nothing here.
    GameWebService::SendShopBuyPackRequest("151", 1200);
    ASSERT_TRUE(AwaitRequests("shopBuyPack", 2));
    Settle();
    EXPECT_EQ(store_->GetBagItemContain(ProductType::PUZZLE, ShopImgID::PUZZLE_ENERGINE)->GetNumber(), 8);
}

TEST_F(ShopScreenTest, FailedPurchaseChangesNoGold) {
    LShop& shop = OpenShop(4);
    // Set before the purchase is confirmed, so the first request already fails. The gold is still
    // the full 12500 afterwards, which shows that the price is not taken in advance, and the tile
    // gets no owned mark.
    Fail("shopBuy");
    shop.tabOther->SelectItem(*shop.tabOther->uiItems[1]);  // one price, permanent
    rig.app.Step();
    ASSERT_NE(Popup(), nullptr);
    Popup()->ResultAction(true);
    ASSERT_TRUE(AwaitRequests("shopBuy", 1));
    Settle();
    EXPECT_EQ(store_->_user.gold_money, 12500);
    EXPECT_FALSE(shop.tabOther->uiItems[1]->goBuyed->ActiveSelf());
}

// Every tab and the duration popup, in Vietnamese and Chinese.
class ShopShots : public ShopScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The parameter has to reach the base constructor, because the language is chosen while the
    // rig is being built.
    ShopShots() : ShopScreenTest(GetParam()) {}
};

TEST_P(ShopShots, EveryTabAndTheDurations) {
    const std::string lang = GetParam();
    LShop& shop = OpenShop(0);
    rig.app.StepSeconds(1);
    // The shop opens on tab 0, so the first change does nothing and that tab is captured as it
    // opened.
    for (int tab = 0; tab < LShop::TAB_COUNT; ++tab) {
        shop.OnTabChange(tab);
        // Calling the change directly bypasses the tab bar, so the bar is set by hand to match the
        // content in the picture.
        shop.tabSlide->Init(tab);
        rig.app.StepSeconds(0.5);
        EXPECT_TRUE(rig.Shot("shop_tab" + std::to_string(tab) + "_" + lang + ".png"));
    }
    // Back to the boards, whose first item has three options and so opens the duration popup. Its
    // first box is still selected when the confirmation is captured.
    shop.OnTabChange(1);
    shop.tabSlide->Init(1);
    shop.tabOther->SelectItem(*shop.tabOther->uiItems[0]);
    rig.app.StepSeconds(1);
    EXPECT_TRUE(rig.Shot("shop_durations_" + lang + ".png"));
    auto* durations = rig.layers->GetLayer<LShopPopup>();
    ASSERT_NE(durations, nullptr);
    durations->BtBuyClickListener();
    rig.app.StepSeconds(1);
    EXPECT_TRUE(rig.Shot("shop_confirm_" + lang + ".png"));
}

// A test name may hold only letters, digits and underscores, so "zh-CN" is written without its
// hyphen.
INSTANTIATE_TEST_SUITE_P(Languages, ShopShots, ::testing::Values("vi", "zh-CN"),
                         [](const auto& info) { return std::string(info.param) == "vi" ? "vi" : "zhCN"; });

}  // namespace
}  // namespace vexaquz
