// The player store against a real data folder and preferences in a scratch directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "backend/DatabaseManager.h"
#include "common/NxCommon.h"
#include "common/NxTranslator.h"
#include "runtime/DataFolder.h"
#include "runtime/MainLoop.h"
#include "runtime/Preferences.h"
#include "runtime/VirtualClock.h"
#include "runtime/services/testing/FakeServices.h"

namespace vexaquz {
namespace {

namespace fs = std::filesystem;

// Knows two keys and returns others unchanged, so an expected name such as "Default 1" shows that
// the store asked for a translation.
class FakeTranslator : public NxSdk::NxTranslator {
public:
    std::string GetLanguageTranslation(std::string_view key) const override {
        if (key == "GOLD") return "Gold";
        if (key == "5_Shops/BORDER_DEFAULT") return "Default";
        return std::string(key);
    }
};

const char* GAME_CONFIG = R"({"gameName":"Test","defaultBoards":["default1","default2"],
    "defaultAvatars":["default1","default2"],"defaultBorders":["default1"],"defaultBachgrounds":["default1","default2"]})";

// One scratch data folder per test; "runs" of the app are stores built one after another on it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* out = std::getenv("VX_TEST_OUTPUT_DIR");
        fs::path base = out ? fs::path(out) : fs::temp_directory_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = base / "store" / (std::string(info->test_suite_name()) + "." + info->name());
        // Cleared before the test and not after it, so the files of a finished run stay on disk
        // for inspection.
        fs::remove_all(root_);
        folder_ = std::make_unique<vx::DataFolder>(root_);
        ASSERT_TRUE(folder_->Ensure());
        // A fixed key, so that a password protected by one store can be read by the next one.
        key_.fill(0x5a);
        Restart();
    }

    // Drops the store and the preferences object and builds them again from the disk.
    void Restart(std::string levelAsset = "[0, 100, 200]") {
        // The store goes first because it was given a reference to the preferences. Both are gone
        // before their successors are built, so the new objects can take their state only from the
        // disk, and the new store can become the instance.
        store_.reset();
        prefs_.reset();
        prefs_ = std::make_unique<vx::Preferences>(*folder_);
        DatabaseManager::Services services{*prefs_, *folder_};
        // keyAvailable_ and key_ are read here, so a test that changes them must call Restart for
        // the change to count.
        credentials_.key = keyAvailable_ ? std::optional<vx::CredentialKey>(key_) : std::nullopt;
        services.credentials = &credentials_;
        services.translator = &translator_;
        // Reads the member at the time of the call, so a test moves the store's clock simply by
        // adding to localNow_.
        services.localClock = [this] { return localNow_; };
        store_ = std::make_unique<DatabaseManager>(
            std::move(services), DatabaseManager::Resources{GAME_CONFIG, std::move(levelAsset)});
    }

    // The avatar is the second default on purpose: a test can then tell the account's choice from
    // a plain first default.
    void SignIn(const std::string& userid = "1001") {
        DUserInfo user;
        user.userid = userid;
        user.avatar = "default2";
        user.border = "default1";
        store_->SetUserInfo(user, SigninType::GUEST);
    }

    // A parse failure ends only this helper, so the test goes on with the bag it had before.
    void LoadBag(const char* json) {
        auto bag = vx::ParseRecord<DBagList>(json);
        ASSERT_TRUE(bag) << bag.error;
        store_->SetUserItem(*bag);
    }

    // Shop ids used by the reward strings: 12 and 13 are counted puzzle items, 20 is a board and
    // 30 a card whose picture id has a long prefix.
    void LoadShop() {
        auto shop = vx::ParseRecord<std::vector<DShopItem>>(R"([
            {"shopid":"12","product_type_id":"8","img_id":"hint","produc_name":"Hint"},
            {"shopid":"13","product_type_id":"8","img_id":"energie","produc_name":"Energy"},
            {"shopid":"20","product_type_id":"2","img_id":"wood","produc_name":"Wood board"},
            {"shopid":"30","product_type_id":"7","img_id":"quz.vexa.renamecard","produc_name":"Rename"}])");
        ASSERT_TRUE(shop) << shop.error;
        store_->SetShopItems(*shop);
    }

    // A file that cannot be read gives an empty string, in which no search finds anything.
    std::string ReadFileText(const std::string& name) {
        auto file = folder_->Read(name);
        return file ? *file.data : std::string();
    }

    fs::path root_;
    std::unique_ptr<vx::DataFolder> folder_;
    std::unique_ptr<vx::Preferences> prefs_;
    std::unique_ptr<DatabaseManager> store_;
    FakeTranslator translator_;
    vx::testing::FakeCredentialStore credentials_;
    PasswordCipher::Key key_{};
    bool keyAvailable_ = true;
    // Fifty years of 365 days after the clock's epoch, well away from the server times in the
    // bags. Expiry dates that come out in 2024 therefore show that server time was used.
    DBagList::LocalTime localNow_{std::chrono::hours(24 * 365 * 50)};
};

// time_expire has three meanings here: a count for the hint (3), an end date for the board, and
// "0" for the background, which is owned for good. Only the background is marked as in use.
const char* BAG = R"({"time_server":"2024-05-01 12:00:00","data":[
    {"id":"1","img_id":"hint","product_type_id":"8","product_type":"PUZZLE","time_expire":"3"},
    {"id":"2","img_id":"wood","product_type_id":"2","product_type":"BOARD","time_expire":"2024-05-03 12:00:00","is_expire":"1"},
    {"id":"3","img_id":"sky","product_type_id":"5","product_type":"BACKGROUND","time_expire":"0","active":"1"}]})";

TEST_F(StoreTest, LevelsFromRunningSums) {
    // The asset lists steps and the store keeps their running sums: 0, then 0 + 100 = 100, then
    // 100 + 200 = 300.
    EXPECT_EQ(store_->_levelConfigs, (std::vector<std::int32_t>{0, 100, 300}));
    struct Case {
        std::int64_t exp;
        DUserlevel level;
    };
    // Fields are level, points inside it and its span. 150 lies between 100 and 300, so it is
    // level 2 with 150 - 100 = 50 of 200. At the last threshold the total itself is reported, 300,
    // against MAX_LEVEL_EXP. INT64_MAX has a low half of -1 and so counts as nothing earned.
    const Case cases[] = {
        {0, {1, 0, 100}},
        {1, {1, 1, 100}},
        {150, {2, 50, 200}},
        {299, {2, 199, 200}},
        {300, {3, 300, DatabaseManager::MAX_LEVEL_EXP}},
        {(std::int64_t{1} << 32) + 150, {2, 50, 200}},  // only the low 32 bits count
        {std::int64_t{1} << 31, {1, 0, 100}},           // low half negative: nothing earned
        {INT64_MAX, {1, 0, 100}},
        {-5, {1, 0, 100}},
    };
    for (const Case& c : cases) {
        DUserlevel got = store_->GetLevel(c.exp);
        EXPECT_EQ(got, c.level) << c.exp << " -> " << got.level << " " << got.expCur << "/" << got.expMax;
    }
    store_->_user.exp = 150;
    // Without an argument the level is computed from the user's own points, and the result is also
    // kept in _userLevel.
    EXPECT_EQ(store_->GetLevel().level, 2);
    EXPECT_EQ(store_->_userLevel.level, 2);
}

TEST_F(StoreTest, ShippedLevelTableIsAUsableCurve) {
    auto resources = DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR);
    ASSERT_FALSE(resources.levelConfigAsset.empty());
    ASSERT_FALSE(resources.gameConfigAsset.empty());
    Restart(resources.levelConfigAsset);
    const auto& t = store_->_levelConfigs;
    ASSERT_GE(t.size(), 30u);
    EXPECT_EQ(t[0], 0);
    // Starts at 2 because each round compares two neighbouring steps, t[k] - t[k - 1] and t[k - 1]
    // - t[k - 2].
    for (size_t k = 2; k < t.size(); ++k) {
        EXPECT_GT(t[k] - t[k - 1], 0) << k;
        EXPECT_GE(t[k] - t[k - 1], t[k - 1] - t[k - 2]) << "each level spans at least the one before";
    }
    auto config = vx::ParseRecord<SGameConfig>(resources.gameConfigAsset);
    ASSERT_TRUE(config) << config.error;
    EXPECT_FALSE(config->defaultBoards.empty());
    EXPECT_FALSE(config->defaultAvatars.empty());
}

TEST_F(StoreTest, BadLevelTableFallsBackToTwoLevels) {
    // Empty text, a single entry, no JSON, a negative step and an object instead of an array are
    // all rejected as a whole; no part of such a table is used.
    for (const char* asset : {"", "[5]", "not json", "[0, -10, 20]", "{\"a\":1}"}) {
        Restart(asset);
        EXPECT_EQ(store_->_levelConfigs.size(), 2u) << asset;
        EXPECT_EQ(store_->GetLevel(50).level, 1) << asset;
    }
    // Valid although it does not start at 0: the sums are 50 and 150, so level 1 spans 100 and 10
    // points lie below it.
    Restart("[50, 100]");
    EXPECT_EQ(store_->GetLevel(10), (DUserlevel{1, 0, 100}))
        << "below the first threshold: nothing inside level 1";
    // The third sum would pass the 32-bit range and stays at INT32_MAX. The last two thresholds
    // are then equal, and reaching both at once gives level 3.
    Restart("[0, 2147483647, 2147483647]");
    EXPECT_EQ(store_->_levelConfigs.back(), INT32_MAX) << "sums saturate";
    EXPECT_EQ(store_->GetLevel(INT32_MAX).level, 3);
}

TEST_F(StoreTest, BagGetsDefaultItems) {
    SignIn();
    LoadBag(BAG);
    auto boards = store_->GetBagItemByType(ProductType::BOARD);
    // Two defaults from the game configuration come first, then the bought "wood".
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards[0]->img_id, "default1");
    EXPECT_EQ(boards[0]->active, "1") << "no bought board in use: the cache's board";
    // Built from the translated word for a default item and the number at the end of its id.
    EXPECT_EQ(boards[0]->produc_name, "Default 1");
    EXPECT_TRUE(boards[0]->isDefault);
    EXPECT_EQ(boards[1]->active, "0");
    EXPECT_EQ(store_->GetBoardUsing(), "default1");

    // The bag marks "sky" as active, which takes the place of the default the player's cache would
    // otherwise put in use.
    auto backgrounds = store_->GetBagItemUsedByType(ProductType::BACKGROUND);
    ASSERT_EQ(backgrounds.size(), 1u) << "a bought background is in use: no default is";
    EXPECT_EQ(backgrounds[0]->img_id, "sky");
    EXPECT_EQ(store_->GetBackgroundUsing(), "sky");

    auto avatars = store_->GetBagItemUsedByType(ProductType::AVATAR);
    ASSERT_EQ(avatars.size(), 1u);
    EXPECT_EQ(avatars[0]->img_id, "default2") << "the account's avatar";
    EXPECT_EQ(store_->_items.timeServer, ParseDateTime("2024-05-01 12:00:00"));
}

TEST_F(StoreTest, BagWithUnreadableServerTimeKeepsTheStoresServerNow) {
    SignIn();
    LoadBag(BAG);
    localNow_ += std::chrono::minutes(10);
    // "soon" is no date, so the store keeps its own reckoning: 12:00 from the first bag plus the
    // ten minutes of local time that have passed.
    LoadBag(R"({"time_server":"soon","data":[]})");
    EXPECT_EQ(FormatDateTime(store_->_items.timeServer), "2024-05-01 12:10:00");
    // A readable time replaces the reckoned one outright, even when it jumps by a month.
    LoadBag(R"({"time_server":"2024-06-01 08:00:00","data":[]})");
    EXPECT_EQ(FormatDateTime(store_->_items.timeServer), "2024-06-01 08:00:00");
}

TEST_F(StoreTest, AddUserItemByType) {
    SignIn();
    LoadShop();
    LoadBag(BAG);

    // For counted items the amount is added to what is there: 3 + 2 = 5.
    store_->AddUserItem(ProductType::PUZZLE, "hint", 2);
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "hint")->time_expire, "5");
    // Not in the bag yet, so an entry is made with the amount as its count and the signed-in
    // player's id.
    store_->AddUserItem(ProductType::PUZZLE, "undo", 2);
    DBagItem* undo = store_->GetBagItem(ProductType::PUZZLE, "undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->time_expire, "2");
    EXPECT_EQ(undo->is_expire, "0");
    EXPECT_EQ(undo->product_type, "PUZZLE");
    EXPECT_EQ(undo->userid, "1001");
    // The count stops at INT32_MAX instead of wrapping round.
    store_->AddUserItem(ProductType::PUZZLE, "hint", INT64_MAX);
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "hint")->time_expire, std::to_string(INT32_MAX));

    // An hour of local time later the server clock has moved on as well.
    localNow_ += std::chrono::hours(1);
    // The server time is 13:00 by now, and three days on is 4 May 13:00. Adding to the old end
    // date would have given 6 May 12:00.
    store_->AddUserItem(ProductType::BOARD, "wood", 3);
    EXPECT_EQ(store_->GetBagItem(ProductType::BOARD, "wood")->time_expire, "2024-05-04 13:00:00")
        << "counted from now, not from the old expiry";
    // Zero days turns a dated item into a permanent one, written as "0".
    store_->AddUserItem(ProductType::BOARD, "wood", 0);
    EXPECT_EQ(store_->GetBagItem(ProductType::BOARD, "wood")->time_expire, "0") << "owned for good";
    EXPECT_TRUE(store_->CheckShopBuyedForever("wood", ProductType::BOARD));

    // An item the shop does not list is still added, with a new end date seven days on and an
    // empty shop id.
    store_->AddUserItem(ProductType::AVATAR, "cat", 7);
    DBagItem* cat = store_->GetBagItem(ProductType::AVATAR, "cat");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->time_expire, "2024-05-08 13:00:00");
    EXPECT_EQ(cat->is_expire, "1");
    EXPECT_EQ(cat->shopid, "") << "not in the catalogue";
    EXPECT_FALSE(store_->CheckShopBuyedForever("cat", ProductType::AVATAR));
    // A hundred million days would run far past year 9999, so the end date stops at the last
    // second that four year digits can hold.
    store_->AddUserItem(ProductType::AVATAR, "dog", 100000000);
    EXPECT_EQ(store_->GetBagItem(ProductType::AVATAR, "dog")->time_expire, "9999-12-31 23:59:59");

    // The short id is completed to the full one before the bag and the catalogue are searched, so
    // both spellings lead to the same entry.
    store_->AddUserItem(ProductType::CARD, "renamecard", 1);
    DBagItem* card = store_->GetBagItem(ProductType::CARD, "quz.vexa.renamecard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->shopid, "30") << "found in the catalogue under its full id";
    // The full id finds the card added above; a second entry would make the count 2.
    store_->AddUserItem(ProductType::CARD, "quz.vexa.renamecard", 0);
    EXPECT_EQ(store_->GetBagItemByType(ProductType::CARD).size(), 1u);
}

TEST_F(StoreTest, ReplaceCountedItem) {
    SignIn();
    LoadShop();
    LoadBag(BAG);
    // Sets the count instead of adding to it: 3 becomes 9. The bag item is found although "hin" is
    // only part of its id.
    store_->ReplateUserNunberItem(ProductType::PUZZLE, "hin", 9);
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "hint")->time_expire, "9") << "matched by containment";
    // Missing from the bag but known to the shop, so an entry is created. A negative count is
    // stored as 0.
    store_->ReplateUserNunberItem(ProductType::PUZZLE, "energie", -4);
    DBagItem* energy = store_->GetBagItem(ProductType::PUZZLE, "energie");
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->time_expire, "0");
    EXPECT_EQ(energy->shopid, "13");
    store_->ReplateUserNunberItem(ProductType::PUZZLE, "nothing", 3);
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "nothing"), nullptr) << "not in the catalogue";
}

TEST_F(StoreTest, RewardStrings) {
    SignIn();
    LoadShop();
    LoadBag(BAG);
    int counterRefreshes = 0;
    vx::Connection refresh = store_->OnPuzzleCountersChanged.Connect([&] { ++counterRefreshes; });

    // Parts are separated by commas, and a space after the comma is allowed. "12-3" means three of
    // shop item 12, and a bare number is gold. The hint goes from 3 to 6.
    auto rewards = store_->AddUserItemFromReward("12-3, 500");
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].shopid, "12");
    EXPECT_EQ(rewards[0].time_expire, "3");
    EXPECT_EQ(rewards[0].img_id, "hint");
    EXPECT_EQ(rewards[0].productType, 8);
    EXPECT_EQ(rewards[1].value, "500");
    EXPECT_EQ(rewards[1].img_id, "gold3");
    EXPECT_EQ(rewards[1].produc_name, "Gold");
    EXPECT_EQ(rewards[1].productType, 1);
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "hint")->time_expire, "6");
    // A changed hint count does not raise this signal; the energy item further down does.
    EXPECT_EQ(counterRefreshes, 0);

    const size_t bagSize = store_->_items.data.size();
    EXPECT_EQ(store_->AddUserItemFromReward("500").size(), 1u);
    EXPECT_EQ(store_->_items.data.size(), bagSize) << "gold changes no bag item";
    EXPECT_EQ(store_->_user.gold_money, 0) << "the balance comes from the call's money field";
    EXPECT_TRUE(store_->AddUserItemFromReward("99-1").empty()) << "missing shop id is skipped";
    // A part without a dash is taken as gold, and one that is no number gives an amount of 0, not
    // an empty list.
    EXPECT_EQ(store_->AddUserItemFromReward("abc")[0].value, "0");
    EXPECT_TRUE(store_->AddUserItemFromReward("").empty());

    // A bad amount stops the string there; what came before stays applied.
    rewards = store_->AddUserItemFromReward("13-2,12-x,12-1,700");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "energie")->time_expire, "2");
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "hint")->time_expire, "6");
    EXPECT_EQ(counterRefreshes, 1) << "energy changed";
    // The amount does not fit into 32 bits and is treated like an unreadable one.
    EXPECT_EQ(store_->AddUserItemFromReward("12-99999999999").size(), 0u);

    // For a board the amount means days: seven days from 1 May 12:00, as the local clock has not
    // moved here.
    rewards = store_->AddUserItemFromReward("20-7");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(store_->GetBagItem(ProductType::BOARD, "wood")->time_expire, "2024-05-08 12:00:00");
}

TEST_F(StoreTest, CatalogueLookups) {
    // With no catalogue loaded, the list is empty and the single lookups give null, so callers
    // must check the pointer.
    EXPECT_TRUE(store_->GetShopItemsByType(ProductType::BOARD).empty());
    EXPECT_EQ(store_->GetShopItemsById("12"), nullptr);
    EXPECT_EQ(store_->GetShopItemByImgId(ProductType::PUZZLE, "hint"), nullptr);
    LoadShop();
    EXPECT_EQ(store_->GetShopItemsByType(ProductType::PUZZLE).size(), 2u);
    EXPECT_EQ(store_->GetShopItemsById("20")->img_id, "wood");
    EXPECT_EQ(store_->GetShopItemByImgId(ProductType::BOARD, "wood")->shopid, "20");
}

TEST_F(StoreTest, EventListDropsClaimedFirstPurchase) {
    SignIn();
    LoadBag(BAG);
    // Builds a fresh list for each call, as the second run must start from the same three events.
    auto list = [] {
        DEventList events;
        for (const char* type : {"1", "2", "7"})
            events.events.emplace_back().type = type;
        return events;
    };
    // The store appends a level-up entry of its own at the end, which makes four.
    store_->SetEvent(list());
    ASSERT_EQ(store_->_events.events.size(), 4u);
    EXPECT_EQ(store_->_events.events.back().type, "100");
    EXPECT_EQ(store_->_events.events.back().even_name, "LEVELUP_REWARD");
    EXPECT_EQ(store_->_events.events.back().img, "levelup.jpg");

    store_->_userCache->SetEventReceivedByType(GameEventType::FIRST_PAY, store_->_items.timeServer);
    // Marking the claim changes only the cache in memory; it has to be saved before Restart drops
    // it.
    store_->SaveLocalData();
    // Another run, a week later: the claim still hides the gift.
    Restart();
    // The sign-in loads the player's cache, so it must come before SetEvent, which looks for the
    // claim there.
    SignIn();
    LoadBag(R"({"time_server":"2024-05-08 12:00:00","data":[]})");
    store_->SetEvent(list());
    // Types 2 and 7 and the appended level-up entry are left; type 1, the first purchase, is gone.
    ASSERT_EQ(store_->_events.events.size(), 3u);
    for (const auto& e : store_->_events.events)
        EXPECT_NE(e.type, "1");
}

TEST_F(StoreTest, EventListAnswerIsABareArray) {
    auto list = DEventList::FromAnswer(R"([{"type":"2","even_name":"Daily"},{"type":"1"}])");
    ASSERT_TRUE(list) << list.error;
    ASSERT_EQ(list->events.size(), 2u);
    EXPECT_EQ(list->events[0].even_name, "Daily");
    // The list wrapped in an object is refused, and so is an event whose type is a number instead
    // of a string.
    EXPECT_FALSE(DEventList::FromAnswer(R"({"events":[]})"));
    EXPECT_FALSE(DEventList::FromAnswer(R"([{"type":2}])"));
}

TEST_F(StoreTest, PauseAndQuitSave) {
    vx::VirtualClock clock;
    vx::MainLoop loop(clock);
    store_->FollowLifecycle(loop);
    SignIn("1001");
    store_->_userCache->tutorials = {"board"};
    // No save is called here: the pause alone must write the cache.
    loop.Pause();
    EXPECT_NE(ReadFileText("user_1001.vexaquz").find("\"board\""), std::string::npos);
    // A different value from before, so that finding it on disk proves a second write at quit.
    store_->_userCache->tutorials = {"shop"};
    loop.RequestQuit();
    EXPECT_NE(ReadFileText("user_1001.vexaquz").find("\"shop\""), std::string::npos);
}

TEST_F(StoreTest, LevelRewardsPayload) {
    // The entry for level 3 has no rewards and is left out, yet the payload as a whole is
    // accepted. The level arrives as text and is kept as a number in ilevel.
    EXPECT_TRUE(store_->SetLevelReward(R"([{"level":"2","rewards":"500"},{"level":"3","rewards":""}])"));
    ASSERT_EQ(store_->_levelReward.rewards.size(), 1u);
    EXPECT_EQ(store_->_levelReward.rewards[0].ilevel, 2);
    EXPECT_FALSE(store_->SetLevelReward("{broken"));
    // A number where text is expected refuses the whole payload, and the earlier list stays.
    EXPECT_FALSE(store_->SetLevelReward(R"([{"level":2}])"));
    EXPECT_EQ(store_->_levelReward.rewards.size(), 1u) << "kept on a bad payload";
}

TEST_F(StoreTest, UserUpdatesRaiseEvents) {
    SignIn();
    std::vector<DUserInfoShort> seen;
    vx::Connection c = store_->AddListener([&](const DUserInfoShort& info) { seen.push_back(info); });
    // Negative values are ignored and raise no event.
    store_->UpdateUserGold(-1);
    store_->UpdateUserExp(-1);
    EXPECT_TRUE(seen.empty());
    store_->UpdateUserGold(1200);
    store_->UpdateUserAvatar("default1");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].gold_money, 1200);
    // Gold updates carry the local time of the change; the avatar update below leaves it unset.
    EXPECT_EQ(seen[0].lastTimeUpdate, localNow_);
    EXPECT_EQ(seen[1].avatar, "default1");
    EXPECT_FALSE(seen[1].lastTimeUpdate.has_value());
    DatabaseManager::RemoveListener(c);
    store_->UpdateUserExp(5);
    // The listener is gone and hears nothing more, but the update itself still takes effect.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(store_->_user.exp, 5);
}

TEST_F(StoreTest, CacheWrittenByOneRunIsReadByTheNext) {
    SignIn("1001");
    LoadBag(BAG);
    store_->UpdateUserBoard("wood");  // bought boards are marked in the bag, not here
    EXPECT_EQ(store_->_userCache->board, "default1");
    // The day is stored as day, month and year digits without separators, so 1 May 2024 reads
    // "01052024" after the restart.
    store_->_userCache->AddFirstSignInTime(store_->_items.timeServer);
    store_->_userCache->SetEventShowPopupedByType(GameEventType::DAILY_REWARD, store_->_items.timeServer);
    store_->_userCache->tutorials = {"intro"};
    // This call writes the cache by itself, and the changes made just above go to disk with it.
    store_->UpdateUserBackground("default2");  // saves
    EXPECT_TRUE(folder_->Exists("user_1001.vexaquz"));

    Restart();
    SignIn("1001");
    ASSERT_TRUE(store_->_userCache.has_value());
    EXPECT_EQ(store_->_userCache->background, "default2");
    EXPECT_EQ(store_->_userCache->firstSignInTime, "01052024");
    EXPECT_EQ(store_->_userCache->tutorials, (std::vector<std::string>{"intro"}));
    // The popup was marked at 12:00, and 23:00 on the same day still counts as shown.
    EXPECT_TRUE(store_->_userCache->GetEventByType("2").IsReceivedOrShowPopuped(
        *ParseDateTime("2024-05-01 23:00:00"), true));

    // The cache belongs to the user id, so a second sign-in on the same store must not carry over
    // the first player's background.
    SignIn("2002");
    EXPECT_EQ(store_->_userCache->userId, "2002");
    EXPECT_EQ(store_->_userCache->background, "default1") << "another player starts fresh";
}

TEST_F(StoreTest, UnreadableCacheStartsFresh) {
    // Cut off in the middle of the object. The sign-in must go on with a default cache instead of
    // failing.
    ASSERT_TRUE(folder_->Write("user_1001.vexaquz", "{\"board\": 5"));
    SignIn("1001");
    EXPECT_EQ(store_->_userCache->userId, "1001");
    EXPECT_EQ(store_->_userCache->board, "default1");
    EXPECT_TRUE(store_->SaveLocalData());
    EXPECT_NE(ReadFileText("user_1001.vexaquz").find("\"userId\":\"1001\""), std::string::npos);

    // This file is valid JSON with another player's id and no board. The id comes from the
    // sign-in, not from the file, and an empty board becomes the default one.
    ASSERT_TRUE(folder_->Write("user_1001.vexaquz", R"({"userId":"someone","board":""})"));
    SignIn("1001");
    EXPECT_EQ(store_->_userCache->board, "default1");
    EXPECT_EQ(store_->_userCache->userId, "1001") << "saved back to the account's own file";
}

TEST_F(StoreTest, CacheFileNameStaysInsideTheFolder) {
    EXPECT_EQ(DatabaseManager::CacheFileName("1001"), "user_1001.vexaquz");
    // Slashes become %2F, so the whole id stays one file name and cannot act as a path; the dots
    // are kept.
    EXPECT_EQ(DatabaseManager::CacheFileName("../../etc/x"), "user_..%2F..%2Fetc%2Fx.vexaquz");
    SignIn("a/../b");
    EXPECT_TRUE(store_->SaveLocalData());
    EXPECT_TRUE(folder_->Exists(DatabaseManager::CacheFileName("a/../b")));
}

TEST_F(StoreTest, NewAvatarLinkDropsTheOldCachedPicture) {
    // Both strings begin with the signature bytes of their format. The content matters, not just
    // the name: the text in notes.png further down has no signature, and the file is kept.
    const std::string png = "\x89PNG\r\n\x1a\n....";
    const std::string jpeg = "\xFF\xD8\xFF\xE0....";
    // Writes a cache that points at the first address, then signs in with the second. The cached
    // picture is the file named by the last part of the old address.
    auto signInWith = [&](const char* cachedAddress, const char* newAddress) {
        ASSERT_TRUE(
            folder_->Write("user_1001.vexaquz", std::string(R"({"avatarLocal":")") + cachedAddress + "\"}"));
        DUserInfo user;
        user.userid = "1001";
        user.avatar_link = newAddress;
        store_->SetUserInfo(user, SigninType::OLVAREN);
        EXPECT_EQ(store_->_userCache->avatarLocal, newAddress);
    };

    ASSERT_TRUE(folder_->Write("old.png", png));
    signInWith("http://img.example/a/old.png", "http://img.example/a/new.png");
    EXPECT_FALSE(folder_->Exists("old.png"));
    EXPECT_EQ(store_->_signinType, SigninType::OLVAREN);

    // Social-network pictures share a last part without extension: the old file must go, or
    // the new address would be served the old picture.
    ASSERT_TRUE(folder_->Write("picture", jpeg));
    // Both addresses end in the same part, so comparing file names would wrongly suggest that
    // nothing had changed.
    signInWith("https://graph.example/111/picture", "https://graph.example/222/picture");
    EXPECT_FALSE(folder_->Exists("picture"));

    // An address can only ever name a cached picture, never the player's other files.
    store_->UpdateSoundOn(false);
    ASSERT_TRUE(folder_->Write("notes.png", "not a picture"));
    for (const char* name : {"preferences.json", "user_1001.vexaquz", "notes.png"}) {
        signInWith((std::string("http://x/") + name).c_str(), "http://x/new.png");
        EXPECT_TRUE(folder_->Exists(name)) << name;
    }
}

TEST_F(StoreTest, SettingsSurviveARestart) {
    int soundEvents = 0;
    // "Off" adds 1 and "on" adds 10, so a total of 1 means exactly one event, with the value off,
    // and none from the music switch.
    vx::Connection c = store_->OnSoundOnChanged.Connect([&](bool on) { soundEvents += on ? 10 : 1; });
    store_->UpdateSoundOn(false);
    store_->UpdateMusicOn(false);
    EXPECT_EQ(soundEvents, 1);
    Restart();
    EXPECT_FALSE(store_->_setting.soundOn);
    EXPECT_FALSE(store_->_setting.musicOn);
    bool music = true;
    // Connected before Start, which is what announces the stored values; a listener added later
    // would miss them.
    vx::Connection m = store_->OnMusicOnChanged.Connect([&](bool on) { music = on; });
    store_->Start();
    EXPECT_FALSE(music) << "the stored value reaches the audio at start";
}

TEST_F(StoreTest, CorruptSettingsAreSetAsideAndReplacedByDefaults) {
    prefs_->SetString(DatabaseManager::SETTING_KEY, "{\"soundOn\":fals");
    Restart();
    EXPECT_TRUE(store_->_setting.soundOn);
    EXPECT_EQ(store_->_setting.GetSigninType(), SigninType::NONEFIRST);
    // The unreadable text is kept word for word under a second key, so replacing the settings does
    // not lose it.
    EXPECT_EQ(prefs_->GetString(DatabaseManager::SETTING_CORRUPT_KEY), "{\"soundOn\":fals");
    store_->UpdateMusicOn(false);
    Restart();
    EXPECT_FALSE(store_->_setting.musicOn) << "the defaults took its place and saving works again";

    // Valid JSON of the wrong shape is handled the same way: musicOn was stored as false and comes
    // back as true, the default.
    prefs_->SetString(DatabaseManager::SETTING_KEY, "[1,2]");
    Restart();
    EXPECT_TRUE(store_->_setting.musicOn);
}

TEST_F(StoreTest, PasswordIsStoredProtected) {
    const std::string password = "Mật khẩu-42!";
    store_->SavePassword("alice", password, SigninType::OLVAREN);
    std::string onDisk = ReadFileText(vx::Preferences::FILE_NAME);
    // The two absence checks that follow would pass on an empty text, so the file must be shown to
    // have content first.
    ASSERT_FALSE(onDisk.empty());
    EXPECT_EQ(onDisk.find(password), std::string::npos);
    // Base64 is the older stored form and can be undone without a key, so it must not appear
    // either.
    EXPECT_EQ(onDisk.find(NxSdk::NxCommon::Base64Encode(password)), std::string::npos);
    EXPECT_NE(onDisk.find("alice"), std::string::npos);

    Restart();
    EXPECT_EQ(store_->_setting.username, "alice");
    EXPECT_EQ(store_->_setting.GetSigninType(), SigninType::OLVAREN);
    EXPECT_EQ(store_->GetSavedPassword(), password);

    const std::string first = store_->_setting.password;
    store_->SavePassword("alice", password, SigninType::OLVAREN);
    EXPECT_NE(store_->_setting.password, first) << "a fresh nonce on every save";

    // With another key the stored text cannot be opened, and the result is no password at all
    // rather than wrong characters.
    key_.fill(0x11);  // the key is gone (a new device, a wiped key file)
    Restart();
    EXPECT_FALSE(store_->GetSavedPassword().has_value());

    // Clearing also resets the sign-in type to NONE, and both changes reach the disk without a
    // separate save.
    store_->ClearPassword();
    Restart();
    EXPECT_TRUE(store_->_setting.password.empty());
    EXPECT_EQ(store_->_setting.GetSigninType(), SigninType::NONE);
}

TEST_F(StoreTest, PasswordNotRememberedWhenSwitchedOffOrWithoutKey) {
    // With remembering switched off the user name is still kept; only the password is left out.
    store_->_setting.savePasswordOn = false;
    store_->SavePassword("bob", "secret", SigninType::QUZ);
    EXPECT_TRUE(store_->_setting.password.empty());
    EXPECT_EQ(store_->_setting.username, "bob");

    store_->_setting.savePasswordOn = true;
    keyAvailable_ = false;
    Restart();
    store_->SavePassword("bob", "secret", SigninType::QUZ);
    EXPECT_TRUE(store_->_setting.password.empty()) << "never falls back to a weaker form";
    EXPECT_EQ(ReadFileText(vx::Preferences::FILE_NAME).find("secret"), std::string::npos);
}

TEST_F(StoreTest, LegacyBase64PasswordIsUpgradedAtTheNextSave) {
    SSetting old;
    old.username = "carol";
    // The older form: plain Base64, written straight into the preferences as if by an earlier run.
    old.password = NxSdk::NxCommon::Base64Encode("hunter2");
    old.signinType = ToInt(SigninType::OLVAREN);
    prefs_->SetString(DatabaseManager::SETTING_KEY, vx::WriteRecord(old));
    Restart();
    EXPECT_EQ(store_->GetSavedPassword(), "hunter2");
    // The password is already converted in memory when the settings are read; the save below then
    // carries the new form to disk.
    EXPECT_NE(store_->_setting.password, old.password);
    store_->SaveLocalData();

    std::string onDisk = ReadFileText(vx::Preferences::FILE_NAME);
    EXPECT_EQ(onDisk.find(old.password), std::string::npos);
    Restart();
    EXPECT_EQ(store_->GetSavedPassword(), "hunter2");
    // Opens the stored text directly with the fixture's key, to show that it is in the protected
    // form and not merely different.
    auto revealed = PasswordCipher::Reveal(store_->_setting.password, key_);
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->form, PasswordCipher::Form::Protected);
}

TEST_F(StoreTest, LegacyPasswordWithoutAKeyServesOneRunAndIsNeverSavedPlain) {
    SSetting old;
    old.username = "carol";
    old.password = NxSdk::NxCommon::Base64Encode("hunter2");
    prefs_->SetString(DatabaseManager::SETTING_KEY, vx::WriteRecord(old));
    // Without a key the old password can be read but not converted, so it serves this run only.
    keyAvailable_ = false;
    Restart();
    EXPECT_EQ(store_->GetSavedPassword(), "hunter2");
    // The save drops the password instead of writing the old form back, and keeps the user name.
    store_->SaveLocalData();
    EXPECT_EQ(ReadFileText(vx::Preferences::FILE_NAME).find(old.password), std::string::npos);
    EXPECT_EQ(store_->_setting.username, "carol");

    Restart();
    EXPECT_FALSE(store_->GetSavedPassword().has_value()) << "gone once the run that read it saved";

    // A protected password stays as it is while its key is out of reach.
    keyAvailable_ = true;
    Restart();
    store_->SavePassword("carol", "hunter3", SigninType::OLVAREN);
    keyAvailable_ = false;
    Restart();
    EXPECT_FALSE(store_->GetSavedPassword().has_value());
    // Saving without the key must write the protected text back unchanged. Clearing it because it
    // could not be opened would lose the password for the run below, which has the key again.
    store_->SaveLocalData();
    keyAvailable_ = true;
    Restart();
    EXPECT_EQ(store_->GetSavedPassword(), "hunter3");
}

TEST_F(StoreTest, InstanceIsTheFirstStore) {
    EXPECT_EQ(DatabaseManager::Instance(), store_.get());
    DatabaseManager::Services services{*prefs_, *folder_};
    // A later store does not take over as the instance while the first one lives.
    DatabaseManager second(std::move(services), {});
    EXPECT_EQ(DatabaseManager::Instance(), store_.get());
    // The second store still exists here, but the role is not passed on to it: the instance
    // becomes null.
    store_.reset();
    EXPECT_EQ(DatabaseManager::Instance(), nullptr);
}

}  // namespace
}  // namespace vexaquz
