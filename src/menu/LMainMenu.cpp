/*
 * Builds the main menu screen in the constructor, then shows daily progress, starts puzzles and
 * trades a rewarded video for an energy point when the player has none. ShowLayer connects the
 * listeners; HideLayer drops them together with the pending flags. The video path runs from
 * BtPlayClickListener through OnRewardedResult, which asks the server for the free item, to
 * OnWebServiceResponse, which opens the puzzle. A pending flag marks an answer this screen waits
 * for, and without it a matching answer is ignored.
 */
#include "menu/LMainMenu.h"

#include "assets/NxLanguage.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "common/NxCommon.h"
#include "menu/LRule.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLook.h"
#include "menu/MenuPageScreen.h"
#include "menu/MenuRewardedAds.h"
#include "menu/MenuScreenFrame.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/PuzzleSelection.h"
#include "runtime/ImageNode.h"
#include "runtime/Log.h"
#include "shell/VexaQuzLogo.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxButton;
using NxSdk::NxPanel;
using NxSdk::NxText;
using NxSdk::WebService::NxWebServiceStatus;

namespace {

constexpr float CARD_WIDTH = 680;
constexpr const char* PUZZLE_SCREEN = "LGamePuzzle";
constexpr const char* PACKAGE_SCREEN = "LPuzzlePackage";
constexpr const char* STATISTIC_SCREEN = "LPuzzleStatistic";

NxText& Label(vx::Node& parent, const std::string& name, float size, vx::Color color) {
    return NxText::AddCentered(parent, name, size, color, false);
}

NxButton& InfoButton(NxSdk::NxUiContext& ui, vx::Node& card, const std::string& name) {
    auto& b = card.Add<NxButton>(ui, name);
    b.SetPanelStyle(MenuLook::Inlay(T::SKY, T::GOLD_LIGHT, 30));
    b.SetAnchor({1, 0});
    b.SetSize({60, 60});
    // Anchored to the card's top right corner with y running downwards, so a negative x and a
    // positive y move the button into the card.
    b.SetPosition({-40, 40});
    b.SetLabel("<b>i</b>");
    b.Label().SetFontSize(34);
    b.Label().SetColor(T::CREAM);
    return b;
}

// A square menu button: a glyph on a disc and its name under it.
NxButton& MenuButton(NxSdk::NxUiContext& ui, vx::Node& row, const std::string& name, const std::string& glyph,
                     const std::string& key, float x) {
    auto& b = row.Add<NxButton>(ui, name);
    b.SetPanelStyle(T::ButtonSecondary());
    b.SetSize({152, 164});
    b.SetPosition({x, 0});
    auto& disc = b.Add<NxPanel>("disc", MenuLook::Inlay(T::WOOD_DARK, T::GOLD, 38));
    disc.SetSize({76, 76});
    disc.SetPosition({0, -26});
    auto& mark = Label(disc, "mark", 38, T::GOLD_LIGHT);
    mark.SetStretch(true);
    mark.SetText(glyph);
    auto& text = Label(b, "txtName", T::TEXT_SMALL - 2, T::CREAM);
    text.SetSize({144, 56});
    text.SetPosition({0, 46});
    // Translated names differ in length, so the text wraps within 144 units, 8 less than the
    // button's width.
    text.SetWrap(true);
    text.SetLineSpacing(0.95F);
    text.SetText(ui.Translate(key));
    return b;
}

}  // namespace

LMainMenu::LMainMenu(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    // OnRewardedResult also uses this value, to ask the controller which layer is in front at this
    // position.
    position = Position::Bootom;
    layerAnimType = AnimType::None;

    auto& content = MenuScreenFrame::AddContent(*this);
    // A soft lighter field behind the cards.
    auto& field = content.Add<NxPanel>(
        "goField", MenuLook::Inlay(vx::Color{80, 47, 27, 255}, vx::Color{92, 56, 33, 255}, 60));
    field.SetSize({720, 1060});
    field.SetPosition({0, 30});

    auto& logo = content.Add<VexaQuzLogo>(ui, "goLogo");
    logo.SetScale(0.5F);
    logo.SetAnchor({0.5F, 0});
    logo.SetPivot({0.5F, 0});
    logo.SetPosition({0, 202});
    // Without its halo: the blurred glow is a third of a frame's drawing on a software renderer.
    if (auto* glow = logo.Piece().Find("glow")) glow->SetActive(false);

    // --- The daily panel ---
    auto& daily = content.Add<NxPanel>("goDaily", MenuLook::Card());
    daily.SetAnchor({0.5F, 0});
    daily.SetPivot({0.5F, 0});
    daily.SetSize({CARD_WIDTH, 270});
    daily.SetPosition({0, 490});
    auto& band = daily.Add<NxPanel>("band", T::TitleBand());
    band.SetAnchor({0.5F, 0});
    band.SetSize({500, 76});
    band.SetPosition({-40, -6});
    auto& title = Label(band, "txtDailyTitle", T::TEXT_BODY, T::GOLD_LIGHT);
    title.SetStretch(true, {14, 0, 14, 4});
    title.SetShadow({70, 10, 5, 200}, {0, 3});
    txtDailyTitle = &title;
    btDailyInfo = &InfoButton(ui, daily, "btDailyInfo");
    auto& desc1 = Label(daily, "txtDailyDesc1", T::TEXT_SMALL, T::INK);
    desc1.SetAnchor({0, 0});
    desc1.SetPivot({0, 0});
    desc1.SetPosition({36, 64});
    // The width is 680 - 72 = 608, which with the offset of 36 leaves an equal margin on the
    // right.
    desc1.SetSize({CARD_WIDTH - 72, 40});
    desc1.SetAlign(vx::TextAlign::Left);
    txtDailyDesc1 = &desc1;
    auto& desc2 = Label(daily, "txtDailyDesc2", T::TEXT_SMALL, T::INK_SOFT);
    desc2.SetAnchor({0, 0});
    desc2.SetPivot({0, 0});
    desc2.SetPosition({36, 108});
    desc2.SetSize({CARD_WIDTH - 72, 40});
    desc2.SetAlign(vx::TextAlign::Left);
    txtDailyDesc2 = &desc2;
    auto& dailyPlay = daily.Add<NxButton>(ui, "btDaily");
    dailyPlay.SetPanelStyle(T::ButtonGold());
    dailyPlay.SetAnchor({0.5F, 1});
    dailyPlay.SetSize({320, 88});
    dailyPlay.SetPosition({0, -64});
    dailyPlay.SetLabel("<b>" + ui.Translate("PLAY") + "</b>");
    dailyPlay.Label().SetColor(T::RED_DARK);
    btDaily = &dailyPlay;

    // --- The play panel ---
    auto& playCard = content.Add<NxPanel>("goPlay", MenuLook::Card());
    playCard.SetAnchor({0.5F, 0});
    playCard.SetPivot({0.5F, 0});
    playCard.SetSize({CARD_WIDTH, 190});
    // The cards are placed by hand from the top: the daily card ends at 490 + 270 = 760, 22 units
    // above this one, which ends at 782 + 190 = 972, 28 units above the button row at 1000. A
    // change of one height means moving what lies below it.
    playCard.SetPosition({0, 782});
    btPuzzleInfo = &InfoButton(ui, playCard, "btPuzzleInfo");
    auto& play = playCard.Add<NxButton>(ui, "btPlay");
    play.SetPanelStyle(T::ButtonPrimary());
    play.SetSize({440, 120});
    play.SetPosition({-20, 0});
    auto& playText = Label(play, "txtPlay", T::TEXT_TITLE, T::GOLD_LIGHT);
    playText.SetSize({300, 60});
    playText.SetPosition({-30, 0});
    playText.SetText(ui.Translate("PZ_PLAY"));
    playText.SetShadow(T::RED_DARK, {0, 3});
    auto& cost = play.Add<NxPanel>("goCost", MenuLook::Inlay(vx::Color{107, 25, 18, 255}, T::GOLD, 26));
    cost.SetAnchor({1, 0.5F});
    cost.SetSize({92, 52});
    cost.SetPosition({-62, 0});
    auto& costText = Label(cost, "txtCost", 26, T::CREAM);
    costText.SetStretch(true);
    // The price is fixed text. BtPlayClickListener only tests for a count above zero, so a change
    // of the cost must be made here too.
    costText.SetText("♥ 1");
    btPlay = &play;
    auto& video = play.Add<NxPanel>("goFreeHeart", MenuLook::Inlay(T::JADE, T::GOLD_LIGHT, 24));
    video.SetAnchor({1, 0});
    video.SetSize({96, 48});
    video.SetPosition({-10, 2});
    auto& videoText = Label(video, "txtFreeHeart", 22, T::CREAM);
    videoText.SetStretch(true);
    videoText.SetText("▶ +1");
    // Hidden until RefreshFreeHeart decides. The badge is more than decoration:
    // BtPlayClickListener reads its active state to choose between a video and the package screen.
    video.SetActive(false);
    goFreeHeart = &video;

    // --- The other buttons ---
    auto& row = content.Add<vx::Node>("goButtons");
    row.SetAnchor({0.5F, 0});
    row.SetPivot({0.5F, 0});
    row.SetSize({CARD_WIDTH, 164});
    row.SetPosition({0, 1000});
    // The buttons stand 170 units apart and are 152 wide, which leaves gaps of 18; the four span 3
    // * 170 + 152 = 662 of the row's 680.
    btSolved = &MenuButton(ui, row, "btSolved", "✓", "2_Puzzle/PZ_DONE_NUMBER", -255);
    btCreate = &MenuButton(ui, row, "btCreate", "✎", "2_Puzzle/PZ_CREATE", -85);
    btSaved = &MenuButton(ui, row, "btSaved", "❐", "2_Puzzle/PZ_SAVED", 85);
    btRule = &MenuButton(ui, row, "btRule", "?", "RULE", 255);

    // The slots of clicks_ are numbered by hand, one per button, and reusing an index would
    // replace another button's connection.
    clicks_[0] = btDaily->AddClickListener([this] { BtDailyClickListener(); });
    clicks_[1] = btPlay->AddClickListener([this] { BtPlayClickListener(); });
    clicks_[2] = btDailyInfo->AddClickListener([this] {
        Ui().PlaySound("buttonclick_1");
        LRule::ShowRuleTranslated("2_Puzzle/PZ_INFO_1");
    });
    clicks_[3] = btPuzzleInfo->AddClickListener([this] {
        Ui().PlaySound("buttonclick_1");
        LRule::ShowRuleTranslated("2_Puzzle/PZ_INFO_2");
    });
    clicks_[4] = btSolved->AddClickListener([this] { BtSolvedClickListener(); });
    clicks_[5] = btCreate->AddClickListener([this] { BtComingSoonClickListener(); });
    clicks_[6] = btSaved->AddClickListener([this] { BtComingSoonClickListener(); });
    clicks_[7] = btRule->AddClickListener([this] { BtRuleClickListener(); });
}

// The daily texts and the badge are filled directly from the state already held, so the screen
// does not depend on a change signal arriving after it opens.
void LMainMenu::ShowLayer() {
    NxLayer::ShowLayer();
    if (auto* bar = MenuBarController::Instance()) bar->ShowMenu(this);
    LoadDaily();
    Listen();
    RefreshFreeHeart();
}

void LMainMenu::ReloadLayer() {
    NxLayer::ReloadLayer();
    if (auto* bar = MenuBarController::Instance()) bar->ShowMenu(this);
    LoadDaily();
    // The badge is not recomputed here; that happens when the puzzle state signals an energy
    // change.
    GameWebService::SendGetVexaEnergie();
}

void LMainMenu::HideLayer() {
    NxLayer::HideLayer();
    StopListening();
}

// Connects only what is not connected yet, so showing the screen twice does not make a handler run
// twice. A source that does not exist yet is passed over and tried again at the next ShowLayer.
void LMainMenu::Listen() {
    if (!web_.Connected())
        if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
            web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                           const std::string&,
                                           const std::string&) { OnWebServiceResponse(code, status); });
    if (!ads_.Connected())
        if (auto* ads = MenuRewardedAds::Instance())
            ads_ = ads->onRewardedResult.Connect(
                [this](const std::string& code, bool rewarded) { OnRewardedResult(code, rewarded); });
    if (auto* puzzles = PuzzleGameState::Instance()) {
        if (!dailyChanged_.Connected())
            dailyChanged_ = puzzles->OnDailyChanged.Connect([this] { LoadDaily(); });
        if (!energyChanged_.Connected())
            energyChanged_ = puzzles->OnEnergyChanged.Connect([this](double) { RefreshFreeHeart(); });
    }
}

void LMainMenu::StopListening() {
    web_.Disconnect();
    ads_.Disconnect();
    dailyChanged_.Disconnect();
    energyChanged_.Disconnect();
    // An outcome missed while the screen is hidden would otherwise leave its flag set, and a later
    // answer with the same code would be taken for it.
    pendingVideo_ = pendingFreeItem_ = pendingDaily_ = false;
}

void LMainMenu::LoadDaily() {
    const PuzzleGameState* puzzles = PuzzleGameState::Instance();
    if (!puzzles || !puzzles->daily._puzzleDaily) return;  // keeps what it showed
    const DPuzzleDaily& d = *puzzles->daily._puzzleDaily;
    // With 2 puzzles done out of a list of 5, the title ends in " (2/5)".
    txtDailyTitle->SetText(Ui().Translate("2_Puzzle/PZ_DAILY") + " (" + std::to_string(d.GetCurrentDone()) +
                           "/" + std::to_string(d.data.size()) + ")");
    txtDailyDesc1->SetText(
        NxSdk::NxLanguage::Format(Ui().Translate("2_Puzzle/PZ_DAILY_DESC1"), {std::to_string(d.user_done)}));
    // Dots stand in for a missing name or time, so the sentence still has both of its values.
    const std::string best = d.username_top.empty() ? "..." : d.username_top;
    std::string time = "...";
    if (!d.time_top.empty()) {
        // Only an empty time keeps the dots; text that does not parse as an integer is shown as a
        // time of 0 seconds.
        const auto seconds = vx::ParseIntegerText<std::int32_t>(d.time_top);
        time = NxSdk::NxCommon::ConvertIntegerToTimeString(seconds ? *seconds : 0, false);
    }
    txtDailyDesc2->SetText(
        NxSdk::NxLanguage::Format(Ui().Translate("2_Puzzle/PZ_DAILY_DESC2"), {best, time}));
}

// Returns 0 both when the bag has no energy entry and when there is no store. `hasItem`, which may
// be null, tells an entry with nothing left from no entry at all.
int LMainMenu::EnergyCount(bool* hasItem) {
    DatabaseManager* store = DatabaseManager::Instance();
    const DBagItem* item =
        store ? store->GetBagItemContain(ProductType::PUZZLE, ShopImgID::PUZZLE_ENERGINE) : nullptr;
    if (hasItem) *hasItem = item != nullptr;
    return item ? item->GetNumber() : 0;
}

// All the conditions must hold: a video is ready, the player has no energy, and the daily state
// still has a free point to give. A missing advertising or puzzle instance counts as a no.
bool LMainMenu::IsShowFreeHeart() const {
    const MenuRewardedAds* ads = MenuRewardedAds::Instance();
    const PuzzleGameState* puzzles = PuzzleGameState::Instance();
    return ads && ads->IsRewardedVideoReady() && EnergyCount() <= 0 && puzzles &&
           puzzles->daily.IsHaveFreeHeart();
}

void LMainMenu::RefreshFreeHeart() {
    goFreeHeart->SetActive(IsShowFreeHeart());
}

void LMainMenu::OpenPuzzle(std::string id, bool isDaily) {
    // The selection is stored before the screen is shown, because ShowLayer is given only the
    // screen's name and no puzzle id.
    PuzzleSelection::Select(std::move(id), isDaily);
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLayer(PUZZLE_SCREEN);
}

void LMainMenu::BtDailyClickListener() {
    Ui().PlaySound("buttonclick_1");
    PuzzleGameState* puzzles = PuzzleGameState::Instance();
    if (!puzzles || !puzzles->daily._puzzleDaily) {
        // Today's list has not arrived yet: ask again rather than call it done.
        if (auto* layers = Controller()) layers->ShowLoading();
        // Set before the request goes out, so the answer finds it and OnWebServiceResponse takes
        // the loading cover away.
        pendingDaily_ = true;
        GameWebService::SendGetVexaDaily();
        return;
    }
    std::string id = puzzles->daily.GetCurrentId();
    // With the list present, an empty id means that no daily puzzle is left to play, so the player
    // gets a message instead of a puzzle screen.
    if (id.empty()) {
        NxSdk::LPopup::OpenPopup("NOTIFICATION", "2_Puzzle/PZ_DAILY_DONE", true);
        return;
    }
    OpenPuzzle(std::move(id), true);
}

// Tries three ways in order: with energy it opens a puzzle, with the badge showing it offers a
// video, and otherwise it leads to the package screen.
void LMainMenu::BtPlayClickListener() {
    Ui().PlaySound("buttonclick_1");
    PuzzleGameState* puzzles = PuzzleGameState::Instance();
    if (EnergyCount() > 0) {
        goFreeHeart->SetActive(false);
        // Without daily data the id is empty and is passed on as it is; `false` marks the puzzle
        // as not being the daily one.
        OpenPuzzle(
            puzzles && puzzles->daily._puzzleDaily ? puzzles->daily._puzzleDaily->idrandom : std::string(),
            false);
        return;
    }
    // Goes by the badge the player sees instead of working the conditions out again. If the video
    // does not start, control falls through to the package screen, so the press still leads
    // somewhere.
    if (goFreeHeart->ActiveSelf())
        if (auto* ads = MenuRewardedAds::Instance(); ads && ads->ShowAdReward(VIDEO_FREE_HEART)) {
            pendingVideo_ = true;
            return;
        }
    if (auto* layers = Controller()) layers->ShowLayer(PACKAGE_SCREEN);
}

void LMainMenu::BtSolvedClickListener() {
    Ui().PlaySound("buttonclick_1");
    auto* layers = Controller();
    NxSdk::NxLayer* screen = layers ? layers->ShowLayer(STATISTIC_SCREEN) : nullptr;
    // The cast gives null for a null screen as well as for one of another type, so the page is
    // chosen only when the screen has pages.
    if (auto* paged = dynamic_cast<MenuPageScreen*>(screen))
        paged->OpenMenuPage(MenuPageScreen::PAGE_STATISTIC_LIST);
}

// Serves both btCreate and btSaved, so replacing one of them with a real screen needs a separate
// handler.
void LMainMenu::BtComingSoonClickListener() {
    Ui().PlaySound("buttonclick_1");
    NxSdk::LPopup::OpenPopup("NOTIFICATION", "FUNCTION_COMMINGSOON", true);
}

void LMainMenu::BtRuleClickListener() {
    Ui().PlaySound("buttonclick_1");
    // The two texts are translated and joined here, so they go to ShowRule as finished text and
    // not to ShowRuleTranslated, which the info buttons call with a key.
    LRule::ShowRule(Ui().Translate("2_Puzzle/PZ_INFO_1") + "\n\n" + Ui().Translate("2_Puzzle/PZ_INFO_2"),
                    "RULE");
}

void LMainMenu::OnRewardedResult(const std::string& code, bool rewarded) {
    if (code != VIDEO_FREE_HEART || !pendingVideo_) return;
    // Cleared before the other checks, so a refused or late outcome ends the wait and a repeated
    // one cannot ask for a second point.
    pendingVideo_ = false;
    auto* layers = Controller();
    // Only the screen in front hands out the point; a video that ended elsewhere grants nothing here.
    if (!rewarded || !layers || layers->GetCurrentLayer(position) != this) return;
    DatabaseManager* store = DatabaseManager::Instance();
    // The request needs the shop id, so the item is looked up in the shop list; the bag may have
    // no entry when the player has no energy.
    const DShopItem* item =
        store ? store->GetShopItemByImgId(ProductType::PUZZLE, ShopImgID::PUZZLE_ENERGINE) : nullptr;
    if (!item) {
        vx::LogWarning("menu", "no energy item in the shop list: the free point cannot be asked for");
        return;
    }
    layers->ShowLoading();
    // Lets OnWebServiceResponse recognise the answer, which removes the loading cover shown just
    // before.
    pendingFreeItem_ = true;
    GameWebService::SendVexaFreeItem(item->shopid);
}

void LMainMenu::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status) {
    if (code == APICode::VEXA_FREEITEM && pendingFreeItem_) {
        // The flag and the loading cover go before the status is checked, so a failed request
        // leaves the menu usable and the player can try again.
        pendingFreeItem_ = false;
        if (auto* layers = Controller()) layers->HideLoading();
        if (status != NxWebServiceStatus::OK) return;
        PuzzleGameState* puzzles = PuzzleGameState::Instance();
        // The free item is taken off the local daily state before the refresh, so the badge is
        // judged by what remains.
        if (puzzles) puzzles->daily.ReduceFreeItem(PuzzleDailyState::KEY_ENERGY, 1);
        RefreshFreeHeart();
        // EnergyCount is not asked here: the successful answer is enough to open the puzzle,
        // whatever the bag shows at this moment.
        OpenPuzzle(
            puzzles && puzzles->daily._puzzleDaily ? puzzles->daily._puzzleDaily->idrandom : std::string(),
            false);
    } else if (code == APICode::VEXA_DAILY && pendingDaily_) {
        // The status is not looked at, so the cover goes away on failure too. The puzzle does not
        // open by itself; the player presses the daily button again.
        pendingDaily_ = false;
        if (auto* layers = Controller()) layers->HideLoading();
    }
}

}  // namespace vexaquz
