// From sign-in to a regular puzzle through the main menu, against vexaquz-server in this process:
// a guest signs in, the post-sign-in answers fill the store and the game-wide puzzle state, the
// menu bar and "LMainMenu" show the player's name, gold and energy and today's daily panel, and
// the play button starts the puzzle the server picked (the puzzle screen is a stand-in that asks
// for "vexaDetail" with the selection, as the real one does).

#include <gtest/gtest.h>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "common/NxCommon.h"
#include "integration/JourneyFixture.h"
#include "menu/LMainMenu.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLayers.h"
#include "menu/UIPlayerInfo.h"
#include "puzzle/DPuzzleItem.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/PuzzleSelection.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxTextValueChange.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz::integration {
namespace {

// Opens like the puzzle screen: the bar hides, the selection is asked for.
class PuzzleScreenStandIn : public NxSdk::NxLayer {
public:
    explicit PuzzleScreenStandIn(NxSdk::NxUiContext& ui) : NxLayer(ui) {}
    void ShowLayer() override {
        if (auto* bar = MenuBarController::Instance()) bar->HideMenu();
        GameWebService::SendGetVexaDetail(PuzzleSelection::_puzzleId, PuzzleSelection::_isDaily);
    }
};

class MenuJourneyTest : public JourneyTest {
protected:
    void SetUp() override {
        JourneyTest::SetUp();
        if (HasFatalFailure()) return;
        loc_ = NxSdk::NxLocalization::LoadFromFolder(std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang");
        loc_->SetLanguage(loc_->DisplayName("vi"), "vi");
        NxSdk::NxCommon::SetTranslator(loc_.get());
        puzzles_ = std::make_unique<PuzzleGameState>(*client_, *store_);
        RegisterMenuLayers(registry_);
        registry_.Add("UI/Layers/LGamePuzzle",
                      [](NxSdk::NxUiContext& ui) { return std::make_unique<PuzzleScreenStandIn>(ui); });
        layers_ = &loop_.GetStage().Scene().Add<NxSdk::NxLayerController>(ui_);
        layers_->resources = &registry_;
        layers_->Start();
        bar_ = &AddMenuBar(loop_.GetStage().Scene(), *layers_, ui_);
    }
    void TearDown() override {
        loop_.GetStage().Scene().DestroyChildren();
        loop_.GetStage().Flush();
        puzzles_.reset();
        NxSdk::NxCommon::SetTranslator(nullptr);
        JourneyTest::TearDown();
    }

    std::unique_ptr<NxSdk::NxLocalization> loc_;
    NxSdk::NxUiContext ui_{loop_};
    std::unique_ptr<PuzzleGameState> puzzles_;
    NxSdk::NxLayerRegistry registry_ = NxSdk::NxLayerRegistry::BuiltIn();
    NxSdk::NxLayerController* layers_ = nullptr;
    MenuBarController* bar_ = nullptr;
};

TEST_F(MenuJourneyTest, GuestReachesTheMainMenuWithServerFiguresAndPlaysARegularPuzzle) {
    const DUserInfo user = PlayNow();
    LoadPlayerData();  // bag, catalogue, gift timers, events, "vexaDaily", "vexaEnergie"...
    ASSERT_TRUE(puzzles_->daily._puzzleDaily);
    const DPuzzleDaily daily = *puzzles_->daily._puzzleDaily;
    ASSERT_FALSE(daily.data.empty());
    ASSERT_FALSE(daily.idrandom.empty());

    bar_->OpenTabMainMenu();  // what a finished sign-in does
    Frame(0.1);
    auto* menu = layers_->GetLayer<LMainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(layers_->IsCurrentLayer(LMainMenu::KEY));
    EXPECT_TRUE(bar_->ActiveSelf());

    // The bar: the server's name, gold and energy.
    EXPECT_EQ(bar_->uiPlayerInfo->txtName->Text(),
              UIPlayerInfo::CutName(user.display_name, bar_->uiPlayerInfo->maxNameLength));
    EXPECT_EQ(bar_->uiPlayerInfo->txtGold->targetNumber, static_cast<float>(user.gold_money));
    EXPECT_GT(Count("energie"), 0);
    EXPECT_EQ(bar_->txtPuzzleHeart->Text(), std::to_string(Count("energie")));
    // The daily panel from "vexaDaily".
    EXPECT_EQ(menu->txtDailyTitle->Text(), "Thế cờ hằng ngày (" + std::to_string(daily.GetCurrentDone()) +
                                               "/" + std::to_string(daily.data.size()) + ")");
    EXPECT_NE(menu->txtDailyDesc1->Text().find(std::to_string(daily.user_done)), std::string::npos);

    // Play: a regular puzzle, the one the server chose, costing one point.
    const int before = Count("energie");
    const size_t from = heard_.size();
    menu->BtPlayClickListener();
    EXPECT_EQ(PuzzleSelection::_puzzleId, daily.idrandom);
    EXPECT_FALSE(PuzzleSelection::_isDaily);
    EXPECT_FALSE(bar_->ActiveSelf());
    const auto detail = Payload<DPuzzleDetail>(Await(APICode::VEXA_DETAIL, from));
    EXPECT_EQ(detail.data.id, daily.idrandom);
    EXPECT_EQ(detail.GetEnergy(), before - 1);
}

}  // namespace
}  // namespace vexaquz::integration
