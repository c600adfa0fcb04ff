// The bag tab on the headless stage: tiles and slot boxes per category, the tiles' names and
// status lines, what a tap does, and how the answer to "bagUseItem" is applied.
#include <gtest/gtest.h>

#include "economy/LShop.h"
#include "profile/ProfileTabRig.h"
#include "profile/UITabBagItem.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {
namespace {

using profiletest::BagItem;

class BagTabTest : public profiletest::ProfileTabRig {
protected:
    // Opens the tab on a category once the bag is in the store, as the profile screen does when
    // "userBag" is answered.
    void Open(int category) {
        bag->Init(category);
        rig.app.Step();
        bag->LoadData();
        rig.app.Step();
    }
    UITabBagItem* Tile(const std::string& imgId) const {
        for (size_t i = 0; i < bag->ShownTiles(); ++i)
            if (bag->uiItems[i]->dItem.img_id == imgId) return bag->uiItems[i];
        return nullptr;
    }
    void NoDefaults() {
        store_->_gameConfig.defaultBoards.clear();
        store_->_gameConfig.defaultAvatars.clear();
        store_->_gameConfig.defaultBorders.clear();
        store_->_gameConfig.defaultBachgrounds.clear();
    }
};

TEST_F(BagTabTest, OneTileAnItemThenOneSlotMoreThanTheFreeOnes) {
    EXPECT_EQ(TabLUserInfoBag::SLOT_COUNT, 8U);
    NoDefaults();
    struct Case {
        size_t avatars, tiles, slots;
    };
    for (const Case c : {Case{0, 0, 8}, Case{3, 3, 6}, Case{7, 7, 2}, Case{8, 8, 1}, Case{10, 10, 0}}) {
        std::vector<DBagItem> items{BagItem(2, "wood", "0")};
        for (size_t i = c.avatars; i > 0; --i)
            items.push_back(BagItem(3, "av" + std::to_string(i), "0"));
        SetBag(items);
        Open(1);
        EXPECT_EQ(bag->ShownTiles(), c.tiles) << c.avatars;
        EXPECT_EQ(bag->ShownSlots(), c.slots) << c.avatars;
        EXPECT_EQ(bag->currentType, 3);
        if (c.avatars == 3) {  // ordered by image id, not as the bag lists them
            EXPECT_EQ(bag->uiItems[0]->dItem.img_id, "av1");
            EXPECT_EQ(bag->uiItems[2]->dItem.img_id, "av3");
        }
    }
    Settle();
    EXPECT_EQ(Requests("userBag"), 5U);  // every opening asks for a fresh bag
}

TEST_F(BagTabTest, TilesShowNameTickAndHowLongTheItemLasts) {
    SetBag({BagItem(2, "wood", "", "1"), BagItem(2, "jade", "0"),
            BagItem(2, "lacquer", "2027-01-03 09:00:00"), BagItem(2, "zzz", "2026-12-31 07:00:00"),
            BagItem(2, "odd", "soon")});
    Open(0);
    const std::string permanent = rig.ui.Translate("PERMANENT");
    const std::string expired = rig.ui.Translate("EXPIRED");
    struct Case {
        const char* img;
        std::string status;  // empty: a running countdown
        bool expired, ticked;
    };
    for (const Case& c :
         {Case{"default1", rig.ui.Translate("DEFAULT"), false, false}, Case{"wood", permanent, false, true},
          Case{"jade", permanent, false, false}, Case{"lacquer", "", false, false},
          Case{"zzz", expired, true, false}, Case{"odd", "", false, false}}) {
        UITabBagItem* tile = Tile(c.img);
        ASSERT_NE(tile, nullptr) << c.img;
        EXPECT_EQ(tile->isExpire, c.expired) << c.img;
        EXPECT_EQ(tile->IsTicked(), c.ticked) << c.img;
        if (std::string(c.img) == "lacquer") {
            // Two days and two hours ahead of server now: a running countdown.
            EXPECT_TRUE(tile->txtCountDown->ActiveSelf());
            EXPECT_FALSE(tile->txtStatus->ActiveSelf());
            EXPECT_NE(tile->StatusText().find("02:00:00"), std::string::npos) << tile->StatusText();
        } else {
            EXPECT_EQ(tile->StatusText(), c.status) << c.img;
        }
    }
    EXPECT_EQ(Tile("zzz")->txtStatus->GetColor(), NxSdk::NxTheme::RED);  // highlighted
    EXPECT_NE(Tile("jade")->txtStatus->GetColor(), NxSdk::NxTheme::RED);
    // Names: the shop's translation of the image id, else the item's own name.
    EXPECT_EQ(Tile("wood")->txtName->Text(), rig.ui.Translate("5_Shops/BOARD_WOOD"));
    EXPECT_EQ(Tile("zzz")->txtName->Text(), "bag name of zzz");
}

TEST_F(BagTabTest, ATapOffersTheShopForAnExpiredItemAndAsksOnlyForOneNotInUse) {
    SetBag(
        {BagItem(4, "gold", "2026-12-31 07:00:00"), BagItem(4, "dragon", "0", "1"), BagItem(4, "jade", "0")});
    Open(2);
    // In use already: nothing.
    bag->SelectItem(*Tile("dragon"));
    Settle();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Requests("bagUseItem"), 0U);

    // Expired: the popup, whose SHOP opens the shop on the frames' page.
    bag->SelectItem(*Tile("gold"));
    rig.app.Step();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->content, "50_PopupContents/SP_ITEM_EXPIRED");
    EXPECT_TRUE(Popup()->BtOk().ActiveSelf());
    Popup()->ResultAction(true);
    rig.app.Step();
    auto* shop = rig.layers->GetLayer<LShop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->lastIndex, 3);
    Settle();
    EXPECT_EQ(Requests("bagUseItem"), 0U);

    // Another one: asked for, its tick shown until the answer.
    Reply("bagUseItem", R"({"img_id":"jade","product_type":"4"})");
    bag->SelectItem(*Tile("jade"));
    EXPECT_TRUE(Tile("jade")->IsTicked());
    EXPECT_FALSE(Tile("dragon")->IsTicked());
    Settle();
    EXPECT_EQ(Requests("bagUseItem"), 1U);
    EXPECT_EQ(LastParam("bagUseItem", "img_id"), "jade");
    EXPECT_EQ(LastParam("bagUseItem", "product_type"), "4");
}

TEST_F(BagTabTest, TheAnswerAppliesTheItemAtOnceOrPutsTheTickBack) {
    SetBag({BagItem(3, "general", "0", "1"), BagItem(3, "horse", "0")});
    store_->UpdateUserAvatar("general");
    Open(1);
    bool avatarShown = false;
    vx::Connection seen = store_->AddListener([&](const DUserInfoShort&) { avatarShown = true; });

    Fail("bagUseItem");
    bag->SelectItem(*Tile("horse"));
    Settle();
    EXPECT_EQ(Requests("bagUseItem"), 1U);
    EXPECT_TRUE(Tile("general")->IsTicked());
    EXPECT_FALSE(Tile("horse")->IsTicked());
    EXPECT_EQ(store_->_user.avatar, "general");
    EXPECT_TRUE(store_->GetBagItem(ProductType::AVATAR, "general")->IsActive());

    // The bag comes again between the tap and the answer: the tab holds ids, not the old items.
    Reply("bagUseItem", R"({"img_id":"horse","product_type":"3"})");
    bag->SelectItem(*Tile("horse"));
    SetBag({BagItem(3, "general", "0", "1"), BagItem(3, "horse", "0"), BagItem(3, "monk", "0")});
    Settle();
    EXPECT_EQ(store_->_user.avatar, "horse");
    EXPECT_TRUE(avatarShown);
    EXPECT_TRUE(store_->GetBagItem(ProductType::AVATAR, "horse")->IsActive());
    EXPECT_FALSE(store_->GetBagItem(ProductType::AVATAR, "general")->IsActive());
    EXPECT_TRUE(Tile("horse")->IsTicked());
    EXPECT_FALSE(Tile("general")->IsTicked());
    EXPECT_EQ(rig.sounds.Count("done"), 1);

    // A late answer nobody asked for changes nothing.
    bag->RequestSuccess(true, "");
    EXPECT_EQ(rig.sounds.Count("done"), 1);

    // Asked, then the strip moves to frames and the tab closes before the answer: the avatar
    // asked for is still put in use.
    bag->LoadData();  // the bag that came in between
    ASSERT_NE(Tile("monk"), nullptr);
    Reply("bagUseItem", R"({"img_id":"monk","product_type":"3"})");
    bag->SelectItem(*Tile("monk"));
    bag->tabItemType->buttons[2]->Click();
    bag->Close();
    Settle();
    EXPECT_EQ(store_->_user.avatar, "monk");
    EXPECT_TRUE(store_->GetBagItem(ProductType::AVATAR, "monk")->IsActive());
    EXPECT_EQ(store_->_user.border, "");
}

TEST_F(BagTabTest, ACountdownThatEndsWhileShownMakesTheItemExpired) {
    SetBag({BagItem(5, "river", "2027-01-01 07:00:05")});
    Open(3);
    UITabBagItem* river = Tile("river");
    ASSERT_NE(river, nullptr);
    EXPECT_FALSE(river->isExpire);
    rig.app.StepSeconds(6);
    EXPECT_TRUE(river->isExpire);
    EXPECT_EQ(river->StatusText(), rig.ui.Translate("EXPIRED"));
    bag->SelectItem(*river);
    rig.app.Step();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->content, "50_PopupContents/SP_ITEM_EXPIRED");
    Settle();
    EXPECT_EQ(Requests("bagUseItem"), 0U);
}

TEST_F(BagTabTest, OpeningOnAnotherCategoryOrChangingTheStripSwitchesToIt) {
    SetBag({BagItem(2, "wood", "0"), BagItem(4, "gold", "0"), BagItem(3, "horse", "0")});
    Open(0);
    EXPECT_EQ(bag->currentType, 2);
    EXPECT_NE(Tile("wood"), nullptr);
    Open(2);
    EXPECT_EQ(bag->CurrentCategory(), 2);
    EXPECT_EQ(bag->tabItemType->currentIndex, 2);
    EXPECT_NE(Tile("gold"), nullptr);
    EXPECT_EQ(Tile("wood"), nullptr);
    bag->tabItemType->buttons[1]->Click();
    rig.app.StepSeconds(0.5);
    EXPECT_EQ(bag->currentType, 3);
    EXPECT_NE(Tile("horse"), nullptr);
    EXPECT_EQ(rig.sounds.Count("tabclick_1"), 1);
}

}  // namespace
}  // namespace vexaquz
