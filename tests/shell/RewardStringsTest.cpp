// Reward strings as screens show them, over a store holding a small catalogue.
#include <gtest/gtest.h>

#include <memory>

#include "backend/DatabaseManager.h"
#include "runtime/DataFolder.h"
#include "runtime/JsonRecord.h"
#include "runtime/Preferences.h"
#include "shell/RewardStrings.h"
#include "support/TempDir.h"

namespace vexaquz {
namespace {

// Gives each test a real store over its own temporary folder. The members are declared in the
// order they depend on each other, so destruction runs backwards: the store goes before the
// preferences and the folder it was built from, and the directory goes last.
class RewardStringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<vx::DataFolder>(dir_.Path());
        ASSERT_TRUE(folder_->Ensure());
        prefs_ = std::make_unique<vx::Preferences>(*folder_);
        store_ = std::make_unique<DatabaseManager>(DatabaseManager::Services{*prefs_, *folder_},
                                                   DatabaseManager::Resources{});
        // The shopid is the number a reward string puts before its dash, so "1-7" finds the first
        // record and "42-30" the second. The product type is text in the JSON and a number in the
        // finished reward.
        auto shop = vx::ParseRecord<std::vector<DShopItem>>(R"([
            {"shopid":"1","product_type_id":"8","img_id":"hint","produc_name":"Hint"},
            {"shopid":"42","product_type_id":"3","img_id":"board7","produc_name":"Jade board"}])");
        ASSERT_TRUE(shop);
        store_->SetShopItems(*shop);
    }

    vxtest::TempDir dir_;
    std::unique_ptr<vx::DataFolder> folder_;
    std::unique_ptr<vx::Preferences> prefs_;
    std::unique_ptr<DatabaseManager> store_;
};

TEST_F(RewardStringsTest, OnePositionPerPieceInOrder) {
    // The string is cut at the comma. "1-7" has a dash, so it means catalogue item 1 with 7 as its
    // time_expire; "5000" has none, so it is an amount of gold. The space after the comma does no
    // harm.
    auto rewards = RewardStrings::GetRewardsFromString("1-7, 5000", store_.get());
    ASSERT_EQ(rewards.size(), 2u);
    ASSERT_TRUE(rewards[0]);
    EXPECT_EQ(rewards[0]->id, "1");
    EXPECT_EQ(rewards[0]->shopid, "1");
    EXPECT_EQ(rewards[0]->time_expire, "7");
    // A catalogue reward carries no amount: value stays empty, and picture, name and type come
    // from the shop record.
    EXPECT_EQ(rewards[0]->value, "");
    EXPECT_EQ(rewards[0]->img_id, "hint");
    EXPECT_EQ(rewards[0]->produc_name, "Hint");
    EXPECT_EQ(rewards[0]->productType, 8);
    ASSERT_TRUE(rewards[1]);
    EXPECT_EQ(rewards[1]->value, "5000");
    EXPECT_EQ(rewards[1]->time_expire, "0");
    // 5000 is below the first threshold of 30000, so the amount gets the lowest picture.
    EXPECT_EQ(rewards[1]->img_id, "goldFree");
    EXPECT_EQ(rewards[1]->productType, ToInt(ProductType::GOLD));
    EXPECT_EQ(rewards[1]->produc_name, "GOLD");  // no translations loaded: the key shows itself
}

TEST_F(RewardStringsTest, UnknownOrUnreadablePiecesLeaveEmptyPositions) {
    // The vector holds one flag for each expected position, true where a reward must be present.
    // Its length is therefore also the expected number of pieces; even an empty string gives one
    // empty position.
    struct Case {
        const char* items;
        std::vector<bool> present;
    };
    const Case cases[] = {
        {"99-3,42-30", {false, true}},  // 99 is not in the catalogue
        {"1-2,,300000", {true, false, true}},
        {"1-2,", {true, false}},  // a trailing comma is an empty position, not 0 gold
        {"abc, 12a, 1.5", {false, false, false}},
        {" 42 - 1 ", {true}},
        {"-5", {false}},
        {"", {false}},
    };
    for (const Case& c : cases) {
        auto rewards = RewardStrings::GetRewardsFromString(c.items, store_.get());
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // flags by the position of the reward.
        ASSERT_EQ(rewards.size(), c.present.size()) << c.items;
        for (size_t i = 0; i < rewards.size(); ++i)
            EXPECT_EQ(rewards[i].has_value(), c.present[i]) << c.items << " #" << i;
    }
    // Blanks around the id and around the number after the dash are dropped, so this reads as item
    // 42 with time 1.
    auto spaced = RewardStrings::GetRewardFromString(" 42 - 1 ", store_.get());
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->time_expire, "1");
    EXPECT_EQ(spaced->img_id, "board7");
    // Without a store nothing from the catalogue is known; gold still is.
    EXPECT_FALSE(RewardStrings::GetRewardFromString("1-7", nullptr));
    EXPECT_TRUE(RewardStrings::GetRewardFromString("100", nullptr));
}

// Each threshold belongs to the higher picture, so the table holds it together with the amount
// just below: 29999 is goldFree and 30000 is gold1. Negative amounts share the lowest picture, and
// the largest 64-bit amount still gets gold6.
TEST(RewardGold, PictureByAmount) {
    const std::pair<std::int64_t, const char*> table[] = {
        {-5, "goldFree"},  {0, "goldFree"},   {29999, "goldFree"}, {30000, "gold1"},   {109999, "gold1"},
        {110000, "gold2"}, {249999, "gold2"}, {250000, "gold3"},   {499999, "gold3"},  {500000, "gold4"},
        {799999, "gold4"}, {800000, "gold5"}, {1499999, "gold5"},  {1500000, "gold6"}, {INT64_MAX, "gold6"},
    };
    for (const auto& [amount, image] : table) {
        EXPECT_EQ(RewardStrings::GetRewardGoldImage(amount), image) << amount;
        // The text overload has to agree with the numeric one on each row, the negative amount
        // included.
        EXPECT_EQ(RewardStrings::GetRewardGoldImage(std::to_string(amount)), image) << amount;
    }
    // Text that is not a whole number gets gold3 rather than the lowest picture. The last entry
    // has only digits but does not fit in 64 bits, so it counts as unreadable too.
    for (const char* text : {"", "lots", "12a", "99999999999999999999"})
        EXPECT_EQ(RewardStrings::GetRewardGoldImage(std::string_view(text)), "gold3") << text;
}

TEST(RewardGold, RecordWithDefaultPicture) {
    // The picture here does not depend on the amount: by the table 1200 would be goldFree, but the
    // default is gold3, and a second argument replaces it.
    DRewardItem plain = RewardStrings::GetRewardGold("1200");
    EXPECT_EQ(plain.img_id, "gold3");
    EXPECT_EQ(plain.value, "1200");
    EXPECT_EQ(plain.time_expire, "0");
    EXPECT_EQ(plain.productType, ToInt(ProductType::GOLD));
    EXPECT_EQ(RewardStrings::GetRewardGold("1200", "gold6").img_id, "gold6");
}

}  // namespace
}  // namespace vexaquz
