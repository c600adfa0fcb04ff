/*
 * Builds the puzzle screen's node tree in code, wires it to the board and the play session, and
 * runs its opening and closing. The constructor builds everything once; ShowLayer and HideLayer
 * then bracket each visit, and both use ClearScreen to bring the screen back to its idle state.
 * Clicks, web answers, advertising results and engine answers enter through listeners, while the
 * session calls back through the hook interfaces the class implements. Child nodes are held as raw
 * pointers, so they must all exist before ApplyTexts or ClearScreen runs.
 */
#include "puzzle/screens/LGamePuzzle.h"

#include <algorithm>

#include "assets/AssetManager.h"
#include "assets/NxAudioController.h"
#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "board/view/BoardLayout.h"
#include "board/view/GamePlayBoardView.h"
#include "common/NxCommon.h"
#include "economy/UILRewardItem.h"
#include "puzzle/GamePuzzleManager.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/PuzzleSelection.h"
#include "puzzle/PuzzleSolutionLine.h"
#include "puzzle/screens/PuzzleGameHost.h"
#include "puzzle/screens/UIMoveList.h"
#include "runtime/ImageNode.h"
#include "runtime/Log.h"
#include "shell/GameLifecycle.h"
#include "shell/NxGameConfig.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxCountUpLite.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxObjectPoolManager.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxButton;
using NxSdk::NxLanguage;
using NxSdk::NxPanel;
using NxSdk::NxText;

namespace {

// Layout on the 750 x 1334 reference screen: the board view fills the screen (board centred
// BOARD_Y below the middle, trays above and below it); the HUD takes the band above the upper
// tray and the action buttons the band below the lower one.
constexpr float HUD_H = 168;
// Besides the bar's own height this places the native advertisement, whose anchor offset is -BAR_H
// - 70, that is 206 units up from the bottom edge. Changing it moves both together.
constexpr float BAR_H = 136;
// Four buttons take 664 of the 750 units. ShowLayer then spaces them 187.5 apart, which leaves
// 21.5 between neighbours; a width above 187.5 would make them overlap whenever Next is shown.
constexpr float ACTION_W = 166;
constexpr float ACTION_H = 108;
// BuildHud sets the three pills 238 units apart, so this width leaves a gap of 24 between them.
constexpr float PILL_W = 214;
constexpr float PILL_H = 58;

std::string Tr(std::string_view key) {
    return NxLanguage::GetLanguageTranslation(key);
}

std::string Bold(const std::string& text) {
    return "<b>" + text + "</b>";
}

NxText& Label(vx::Node& parent, const char* name, float size, vx::Color color,
              vx::TextAlign align = vx::TextAlign::Center) {
    auto& t = NxText::AddCentered(parent, name, size, color);
    t.SetAlign(align);
    return t;
}

NxSdk::NxPanelStyle Pill() {
    // A corner radius of half the height, 29 for a height of 58, rounds the short ends into half
    // circles. It follows PILL_H, so the shape survives a change of height.
    NxSdk::NxPanelStyle s = T::Round(T::WOOD_DARK, T::GOLD_DARK, PILL_H / 2);
    s.shadowBlur = 4;
    s.shadowOffset = {0, 3};
    s.shadowColor = {0, 0, 0, 110};
    return s;
}

NxSdk::NxPanelStyle HudBand() {
    NxSdk::NxPanelStyle s;
    s.radius = 0;
    s.fillTop = vx::Color{46, 26, 16, 235};
    s.fillBottom = vx::Color{92, 53, 32, 225};
    s.border = 0;
    s.shadowBlur = 10;
    s.shadowOffset = {0, 6};
    s.shadowColor = {0, 0, 0, 120};
    return s;
}

// The small "▶ Video" badge of a button that a rewarded video can pay for.
vx::Node& VideoBadge(vx::Node& parent, const char* name) {
    auto& badge = parent.Add<NxPanel>(name, T::Round(T::SKY, T::GOLD_LIGHT, 16));
    badge.SetAnchor({0, 0});
    badge.SetSize({92, 32});
    badge.SetPosition({40, 6});
    auto& t = Label(badge, "txtVideo", 18, T::CREAM);
    // No text is set here. ApplyTexts finds this child by the name "txtVideo" and fills it, so the
    // name must stay the same in both places.
    t.SetStretch(true);
    // A badge starts hidden, so a new button does not offer a video before the badge states have
    // been worked out.
    badge.SetActive(false);
    return badge;
}

// The corner radius is half the side, which makes the square panel a circle, and the glyph scales
// with it: size 76 gives a font size of about 32, size 68 about 28.6. A caller that sets another
// panel style afterwards must pass the matching radius itself, as Share and Ranking do with 38.
NxButton& RoundButton(NxSdk::NxUiContext& ui, vx::Node& parent, const char* name, const std::string& glyph,
                      float size) {
    auto& b = parent.Add<NxButton>(ui, name);
    b.SetPanelStyle(T::Round(T::RED, T::GOLD, size / 2));
    b.SetSize({size, size});
    b.SetLabel(Bold(glyph));
    b.Label().SetColor(T::GOLD_LIGHT);
    b.Label().SetFontSize(size * 0.42F);
    return b;
}

}  // namespace

// The board's sounds and board-style music through the game's audio.
class LGamePuzzle::BoardSound final : public vx::SoundPlayer {
public:
    // Only a reference to the UI context is kept, so the context must outlive this object.
    explicit BoardSound(const NxSdk::NxUiContext& ui) : ui_(ui) {}
    void PlaySound(std::string_view name) override { ui_.PlaySound(name); }
    void PlayMusic(std::string_view name) override {
        // Without an audio controller the request for music is dropped and the game goes on
        // silently.
        if (auto* audio = NxSdk::NxAudioController::Instance()) audio->PlayMusic(name);
    }

private:
    const NxSdk::NxUiContext& ui_;
};

LGamePuzzle::LGamePuzzle(NxSdk::NxUiContext& ui, const PuzzleScreenServices& services)
    : NxLayer(ui, KEY), services_(services) {
    // Host() returns the given host or else this one, so one of the two must be in place before
    // anything asks for it. It is created ahead of Build for that reason.
    if (!services_.host) ownHost_ = std::make_unique<PuzzleGameHost>();
    layerAnimType = AnimType::Normal;
    position = Position::Bootom;
    isGameLayer = true;
    Build();
}

LGamePuzzle::~LGamePuzzle() {
    // This listener's callback captures the screen and touches the board view, so it is cut before
    // anything it uses is torn down.
    engineListener_.Disconnect();
    solutionLine_.reset();  // it listens to the session's engine client
    session_.reset();       // before the board it plays on
    // The global board pointer is cleared only while it still names this screen's board. If
    // another board has registered itself since, its registration must survive the end of this
    // screen.
    if (GamePlayManager::Instance() == &boardView_->Board()) GamePlayManager::SetInstance(nullptr);
}

// Runs once, from the constructor. The styles and http services are dereferenced here without a
// check, so the caller must supply both. The order in which children are added matters too,
// because later siblings lie above earlier ones.
void LGamePuzzle::Build() {
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;

    NxSdk::NxUiContext& ui = Ui();
    auto& view = content.Add<GamePlayBoardView>(
        BoardViewContext{ui.GetScheduler(), ui.GetTweens(), *services_.styles, services_.renderer});
    view.SetStretch(true);
    boardView_ = &view;
    boardSound_ = std::make_unique<BoardSound>(ui);
    GamePlayManager& board = view.Board();
    // The board gets plain pointers to the sound player and to this screen, and owns neither.
    // boardSound_ therefore has to stay alive for as long as the board may play a sound.
    board.audio = boardSound_.get();
    board.scheduler = &ui.GetScheduler();
    board.puzzleScreen = this;
    // The setting is read through the store each time the board asks, so the changes made by
    // StartLayer, ShowLayer and HideLayer take effect without setting this callback again. With no
    // store the answer is yes.
    board.SetSuggestSetting([] {
        const DatabaseManager* store = DatabaseManager::Instance();
        return !store || store->_setting.suggetChessOn;
    });
    arrowPool_ =
        &view.ArrowLayer().Add<NxSdk::NxObjectPoolManager>("chessArrowPool", "arrow", view.ArrowTemplate());

    // The session works on this very board by reference, which is why the board view is created
    // first and why the destructor ends the session before the board goes.
    session_ =
        std::make_unique<GamePuzzleManager>(ui.GetScheduler(), board, *services_.http, services_.analysis);
    // This one object plays three parts for the session: popup opener, puzzle view and arrow pool.
    // The session's calls land in OpenPopup, ShowMove, ClosePuzzleScreen, ShowGameOver, LoadArrow
    // and GiveBackAll.
    session_->SetPopup(this);
    session_->SetUIPuzzle(this);
    session_->SetArrowPool(this);
    session_->SetPlayerStore(DatabaseManager::Instance());

    // The dark cover over the board while play is not running, with Start on it.
    auto& black =
        content.Add<NxPanel>("goTableBlack", T::Round(vx::Color{10, 5, 2, 150}, vx::Color{0, 0, 0, 0}, 24));
    black.SetSize({BoardLayout::TABLE_W, BoardLayout::TABLE_H});
    black.SetPosition({0, BoardLayout::BOARD_Y});
    // The cover takes input itself, so a tap beside Start ends here and does not reach a piece
    // underneath.
    black.SetInputEnabled(true);
    goTableBlack = &black;
    BuildStart(black);

    auto& native = content.Add<vx::Node>("adNativeUI");
    native.SetAnchor({0.5F, 1});
    native.SetSize({700, 120});
    native.SetPosition({0, -BAR_H - 70});
    native.SetActive(false);
    adNativeUI = &native;

    BuildButtons(content);
    BuildMoveList(content);
    BuildReview(content);
    BuildGameOver(content);
    // Above the result backdrop: Exit, Share and Ranking stay at hand after the game.
    BuildHud(content);
    // Both calls reach into nodes made by the steps above, through member pointers that are not
    // checked for null. A new Build step whose nodes they use has to come before this line.
    ApplyTexts();
    ClearScreen();
}

void LGamePuzzle::BuildHud(vx::Node& root) {
    NxSdk::NxUiContext& ui = Ui();
    auto& hud = root.Add<NxPanel>("goHud", HudBand());
    hud.SetAnchor({0.5F, 0});
    hud.SetPivot({0.5F, 0});
    hud.SetSize({750, HUD_H});
    hud_ = &hud;

    auto& exit = RoundButton(ui, hud, "btExit", "✕", 76);
    exit.SetAnchor({0, 0});
    exit.SetPosition({56, 52});
    btExit = &exit;
    // Each click connection made in this file is kept in clicks_, and its callback captures the
    // screen, so the connections must not outlive it.
    clicks_.push_back(exit.AddClickListener([this] { BtExitClickListener(); }));

    txtTitle = &Label(hud, "txtTitle", T::TEXT_TITLE - 4, T::GOLD_LIGHT);
    txtTitle->SetOutline(T::WOOD_DARK, 3);
    txtTitle->SetAnchor({0.5F, 0});
    txtTitle->SetSize({400, 48});
    txtTitle->SetPosition({0, 34});
    txtPuzzleId = &Label(hud, "txtPuzzleId", T::TEXT_SMALL - 2, T::PAPER_DARK);
    txtPuzzleId->SetAnchor({0.5F, 0});
    txtPuzzleId->SetSize({400, 30});
    txtPuzzleId->SetPosition({0, 72});

    auto& share = RoundButton(ui, hud, "btShare", "⇪", 76);
    share.SetAnchor({1, 0});
    share.SetPosition({-56, 52});
    share.SetPanelStyle(T::Round(T::JADE, T::GOLD, 38));
    btShare = &share;
    clicks_.push_back(share.AddClickListener([this] { BtShareClickListener(); }));
    auto& rank = RoundButton(ui, hud, "btRanking", "♛", 76);
    rank.SetAnchor({1, 0});
    rank.SetPosition({-144, 52});
    rank.SetPanelStyle(T::Round(T::GOLD_DARK, T::GOLD_LIGHT, 38));
    btRanking = &rank;
    clicks_.push_back(rank.AddClickListener([this] { BtRankingClickListener(); }));

    // Row two: clock, moves, energy.
    const float rowY = 130;
    // Makes one rounded counter in the second row; x is the offset from the middle of the screen.
    // The name is also a lookup path: ApplyTexts searches for "goClock/txtCaption" and
    // "goMoves/txtCaption" from the HUD node.
    auto pill = [&](const char* name, float x) -> NxPanel& {
        auto& p = hud.Add<NxPanel>(name, Pill());
        p.SetAnchor({0.5F, 0});
        p.SetSize({PILL_W, PILL_H});
        p.SetPosition({x, rowY});
        return p;
    };
    auto& clock = pill("goClock", -238);
    auto& clockCaption = Label(clock, "txtCaption", T::TEXT_SMALL - 6, T::PAPER_DARK, vx::TextAlign::Left);
    clockCaption.SetAnchor({0, 0.5F});
    clockCaption.SetPivot({0, 0.5F});
    clockCaption.SetSize({96, 40});
    clockCaption.SetPosition({18, 0});
    auto& count = clock.Add<NxSdk::NxCountUpLite>(ui, "countUp");
    count.SetAnchor({1, 0.5F});
    count.SetPivot({1, 0.5F});
    count.SetSize({110, 50});
    count.SetPosition({-16, 0});
    count.typeCountDown = NxSdk::NxCountDownType::MINUS;
    count.autoChangeType = true;
    count.colorNormal = T::GOLD_LIGHT;
    // The counter's text node may be absent, so its styling is skipped in that case instead of
    // being taken for granted.
    if (count.txtCountDown) {
        count.txtCountDown->SetFontSize(T::TEXT_BODY);
        count.txtCountDown->SetAlign(vx::TextAlign::Right);
    }
    countUp = &count;

    auto& moves = pill("goMoves", 0);
    auto& movesCaption = Label(moves, "txtCaption", T::TEXT_SMALL - 6, T::PAPER_DARK, vx::TextAlign::Left);
    movesCaption.SetAnchor({0, 0.5F});
    movesCaption.SetPivot({0, 0.5F});
    movesCaption.SetSize({120, 40});
    movesCaption.SetPosition({18, 0});
    txtMove = &Label(moves, "txtMove", T::TEXT_BODY, T::GOLD_LIGHT, vx::TextAlign::Right);
    txtMove->SetAnchor({1, 0.5F});
    txtMove->SetPivot({1, 0.5F});
    txtMove->SetSize({80, 50});
    txtMove->SetPosition({-20, 0});

    auto& energy = pill("goEnergy", 238);
    auto& icon = energy.Add<vx::ImageNode>("imgEnergy");
    icon.SetAnchor({0, 0.5F});
    icon.SetSize({46, 46});
    icon.SetPosition({34, 0});
    icon.SetPreserveAspect(true);
    if (const auto* catalogue = NxSdk::AssetManager::Instance()) {
        NxSdk::NxCommon::ShowSprite(icon, catalogue->GetPuzzleById("energie"));
        // The size is set again after ShowSprite, so the icon ends up 46 by 46 whatever that call
        // does to the node's size.
        icon.SetSize({46, 46});
    }
    // This label is more than display: NoEnergy() compares its text with "0". Adding a unit,
    // padding or markup to the number would make an empty energy count look like a full one.
    txtHeart = &Label(energy, "txtHeart", T::TEXT_BODY, T::GOLD_LIGHT);
    txtHeart->SetSize({80, 50});
    txtHeart->SetPosition({-6, 0});
    auto& plus = energy.Add<NxButton>(ui, "btHeart");
    plus.SetPanelStyle(T::Round(T::JADE, T::GOLD_LIGHT, 24));
    plus.SetAnchor({1, 0.5F});
    plus.SetSize({48, 48});
    plus.SetPosition({-32, 0});
    plus.SetLabel(Bold("+"));
    plus.Label().SetColor(T::CREAM);
    plus.Label().SetFontSize(34);
    btHeart = &plus;
    clicks_.push_back(plus.AddClickListener([this] { BtHeartClickListener(); }));
    auto& heartAds = VideoBadge(energy, "goHeartAds");
    heartAds.SetPosition({20, -40});
    // Build calls BuildButtons before BuildHud, so this badge comes last in the vector: Replay's
    // is at index 0, Next's at 1 and this one at 2. Code that handles the badges should loop over
    // them and not count on a position.
    goHeartAds.push_back(&heartAds);
}

void LGamePuzzle::BuildButtons(vx::Node& root) {
    NxSdk::NxUiContext& ui = Ui();
    auto& bar = root.Add<vx::Node>("goActions");
    bar.SetAnchor({0.5F, 1});
    bar.SetPivot({0.5F, 1});
    bar.SetSize({750, BAR_H});
    bottom_ = &bar;

    // Shared look of the action buttons. No horizontal position is given, because ShowLayer
    // spreads the buttons anew at each opening, depending on whether Next takes part.
    const auto make = [&](const char* name, NxSdk::NxPanelStyle style) -> NxButton& {
        auto& b = bar.Add<NxButton>(ui, name);
        b.SetPanelStyle(style);
        b.SetSize({ACTION_W, ACTION_H});
        b.SetAnchor({0.5F, 0.5F});
        auto& caption = Label(b, "txtCaption", T::TEXT_SMALL, T::GOLD_LIGHT);
        caption.SetOutline(T::WOOD_DARK, 2);
        caption.SetAnchor({0.5F, 1});
        caption.SetSize({ACTION_W - 8, 34});
        caption.SetPosition({0, -24});
        return b;
    };
    // Adds the item picture above the caption. Without an asset catalogue the image node stays
    // without a sprite, and the button keeps working with its caption and count.
    const auto itemIcon = [](NxButton& b, const char* id) {
        auto& icon = b.Add<vx::ImageNode>("imgIcon");
        icon.SetPreserveAspect(true);
        icon.SetPosition({0, -14});
        if (const auto* catalogue = NxSdk::AssetManager::Instance())
            NxSdk::NxCommon::ShowSprite(icon, catalogue->GetPuzzleById(id));
        icon.SetSize({58, 58});
    };
    // Returns the text inside the badge, not the badge, since the number is the part that changes
    // later. The caller stores its address, which stays good while the button exists.
    const auto countBadge = [](NxButton& b, const char* name) -> NxText& {
        auto& badge = b.Add<NxPanel>("goCount", T::Round(T::RED, T::GOLD_LIGHT, 22));
        badge.SetAnchor({1, 0});
        badge.SetSize({48, 44});
        badge.SetPosition({-14, 10});
        auto& t = Label(badge, name, T::TEXT_SMALL, T::CREAM);
        t.SetStretch(true);
        return t;
    };
    const auto glyph = [](NxButton& b, const char* text) {
        auto& g = Label(b, "txtGlyph", 50, T::GOLD_LIGHT);
        g.SetOutline(T::RED_DARK, 2);
        g.SetSize({ACTION_W, 60});
        g.SetPosition({0, -16});
        g.SetText(Bold(text));
    };
    // Adds the price strip along the top edge of a button, nearly as wide as the button itself:
    // 164 of 166 units. The returned text is filled later, when the costs are refreshed.
    const auto costLine = [](NxButton& b) -> NxText& {
        auto& cost = b.Add<NxPanel>("goCost", T::Round(T::WOOD_DARK, T::GOLD_DARK, 14));
        cost.SetAnchor({0.5F, 0});
        cost.SetSize({164, 28});
        cost.SetPosition({0, 2});
        auto& t = Label(cost, "txtCost", 18, T::GOLD_LIGHT);
        t.SetStretch(true);
        return t;
    };

    NxButton& hint = make("btHint", T::Button(T::JADE, T::JADE_DARK, T::GOLD));
    itemIcon(hint, "hint");
    txtHintNum = &countBadge(hint, "txtHintNum");
    goHintAds = &VideoBadge(hint, "goHintAds");
    btHint = &hint;
    clicks_.push_back(hint.AddClickListener([this] { BtHintClickListener(); }));

    NxButton& undo = make("btUndo", T::Button(T::SKY, T::SKY_DARK, T::GOLD));
    itemIcon(undo, "undo");
    txtUndoNum = &countBadge(undo, "txtUndoNum");
    goUndoAds = &VideoBadge(undo, "goUndoAds");
    btUndo = &undo;
    clicks_.push_back(undo.AddClickListener([this] { BtUndoClickListener(); }));

    NxButton& replay = make("btReplay", T::ButtonSecondary());
    glyph(replay, "↻");
    txtReplayCost_ = &costLine(replay);
    goHeartAds.push_back(&VideoBadge(replay, "goHeartAdsReplay"));
    // VideoBadge puts a badge at y 6, where it would cover the cost strip. Moving it to -10 lifts
    // it 16 units. The call to back() relies on the badge having been pushed on the line before.
    goHeartAds.back()->SetPosition({40, -10});
    btReplay = &replay;
    clicks_.push_back(replay.AddClickListener([this] { BtReplayClickListener(); }));

    NxButton& next = make("goBtNext", T::ButtonPrimary());
    glyph(next, "➜");
    txtNextCost_ = &costLine(next);
    goHeartAds.push_back(&VideoBadge(next, "goHeartAdsNext"));
    goHeartAds.back()->SetPosition({40, -10});
    goBtNext = &next;
    clicks_.push_back(next.AddClickListener([this] { BtNextClickListener(); }));
}

// Start and its description are children of the cover, so hiding the cover hides them as well.
// ClearScreen also switches them on their own, for a cover with nothing to press.
void LGamePuzzle::BuildStart(vx::Node& cover) {
    NxSdk::NxUiContext& ui = Ui();
    auto& start = cover.Add<NxButton>(ui, "goBtStart");
    start.SetPanelStyle(T::ButtonGold());
    start.SetSize({340, 116});
    start.SetPosition({0, 20});
    start.SetPressScale(0.94F);
    start.Label().SetFontSize(T::TEXT_HEADLINE);
    start.Label().SetColor(T::RED_DARK);
    start.Label().SetOutline(T::GOLD_LIGHT, 2);
    goBtStart = &start;
    clicks_.push_back(start.AddClickListener([this] { BtStartClickListener(); }));
    txtStartDesc_ = &Label(cover, "txtStartDesc", T::TEXT_BODY, T::CREAM);
    txtStartDesc_->SetShadow({0, 0, 0, 200});
    txtStartDesc_->SetWrap(true);
    txtStartDesc_->SetSize({600, 90});
    txtStartDesc_->SetPosition({0, -110});
}

void LGamePuzzle::BuildGameOver(vx::Node& root) {
    NxSdk::NxUiContext& ui = Ui();
    auto& dim = root.Add<vx::ImageNode>("rectGameOverBlack");
    dim.SetStretch(true);
    dim.SetTint(vx::Color{12, 6, 2, 120});
    // With input on, the backdrop catches taps meant for the board and the action buttons while
    // the result is up. The HUD is added later and so stays within reach.
    dim.SetInputEnabled(true);
    rectGameOverBlack = &dim;
    // The backdrop is a sibling of the result panel, not its child, so hiding goGameOver leaves it
    // standing. HideGameOver goes through this list to hide it separately.
    goGameOverBlacks.push_back(&dim);

    auto& panel = root.Add<vx::Node>("goGameOver");
    panel.SetStretch(true);
    goGameOver = &panel;
    auto& card = panel.Add<NxPanel>("card", T::Card());
    card.SetSize({660, 760});
    card.SetPosition({0, 20});
    gameOverCard_ = &card;
    auto& band = card.Add<NxPanel>("band", T::TitleBand());
    band.SetAnchor({0.5F, 0});
    band.SetSize({460, 86});
    band.SetPosition({0, -10});
    txtGameOverTitle = &Label(band, "txtGameOverTitle", T::TEXT_HEADLINE - 6, T::GOLD_LIGHT);
    txtGameOverTitle->SetOutline(T::RED_DARK, 3);
    txtGameOverTitle->SetStretch(true, {12, 0, 12, 0});
    auto& close = RoundButton(ui, card, "goGameOverClose", "✕", 68);
    close.SetAnchor({1, 0});
    close.SetPosition({-12, 12});
    goGameOverClose = &close;
    clicks_.push_back(close.AddClickListener([this] { BtGameOverCloseClickListener(); }));

    txtGameOverInfo = &Label(card, "txtGameOverInfo", T::TEXT_BODY, T::INK);
    txtGameOverInfo->SetAnchor({0.5F, 0});
    txtGameOverInfo->SetWrap(true);
    txtGameOverInfo->SetSize({600, 110});
    txtGameOverInfo->SetPosition({0, 120});

    auto& reward = card.Add<vx::Node>("goReward");
    reward.SetAnchor({0.5F, 0});
    reward.SetSize({620, 330});
    // The sum is the wanted top edge, 190, plus half the node's height of 330. If the height
    // changes, the second number has to follow.
    reward.SetPosition({0, 190 + 165});
    goReward = &reward;
    auto& rewardCaption = Label(reward, "txtRewardTitle", T::TEXT_BODY, T::RED_DARK);
    rewardCaption.SetAnchor({0.5F, 0});
    rewardCaption.SetSize({600, 40});
    rewardCaption.SetPosition({0, 20});
    auto& tiles = reward.Add<vx::Node>("goRewardContent");
    tiles.SetAnchor({0.5F, 0});
    tiles.SetPivot({0.5F, 0});
    tiles.SetPosition({0, 46});
    goRewardContent = &tiles;
    auto& x2 = reward.Add<NxButton>(ui, "goRewardBtX2");
    x2.SetPanelStyle(T::Button(T::SKY, T::SKY_DARK, T::GOLD_LIGHT));
    x2.SetAnchor({0.5F, 1});
    x2.SetSize({300, 70});
    x2.SetPosition({0, -38});
    x2.Label().SetFontSize(T::TEXT_BODY);
    x2.Label().SetColor(T::CREAM);
    goRewardBtX2 = &x2;
    clicks_.push_back(x2.AddClickListener([this] { BtX2ClickListener(); }));

    auto& buttons = card.Add<vx::Node>("goGameOverButtons");
    buttons.SetAnchor({0.5F, 1});
    buttons.SetSize({620, 100});
    buttons.SetPosition({0, -74});
    // Makes the result panel's buttons with a common size and label style. Replay, Next and Share
    // get no position here; only the solution button is placed on the spot.
    const auto make = [&](const char* name, NxSdk::NxPanelStyle style) -> NxButton& {
        auto& b = buttons.Add<NxButton>(ui, name);
        b.SetPanelStyle(style);
        b.SetSize({190, T::TOUCH_MIN + 4});
        b.Label().SetFontSize(T::TEXT_BUTTON - 2);
        b.Label().SetColor(T::GOLD_LIGHT);
        b.Label().SetOutline(T::WOOD_DARK, 2);
        return b;
    };
    goGameOverReplay = &make("goGameOverReplay", T::ButtonSecondary());
    clicks_.push_back(goGameOverReplay->AddClickListener([this] { BtGameOverReplayClickListener(); }));
    goGameOverNext = &make("goGameOverNext", T::ButtonPrimary());
    clicks_.push_back(goGameOverNext->AddClickListener([this] { BtGameOverNextClickListener(); }));
    goGameOverShare = &make("goGameOverShare", T::Button(T::JADE, T::JADE_DARK, T::GOLD));
    clicks_.push_back(goGameOverShare->AddClickListener([this] { BtGameOverShareClickListener(); }));
    // The engine's line, on its own row above the others.
    btSolution = &make("btSolution", T::Button(T::SKY, T::SKY_DARK, T::GOLD_LIGHT));
    btSolution->SetSize({396, T::TOUCH_MIN + 4});
    // Moves the button up by one full button height plus 16, which leaves a gap of 16 between this
    // row and the one below it.
    btSolution->SetPosition({0, -(T::TOUCH_MIN + 4) - 16});
    clicks_.push_back(btSolution->AddClickListener([this] { BtSolutionClickListener(); }));
}

// Texts follow the language of the moment the screen shows (a cached screen outlives a change).
void LGamePuzzle::ApplyTexts() {
    // The title depends on the current selection as well as on the language, so ShowLayer calls
    // this method again at each opening, when the same screen may be showing another kind of
    // puzzle.
    txtTitle->SetText(Bold(Tr(IsDaily() ? "2_Puzzle/PZ_DAILY" : "PZ_PLAY")));
    goBtStart->SetLabel(Bold(Tr("2_Puzzle/PZ_START")));
    txtStartDesc_->SetText(Tr("2_Puzzle/PZ_START_DESC"));
    // The captions are looked up by path and cast without a check. Renaming a pill or its caption,
    // or changing the node's type, breaks this at run time and not at compile time.
    static_cast<NxText*>(hud_->Find("goClock/txtCaption"))->SetText(Tr("TIME"));
    static_cast<NxText*>(hud_->Find("goMoves/txtCaption"))->SetText(Tr("2_Puzzle/PZ_MOVES"));
    const auto caption = [](NxButton* b, const char* key) {
        static_cast<NxText*>(b->Find("txtCaption"))->SetText(Bold(Tr(key)));
    };
    caption(btHint, "2_Puzzle/PZ_HINT");
    caption(btUndo, "2_Puzzle/PZ_UNDO");
    caption(btReplay, "2_Puzzle/PZ_REPLAY_BT");
    caption(goBtNext, "2_Puzzle/PZ_NEXT_BT");
    for (vx::Node* badge : goHeartAds)
        static_cast<NxText*>(badge->Find("txtVideo"))->SetText(Bold("▶ " + Tr("2_Puzzle/PZ_VIDEO")));
    for (vx::Node* badge : {goHintAds, goUndoAds})
        static_cast<NxText*>(badge->Find("txtVideo"))->SetText(Bold("▶ " + Tr("2_Puzzle/PZ_VIDEO")));
    goGameOverReplay->SetLabel(Bold(Tr("2_Puzzle/PZ_REPLAY_BT")));
    goGameOverNext->SetLabel(Bold(Tr("2_Puzzle/PZ_NEXT_BT")));
    goGameOverShare->SetLabel(Bold(Tr("SHARE")));
    goRewardBtX2->SetLabel(Bold("▶ " + Tr("2_Puzzle/PZ_X2") + " x2"));
    static_cast<NxText*>(goReward->Find("txtRewardTitle"))->SetText(Bold(Tr("2_Puzzle/PZ_REWARD")));
    RefreshCosts();
    ApplyReviewTexts();
}

// --- Lifecycle ---

void LGamePuzzle::StartLayer() {
    NxLayer::StartLayer();
    if (DatabaseManager* store = Store()) store->_setting.suggetChessOn = true;
    // Starting the session and listening to its engine happen once in the life of the screen, even
    // if the layer is started again. A second listener would handle each answer twice.
    if (!sessionStarted_) {
        session_->Start();
        sessionStarted_ = true;
        // A paid hint holds the board until its answer is in (see SetMoveBlock).
        engineListener_ =
            session_->AIService()->AddListener([this](const std::string& code, int, const std::string&) {
                // The engine also answers requests that are not paid hints, so the code alone is
                // not enough. Only while hintInFlight_ is set does the answer lift the block, and
                // clearing the flag first makes a repeated answer do nothing.
                if (code == "aisugget" && hintInFlight_) {
                    hintInFlight_ = false;
                    SetMoveBlock(false);
                }
            });
    }
}

// Showing roadmap:
// Step 1. The layer's own show; the menu bar stops taking taps.
// Step 2. Listeners on the web service and the advertising manager.
// Step 3. The game frame rate, the clock of the stay, battle music.
// Step 4. Ask for the puzzle; the in-play Next only for a regular puzzle; counts and badges.
// Step 5. The result backdrop as wide as the framework's notification area, when it has one.
void LGamePuzzle::ShowLayer() {
    NxLayer::ShowLayer();
    shown_ = true;
    if (DatabaseManager* store = Store()) store->_setting.suggetChessOn = true;
    session_->SetEnabled(true);
    if (PuzzleScreenHost* host = Host()) host->SetMenuBarClickable(false);

    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        webListener_ =
            web->AddListener([this](const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                                    const std::string& data, const std::string& baseData) {
                OnWebServiceResponse(code, status, data, baseData);
            });
    if (PuzzleScreenHost* host = Host())
        adsListener_ = host->onAdResult.Connect(
            [this](const std::string& code, bool rewarded) { OnAdsResponse(code, rewarded); });

    if (auto* config = NxSdk::NxGameConfig::Instance()) config->SetTargetFarmeRate(true);
    // HideLayer subtracts this from the time at closing to choose the music that follows.
    timeStart = Ui().WallSeconds();
    if (GameLifecycle* life = GameLifecycle::Instance()) life->PlayMusicBattle();

    // This has to come before ClearScreen, which shows Start according to the flag. Left over from
    // the visit before, it would offer Start for a puzzle that has not arrived yet.
    loadedThisOpening_ = false;
    if (auto* loc = NxLanguage::GetLocalization())
        languageChanged_ = loc->onLocalize.Connect([this] { ApplyTexts(); });
    ClearScreen();
    ApplyTexts();
    LayoutMoveList();
    // The request goes out after the web listener is connected and the screen is cleared, so its
    // answer finds a listener and its results are not wiped by ClearScreen.
    SendDetail(PuzzleSelection::_puzzleId, PuzzleSelection::_isDaily);
    goBtNext->SetActive(!IsDaily());
    // Three buttons or four, spread across the bar.
    std::vector<NxButton*> actions{btHint, btUndo, btReplay};
    if (!IsDaily()) actions.push_back(goBtNext);
    // Each button is centred in an equal share of the 750 units. With four the step is 187.5 and
    // the centres are -281.25, -93.75, 93.75 and 281.25; with three the step is 250 and they are
    // -250, 0 and 250.
    const float step = 750.0F / static_cast<float>(actions.size());
    for (size_t i = 0; i < actions.size(); ++i)
        actions[i]->SetPosition({-375 + step * (static_cast<float>(i) + 0.5F), 0});
    LoadPuzzleItem();
}

void LGamePuzzle::OnLayerOpenDone() {
    NxLayer::OnLayerOpenDone();
    // ShowLayer has already stopped the menu bar from taking taps; it disappears only here, once
    // the opening has finished, so that it is not seen vanishing during the animation.
    if (PuzzleScreenHost* host = Host()) host->HideMenuBar();
}

// Hiding roadmap:
// Step 1. The native advertisement goes; the check scan setting off; listeners removed.
// Step 2. Music: a new background track after a long stay, else the one from before.
// Step 3. The screen cleared, the normal frame rate back.
// Step 4. After a daily puzzle the main menu's daily record is asked for again, while signed in.
void LGamePuzzle::HideLayer() {
    NxLayer::HideLayer();
    shown_ = false;
    HideNativeAd();
    DatabaseManager* store = Store();
    if (store) store->_setting.suggetChessOn = false;
    webListener_.Disconnect();
    adsListener_.Disconnect();
    languageChanged_.Disconnect();
    // Open requests are forgotten, so their counts do not carry into the next opening and let
    // TakeAnswer accept an answer nobody is waiting for there.
    pending_.clear();
    // With hintInFlight_ cleared, the engine listener will no longer release the board. The
    // SetMoveBlock(false) inside ClearScreen, further down, does it instead, so a hint cut short
    // does not leave the board locked.
    hintInFlight_ = itemInFlight_ = false;
    unsentSolve_.reset();
    session_->SetEnabled(false);  // a game-over due in the next second is dropped

    // The comparison is strict: a stay of 601 seconds starts a new background track, while one of
    // exactly 600 seconds returns to the music from before.
    if (Ui().WallSeconds() - timeStart > MUSIC_RESET_SECONDS) {
        if (GameLifecycle* life = GameLifecycle::Instance()) life->PlayMusicBackground();
    } else if (auto* audio = NxSdk::NxAudioController::Instance()) {
        audio->PlayMusicLast();
    }
    ClearScreen();
    solutionLine_.reset();  // a line still coming is of no use to a hidden screen
    if (auto* config = NxSdk::NxGameConfig::Instance()) config->SetTargetFarmeRate(false);
    if (PuzzleScreenHost* host = Host()) host->SetMenuBarClickable(true);
    // An idle sign-out during a daily puzzle already went back to sign-in: nothing to refresh.
    if (IsDaily() && store && store->_signinType != SigninType::NONE) {
        ShowLoading();
        // The game-wide puzzle state applies the answer; this screen, hidden, still owes the
        // loading indicator its end.
        if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
            dailyRefresh_ =
                web->AddListener([this](const std::string& code, NxSdk::WebService::NxWebServiceStatus,
                                        const std::string&, const std::string&) {
                    // This exchange bypasses pending_, which was emptied above, so the answer is
                    // recognised by its code alone. The listener serves one answer and then
                    // disconnects itself.
                    if (code != APICode::VEXA_DAILY) return;
                    HideLoading();
                    dailyRefresh_.Disconnect();
                });
        // Sent after the listener is in place, so that the answer cannot come before there is
        // anything to end the loading indicator.
        GameWebService::SendGetVexaDaily();
    }
}

// --- Shared pieces ---

DatabaseManager* LGamePuzzle::Store() const {
    return DatabaseManager::Instance();
}

NxSdk::NxLayerController* LGamePuzzle::Layers() const {
    return NxSdk::NxLayerController::Instance();
}

PuzzleDailyState* LGamePuzzle::Daily() {
    PuzzleGameState* state = PuzzleGameState::Instance();
    return state ? &state->daily : nullptr;
}

bool LGamePuzzle::IsDaily() const {
    return PuzzleSelection::_isDaily;
}

bool LGamePuzzle::NoEnergy() const {
    // Reads the number on the screen, not the stored one, so the result is only as fresh as the
    // label. An empty label counts as having energy.
    return txtHeart->Text() == "0";
}

bool LGamePuzzle::HasVideo() const {
    return Host() && Host()->HasRewardedVideo();
}

// Looks the code up without inserting it, so asking about a code that was never sent gives 0 and
// leaves the map as it was.
int LGamePuzzle::Pending(const std::string& code) const {
    auto it = pending_.find(code);
    return it == pending_.end() ? 0 : it->second;
}

// Sends nothing itself; it only records that one more answer is due. The caller makes the real
// request, and each call here should be matched by one.
void LGamePuzzle::Send(const std::string& code) {
    ++pending_[code];
}

// Uses up one expected answer, or refuses when none is due. After two Sends of a code the first
// two answers return true and take the count from 2 to 1 to 0; a third returns false. The count
// never drops below zero, and the entry stays in the map.
bool LGamePuzzle::TakeAnswer(const std::string& code) {
    auto it = pending_.find(code);
    if (it == pending_.end() || it->second <= 0) return false;
    --it->second;
    return true;
}

void LGamePuzzle::ShowLoading() {
    if (auto* layers = Layers()) layers->ShowLoading();
}

void LGamePuzzle::HideLoading() {
    if (auto* layers = Layers()) layers->HideLoading();
}

void LGamePuzzle::OpenLayer(const std::string& key) {
    auto* layers = Layers();
    // The warning covers both cases, no layer controller and a controller that could not show the
    // key; the second check is skipped when the first one fails.
    if (!layers || !layers->ShowLayer(key)) vx::LogWarning("puzzle", "layer '" + key + "' is not available");
}

void LGamePuzzle::ClearScreen() {
    EndReview();
    HideGameOver();
    // The board is covered again on each clearing, which also happens inside Build, before any
    // puzzle has been asked for.
    goTableBlack->SetActive(true);
    // Start only for a puzzle this opening loaded: before that the cover says nothing to press.
    goBtStart->SetActive(loadedThisOpening_);
    txtStartDesc_->SetActive(loadedThisOpening_);
    txtMove->SetText("0");
    countUp->SetSeconds(0);
    countUp->StopCountUp();
    // Releases the board even if a hint had blocked it, so that no path through ClearScreen ends
    // with pieces that cannot be moved.
    SetMoveBlock(false);
}

// Safe to repeat and also run when no game has ended, since ClearScreen calls it during Build. The
// reward tiles are made inactive but stay in uiRewards.
void LGamePuzzle::HideGameOver() {
    goGameOver->SetActive(false);
    goReward->SetActive(false);
    for (UILRewardItem* tile : uiRewards)
        tile->SetActive(false);
    for (vx::Node* black : goGameOverBlacks)
        black->SetActive(false);
    boardView_->Board().OnAnimationDone();
}

void LGamePuzzle::ShowNativeAd() {
    // Does nothing when the advertisement is already up or the host has none ready, so callers
    // need not check first.
    if (!adNativeUI->ActiveSelf() && Host() && Host()->HasNativeAd()) adNativeUI->SetActive(true);
}

void LGamePuzzle::HideNativeAd() {
    if (adNativeUI->ActiveSelf()) adNativeUI->SetActive(false);
}

void LGamePuzzle::SetMoveBlock(bool blocked) {
    // This is a switch, not a counter: a single release undoes any number of blocks. It reaches
    // only the board's own nodes, so the HUD and the action buttons still react while moves are
    // blocked.
    boardView_->BoardRoot().SetSubtreeInput(!blocked);
}

// --- Session hooks ---

void LGamePuzzle::ShowMove(int num) {
    txtMove->SetText(std::to_string(num));
}

void LGamePuzzle::ClosePuzzleScreen() {
    Close();
}

void LGamePuzzle::OpenPopup(const std::string& title, const std::string& content, bool isClose) {
    NxSdk::LPopup::OpenPopup(title, content, isClose);
}

void LGamePuzzle::OpenPopup(const std::string& title, const std::string& content,
                            std::function<void()> action, bool isClose) {
    // The popup reports a bool that is ignored here, so the action runs whichever value is passed.
    // An empty action is allowed and skipped.
    NxSdk::LPopup::OpenPopup(
        title, content,
        [action = std::move(action)](bool) {
            if (action) action();
        },
        isClose);
}

void LGamePuzzle::LoadArrow(int colFrom, int rowFrom, int colTo, int rowTo, bool isKnight, int index,
                            bool isViewOnly) {
    auto* arrow = arrowPool_->BorrowObject<ChessLessonArrow>(&boardView_->ArrowLayer());
    // When the pool hands out no arrow, this one is left out and play goes on.
    if (!arrow) return;
    // The listener is set on each borrowed arrow, so that a tap on it comes back to
    // PuzzleArrowMove on this screen.
    arrow->listener = this;
    arrow->LoadArrow(colFrom, rowFrom, colTo, rowTo, isKnight, index, isViewOnly, ChessArrowAction::PUZZLE);
}

void LGamePuzzle::GiveBackAll() {
    arrowPool_->GiveBackAll();
}

void LGamePuzzle::PuzzleArrowMove() {
    // Arrows live on the arrow layer, while SetMoveBlock acts on the board root, so the wait for a
    // paid hint is checked here as well. A tap during that wait is dropped, not kept for later.
    if (hintInFlight_) return;
    session_->PuzzleArrowMove();
}

}  // namespace vexaquz
