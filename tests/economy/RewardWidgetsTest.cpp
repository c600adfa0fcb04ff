// The reward tile's texts and pictures per product type, the reward popup's sizing and tiles,
// and the level-up popup's experience texts, on the headless stage in Vietnamese and Chinese.
#include <gtest/gtest.h>

#include <regex>

#include "backend/StoreEnums.h"
#include "economy/EconomyLayers.h"
#include "economy/LLevelUp.h"
#include "economy/LReward.h"
#include "economy/UILRewardItem.h"
#include "support/ScreenRig.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"

namespace vexaquz {
namespace {

// Widgets are filled from hand-built records and their texts, sizes and visibility read back, so
// the tests need no backend. The fixture registers the economy layers and selects Vietnamese
// before each test body, which is what lets a popup be shown by its key and the expected texts be
// written out. Tiles go straight into the scene, while popups go through ShowLayer and must get
// Init before their contents are checked. Bold tags are stripped where a text is compared for its
// words alone.
std::string Plain(const std::string& rich) {
    return std::regex_replace(rich, std::regex("</?b>"), "");
}

// The type goes in as its plain number and the shop id is derived from the picture, so "hint"
// gives "s-hint". The default name is a marker: a tile that shows "catalogue name" found no
// translation for the picture id.
DRewardItem Reward(ProductType type, std::string img, std::string value, std::string expire,
                   std::string name = "catalogue name") {
    DRewardItem r;
    r.productType = static_cast<std::int32_t>(type);
    r.img_id = std::move(img);
    r.value = std::move(value);
    r.time_expire = std::move(expire);
    r.produc_name = std::move(name);
    r.shopid = "s-" + r.img_id;
    return r;
}

class RewardWidgetsTest : public ::testing::Test {
protected:
    RewardWidgetsTest() {
        // Registration has to come before any ShowLayer call, since the tests ask for popups by
        // key. The rig is a member, so it is already built when this body runs.
        RegisterEconomyLayers(NxSdk::NxLayerRegistry::BuiltIn());
        rig.UseLanguage("vi");
    }
    vxtest::ScreenRig rig;
};

// Gold is the exception in this table: its amount comes from value and also fills the expiry line,
// so an expiry of "0" is not read there as permanent. For the hint the count is in time_expire,
// and 3 appears both as the value and as "3 thẻ". For the items owned for a time, empty and "0"
// both mean permanent.
TEST_F(RewardWidgetsTest, TileTextsFollowTheProductType) {
    struct Case {
        const char* what;
        DRewardItem reward;
        bool expireLine;
        std::string value, expire, name;
        // Tells whether the icon is shown; checked only when the shipped art is there.
        bool picture;
    };
    const std::vector<Case> cases = {
        {"hint count", Reward(ProductType::PUZZLE, "hint", "", "3"), true, "3", "3 thẻ", "Gợi ý", true},
        {"gold above 999999 is short", Reward(ProductType::GOLD, "gold3", "1500000", "0", "Vàng"), true,
         "1.5M", "1.500.000", "Vàng", true},
        {"gold up to 999999 in full", Reward(ProductType::GOLD, "gold3", "2500", "0", "Vàng"), true, "2.500",
         "2.500", "Vàng", true},
        {"unreadable gold is 0", Reward(ProductType::GOLD, "gold3", "lots", "0", "Vàng"), true, "0", "0",
         "Vàng", true},
        {"permanent board", Reward(ProductType::BOARD, "wood", "", ""), true, "", "Vĩnh viễn", "Bàn gỗ",
         true},
        {"board for 7 days", Reward(ProductType::BOARD, "wood", "", "7"), true, "", "7 Ngày", "Bàn gỗ", true},
        {"zero days is permanent", Reward(ProductType::AVATAR, "horse", "", "0"), true, "", "Vĩnh viễn",
         "Mã phi", true},
        {"unknown id falls back to the catalogue name", Reward(ProductType::BORDER, "nosuch", "", "30"), true,
         "", "30 Ngày", "catalogue name", true},
        {"without an expiry line the value says it", Reward(ProductType::BACKGROUND, "river", "", "5"), false,
         "5 Ngày", "", "", true},
        {"cards show no picture", Reward(ProductType::CARD, "renamecard", "", "1", "Rename"), true, "",
         "1 Ngày", "Rename", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UILRewardItem::Parts parts;
        // Switching this part off moves the duration into the value text: the background with "5"
        // reads "5 Ngày" there, where the boards leave the value empty.
        parts.expire = c.expireLine;
        auto& tile = rig.app.Scene().Add<UILRewardItem>(rig.ui, parts);
        tile.LoadItem(c.reward);
        EXPECT_EQ(Plain(tile.txtValue->Text()), c.value);
        if (c.expireLine) {
            EXPECT_EQ(tile.txtExpire->Text(), c.expire);
        }
        // An empty name in a case means the name is not compared, not that the tile must show
        // none.
        if (!c.name.empty()) {
            EXPECT_EQ(tile.txtName->Text(), c.name);
        }
        EXPECT_FALSE(tile.goReceived->ActiveSelf());
        EXPECT_FALSE(tile.goToday->ActiveSelf());
        if (rig.HasShippedArt()) {
            EXPECT_EQ(tile.imgIcon->ActiveSelf(), c.picture);
            if (c.picture) {
                // The picture's own size does not matter: whatever the art measures, the icon must
                // end up within the box on both axes.
                EXPECT_LE(tile.imgIcon->Size().x, UILRewardItem::ICON_BOX);
                EXPECT_LE(tile.imgIcon->Size().y, UILRewardItem::ICON_BOX);
            }
        }
        // Each case gets a fresh tile, so nothing left by one reward can make the next case pass.
        tile.Destroy();
    }
}

// A tile can be loaded again, so LoadItem must reset everything the previous reward left: the
// money goes from 900 back to 0 for a product that is not gold, and both marks go out.
TEST_F(RewardWidgetsTest, TileMarksAndReloadClearThem) {
    auto& tile = rig.app.Scene().Add<UILRewardItem>(rig.ui);
    tile.LoadItem(Reward(ProductType::GOLD, "gold3", "900", "0"));
    EXPECT_EQ(tile.money, 900);
    tile.SetReceived(true);
    tile.SetToDay(true);
    EXPECT_TRUE(tile.goReceived->ActiveSelf());
    EXPECT_TRUE(tile.goToday->ActiveSelf());
    tile.LoadItem(Reward(ProductType::PUZZLE, "undo", "", "2"));
    EXPECT_EQ(tile.money, 0);
    EXPECT_FALSE(tile.goReceived->ActiveSelf());
    EXPECT_FALSE(tile.goToday->ActiveSelf());
    // Tiles without the marks take the calls too.
    auto& plain = rig.app.Scene().Add<UILRewardItem>(rig.ui, UILRewardItem::Parts{false, false, false});
    // With the parts switched off the mark objects are not built, as the null below shows for the
    // received one, so the setters must cope with a missing object.
    plain.SetReceived(true);
    plain.SetToDay(true);
    EXPECT_EQ(plain.goReceived, nullptr);
}

// One popup takes all the counts in turn, so each Init must set both width and height afresh. Up
// to 3 rewards stay narrow; the 4th widens the card but keeps the first height; the 5th brings the
// second height and 12 the third, which 40 still has.
TEST_F(RewardWidgetsTest, PopupSizeFollowsTheThresholdsAndWidensAgain) {
    auto* popup = rig.layers->ShowLayer<LReward>(LReward::KEY);
    ASSERT_NE(popup, nullptr);
    struct Case {
        size_t count;
        float width, height;
    };
    // Read before the first Init, so the expected narrow width cannot come from a card already
    // widened.
    const float narrow = popup->contentSizeWidth, full = LReward::FULL_WIDTH;
    const auto& h = popup->contentSizeHeights;
    for (const Case& c : std::vector<Case>{{1, narrow, h[0]},
                                           {3, narrow, h[0]},
                                           {4, full, h[0]},
                                           {5, full, h[1]},
                                           {12, full, h[2]},
                                           {13, full, h[2]},
                                           {40, full, h[2]}}) {
        SCOPED_TRACE(c.count);
        std::vector<DRewardItem> rewards(c.count, Reward(ProductType::PUZZLE, "hint", "", "1"));
        popup->Init(rewards, "");
        EXPECT_EQ(popup->transContent->Size().x, c.width);
        EXPECT_EQ(popup->transContent->Size().y, c.height);
        size_t visible = 0;
        // Items also holds tiles hidden by an earlier Init, so the active ones are counted rather
        // than the list measured.
        for (auto* tile : popup->Items())
            visible += tile->ActiveSelf();
        EXPECT_EQ(visible, c.count);
    }
    // Shrinking back to two hides the rest and narrows the card again.
    popup->Init({Reward(ProductType::GOLD, "gold3", "50", "0"), Reward(ProductType::PUZZLE, "hint", "", "1")},
                "");
    EXPECT_EQ(popup->transContent->Size().x, narrow);
    // Tiles are kept for reuse: the 40 built for the largest case remain, with only the first two
    // active.
    EXPECT_EQ(popup->Items().size(), 40u);
    EXPECT_TRUE(popup->Items()[1]->ActiveSelf());
    EXPECT_FALSE(popup->Items()[2]->ActiveSelf());
}

// An empty title selects the default text, while a translation key replaces it. The sound is
// counted before the second Init, so it is tied to the first one alone.
TEST_F(RewardWidgetsTest, PopupTitleSoundAndClose) {
    auto* popup = rig.layers->ShowLayer<LReward>(LReward::KEY);
    ASSERT_NE(popup, nullptr);
    popup->Init({Reward(ProductType::GOLD, "gold3", "50", "0")}, "");
    EXPECT_EQ(Plain(popup->txtTitle->Text()), "Nhận vật phẩm");
    EXPECT_EQ(rig.sounds.Count("level_up"), 1);
    popup->Init({Reward(ProductType::GOLD, "gold3", "50", "0")}, "2_Puzzle/PZ_REWARD");
    EXPECT_EQ(Plain(popup->txtTitle->Text()), "Phần thưởng");
    rig.app.StepSeconds(1);
    rig.app.TapNode(*popup->btOk);
    // Frames must run after the tap before the layer is looked up, since closing is not checked as
    // immediate.
    rig.app.StepSeconds(1);
    EXPECT_EQ(rig.sounds.Count("buttonclick_1"), 1);
    EXPECT_FALSE(rig.layers->IsLayerExisted(LReward::KEY));
}

// The fill is experience over the amount needed, 120 / 500 = 0.24, and is held at 1 when 600
// exceeds 500. An amount needed of zero, below zero or above 9999990 means the top level: the text
// changes and the fill is 0, which also avoids dividing by zero. 9999990 itself still gets a bar.
TEST_F(RewardWidgetsTest, LevelTextsAndBars) {
    struct Case {
        DUserlevel level;
        std::string exp;
        float fill;
    };
    for (const Case& c : std::vector<Case>{{{3, 120, 500}, "120/500", 0.24F},
                                           {{1, 0, 100}, "0/100", 0},
                                           {{2, 600, 500}, "600/500", 1},
                                           {{9, 10, 9999990}, "10/9999990", 10.0F / 9999990},
                                           {{9, 10, 9999991}, "TỐI ĐA", 0},
                                           {{30, 0, 0}, "TỐI ĐA", 0},
                                           {{30, 5, -1}, "TỐI ĐA", 0}}) {
        SCOPED_TRACE(c.exp);
        const auto shown = LLevelUp::Describe(c.level);
        EXPECT_EQ(shown.exp, c.exp);
        EXPECT_FLOAT_EQ(shown.fill, c.fill);
    }
    auto* popup = rig.layers->ShowLayer<LLevelUp>(LLevelUp::KEY);
    ASSERT_NE(popup, nullptr);
    // The new level needs 0 experience, so its side takes the top-level path and hides the fill
    // image instead of drawing an empty bar. The old side stays an ordinary level.
    popup->Init({4, 950, 1000}, {5, 20, 0});
    EXPECT_EQ(Plain(popup->uiOld.txtLevel->Text()), "4");
    EXPECT_EQ(Plain(popup->uiNew.txtLevel->Text()), "5");
    EXPECT_EQ(popup->uiNew.txtExp->Text(), "TỐI ĐA");
    EXPECT_FALSE(popup->uiNew.imgFill->ActiveSelf());
    EXPECT_EQ(rig.sounds.Count("level_up"), 1);
    rig.app.StepSeconds(1);
    rig.app.TapNode(*popup->btBack);
    rig.app.StepSeconds(1);
    EXPECT_FALSE(rig.layers->IsLayerExisted(LLevelUp::KEY));
}

TEST_F(RewardWidgetsTest, Screenshots) {
    for (const char* lang : {"vi", "zh-CN"}) {
        // The language is set before the popups are shown, and each popup is closed and given a
        // second of frames before the next, so no picture contains the one before it.
        rig.UseLanguage(lang);
        auto* popup = rig.layers->ShowLayer<LReward>(LReward::KEY);
        ASSERT_NE(popup, nullptr);
        // Five rewards give the full width with the second height. The gold's name is passed per
        // language because a gold tile shows the name from its record.
        popup->Init(
            {Reward(ProductType::GOLD, "gold3", "1500000", "0", lang == std::string("vi") ? "Vàng" : "金币"),
             Reward(ProductType::PUZZLE, "hint", "", "3"), Reward(ProductType::PUZZLE, "energie", "", "5"),
             Reward(ProductType::BOARD, "jade", "", "7"), Reward(ProductType::BORDER, "dragon", "", "")},
            "");
        rig.app.StepSeconds(1);
        EXPECT_TRUE(rig.Shot(std::string("reward_popup_") + lang + ".png"));
        popup->Close();
        rig.app.StepSeconds(1);
        auto* level = rig.layers->ShowLayer<LLevelUp>(LLevelUp::KEY);
        ASSERT_NE(level, nullptr);
        level->Init({4, 950, 1000}, {5, 20, 1200});
        rig.app.StepSeconds(1);
        EXPECT_TRUE(rig.Shot(std::string("level_up_") + lang + ".png"));
        level->Close();
        rig.app.StepSeconds(1);
    }
}

}  // namespace
}  // namespace vexaquz
