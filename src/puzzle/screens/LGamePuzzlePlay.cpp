// The puzzle screen's buttons, backend and advertising answers, and result panel.
#include <algorithm>

#include "assets/NxLanguage.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "board/view/GamePlayBoardView.h"
#include "economy/LLevelUp.h"
#include "economy/LReward.h"
#include "economy/UILRewardItem.h"
#include "puzzle/DPuzzleItem.h"
#include "puzzle/GamePuzzleManager.h"
#include "puzzle/PuzzleSelection.h"
#include "puzzle/screens/LGamePuzzle.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "social/LShare.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxCountUpLite.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxText.h"

namespace vexaquz {

using NxSdk::LPopup;
using NxSdk::NxLanguage;
using NxSdk::WebService::NxWebServiceStatus;

namespace {

constexpr const char* TAG = "puzzle";
// These codes name the videos in both directions: they are passed to ShowAdReward and come back as
// the code of OnAdsResponse, where they decide what the reward pays for.
constexpr const char* VIDEO_HINT = "freefzhint";
constexpr const char* VIDEO_UNDO = "freefzundo";
constexpr const char* VIDEO_HEART = "freefzheart";
constexpr const char* VIDEO_X2 = "puzzlefirstx2";
constexpr float SOLUTION_ROW_H = 108;  // the result card's row of the Solution button

std::string Tr(std::string_view key) {
    return NxLanguage::GetLanguageTranslation(key);
}

// Bag counts of the three puzzle items; a missing item counts as 0.
int BagCount(DatabaseManager* store, std::string_view kind) {
    // Without a store the count reads 0, so the labels fall back to "0" instead of failing.
    if (!store) return 0;
    const DBagItem* item = store->GetBagItemContain(ProductType::PUZZLE, kind);
    return item ? item->GetNumber() : 0;
}

// The shop id of a puzzle kind: the bag item's when the player has one, else empty.
std::string BagShopId(DatabaseManager* store, std::string_view kind) {
    if (!store) return {};
    const DBagItem* item = store->GetBagItemContain(ProductType::PUZZLE, kind);
    // The id is copied out as a string. An empty result sends AskItem on to the video or the
    // package screen.
    return item ? item->shopid : std::string();
}

std::string ClockText(float seconds) {
    // The cast drops the fraction, so 59.9 seconds are shown as 59.
    return NxSdk::NxCountLite::Format(static_cast<int>(seconds), NxSdk::NxCountDownType::MINUS, true, "", "");
}

}  // namespace

// --- Item counts ---

void LGamePuzzle::LoadPuzzleItem() {
    // The labels double as state: RefreshBadges and AskItem compare the hint and undo texts with
    // "0". They must therefore hold the bare number and be written before RefreshBadges runs.
    DatabaseManager* store = Store();
    txtHeart->SetText(std::to_string(BagCount(store, ShopImgID::PUZZLE_ENERGINE)));
    txtUndoNum->SetText(std::to_string(BagCount(store, ShopImgID::PUZZLE_UNDO)));
    txtHintNum->SetText(std::to_string(BagCount(store, ShopImgID::PUZZLE_HINT)));
    RefreshBadges();
}

// Decides which free videos are on offer. The badges are more than decoration: AskItem and
// ReplayOrNextWithoutEnergy start a video only while the badge is active, so call this after any
// change to a count, the energy or the daily record.
void LGamePuzzle::RefreshBadges() {
    const PuzzleDailyState* daily = Daily();
    // The null check on the record is folded into this flag. Each use of the record below stands
    // behind it, so a missing record hides the badges and is not dereferenced.
    const bool video = HasVideo() && daily;
    goHintAds->SetActive(video && txtHintNum->Text() == "0" && daily->IsHaveFreeHint());
    goUndoAds->SetActive(video && txtUndoNum->Text() == "0" && daily->IsHaveFreeUndo());
    const bool heart = !IsDaily() && video && NoEnergy() && daily->IsHaveFreeHeart();
    // One decision drives the whole row. Badge 0 is the one tested before a heart video, while 1
    // and 2 take the place of the cost labels of Replay and Next.
    for (vx::Node* badge : goHeartAds)
        badge->SetActive(heart);
    // Comes last because RefreshCosts reads the heart badges that were just set.
    RefreshCosts();
}

// Replay and Next say what they cost: free for a daily puzzle, one energy for a regular one.
void LGamePuzzle::RefreshCosts() {
    const std::string cost = IsDaily() ? "<b>" + Tr("2_Puzzle/PZ_FREE_PLAY") + "</b>"
                                       : "<b>-1 " + Tr("2_Puzzle/PZ_ENERGY") + "</b>";
    txtReplayCost_->SetText(cost);
    txtNextCost_->SetText(cost);
    // The parent is switched, so the label goes together with whatever holds it. A button shows
    // either its cost or its video badge.
    txtReplayCost_->Parent()->SetActive(!goHeartAds[1]->ActiveSelf());
    txtNextCost_->Parent()->SetActive(!goHeartAds[2]->ActiveSelf());
}

// --- Requests ---

void LGamePuzzle::SendDetail(const std::string& id, bool isDaily) {
    // The three steps used by the requests here: raise the loading cover, note the code with Send,
    // then call the service. OnWebServiceResponse drops an answer whose code TakeAnswer does not
    // accept. An empty id is how Next asks for a puzzle without naming one.
    ShowLoading();
    Send(APICode::VEXA_DETAIL);
    GameWebService::SendGetVexaDetail(id, isDaily);
}

// Works from the stored report and not from the board, so a resend carries the same moves, seconds
// and position even if the screen has changed since.
void LGamePuzzle::SendSolve() {
    if (!unsentSolve_) return;
    ShowLoading();
    Send(APICode::USER_GIAITHE);
    GameWebService::SendUserGiaiThe(unsentSolve_->id, unsentSolve_->moves, unsentSolve_->seconds,
                                    unsentSolve_->fen, unsentSolve_->daily);
}

// --- Buttons ---

void LGamePuzzle::BtStartClickListener() {
    // Start does nothing until OnPuzzleDetail has loaded a board in this opening; a board left
    // from an earlier opening cannot be started.
    if (!loadedThisOpening_) return;
    Ui().PlaySound("buttonclick_1");
    HideNativeAd();
    goBtStart->SetActive(false);
    txtStartDesc_->SetActive(false);
    goTableBlack->SetActive(false);
    for (vx::Node* black : goGameOverBlacks)
        black->SetActive(false);
    GamePlayManager& board = boardView_->Board();
    board.ShowAllChessText();
    board.StartBattle();
    countUp->StartCountUp();
}

// Hint and undo share one path: spend the bag item when the player has one; else a video may
// pay for a free one (the clock waits while it plays), else the package screen.
void LGamePuzzle::AskItem(std::string_view kind, const char* video) {
    const bool hint = kind == ShopImgID::PUZZLE_HINT;
    // Each kind has its own test in the session, and neither item can be asked for outside a
    // running game.
    if (!GamePlayManager::isGameRuning || !(hint ? session_->IsCanHint() : session_->IsCanUndo())) return;
    if (itemInFlight_ || hintInFlight_) return;  // one item at a time: a second tap charges nothing
    Ui().PlaySound("buttonclick_1");
    DatabaseManager* store = Store();
    const std::string shopId = BagShopId(store, kind);
    NxSdk::NxText* count = hint ? txtHintNum : txtUndoNum;
    // Both tests are needed: a bag entry whose number is 0 can still carry a shop id.
    if (!shopId.empty() && count->Text() != "0") {
        // The answer handler learns from this field which item was spent, so it is set before the
        // request goes out.
        cacheUseItem = std::string(kind);
        ShowLoading();
        Send(APICode::VEXA_USEITEM);
        // Stays up until the VEXA_USEITEM answer. For a hint, hintInFlight_ then takes over, so
        // there is no gap in which a second tap could spend another item.
        itemInFlight_ = true;
        // Nothing moves until the item is spent (and, for a hint, its arrow is in).
        SetMoveBlock(true);
        GameWebService::SendVexaUseItem(shopId);
        return;
    }
    // Saved before the video, because RestartClockFromCache later puts the clock back to exactly
    // this value.
    cacheTimeUp = countUp->GetSeconds();
    vx::Node* badge = hint ? goHintAds : goUndoAds;
    // The clock stops only when a video really starts. If the host turns it down, the package
    // screen opens and the clock keeps running.
    if (badge->ActiveSelf() && Host() && Host()->ShowAdReward(video)) {
        countUp->StopCountUp();
        return;
    }
    OpenLayer("LPuzzlePackage");
}

void LGamePuzzle::BtHintClickListener() {
    AskItem(ShopImgID::PUZZLE_HINT, VIDEO_HINT);
}

void LGamePuzzle::BtUndoClickListener() {
    AskItem(ShopImgID::PUZZLE_UNDO, VIDEO_UNDO);
}

// The way on for a regular puzzle without energy: a heart video if its badge is up and the host
// starts one, else the package screen. The advertising answer carries just the video's code, so
// isReplayAds remembers which button was tapped until OnFreeItem picks the puzzle to load.
void LGamePuzzle::ReplayOrNextWithoutEnergy(bool replay) {
    if (goHeartAds[0]->ActiveSelf() && Host() && Host()->ShowAdReward(VIDEO_HEART)) {
        isReplayAds = replay;
        return;
    }
    OpenLayer("LPuzzlePackage");
}

// Replay during a game asks first, since loading the puzzle again throws away the moves made so
// far. Energy is checked before the popup, so a player without any goes straight to the video or
// the package.
void LGamePuzzle::BtReplayClickListener() {
    if (!GamePlayManager::isGameRuning) return;
    Ui().PlaySound("buttonclick_1");
    if (IsDaily() || !NoEnergy()) {
        LPopup::OpenPopup(
            "NOTIFICATION", "2_Puzzle/PZ_REPLAY", "OK", "NO",
            [this](bool ok) {
                // The popup can be answered after this screen was hidden, hence the test of
                // shown_. The id is read at that moment, not when the button was tapped.
                if (ok && shown_) SendDetail(PuzzleSelection::_puzzleId, IsDaily());
            },
            false);
        return;
    }
    ReplayOrNextWithoutEnergy(true);
}

void LGamePuzzle::BtNextClickListener() {
    if (IsDaily()) return;  // shown only for a regular puzzle
    Ui().PlaySound("buttonclick_1");
    if (!NoEnergy()) {
        LPopup::OpenPopup(
            "NOTIFICATION", "2_Puzzle/PZ_NEXT", "OK", "NO",
            [this](bool ok) {
                // The empty id leaves the choice to the backend; OnPuzzleDetail takes the new id
                // from its answer.
                if (ok && shown_) SendDetail("", false);
            },
            false);
        return;
    }
    ReplayOrNextWithoutEnergy(false);
}

void LGamePuzzle::BtRankingClickListener() {
    Ui().PlaySound("buttonclick_1");
    ShowLoading();
    // The answer is handled under the same code in OnWebServiceResponse, which stores the ranking
    // and then opens its screen.
    Send(APICode::VEXA_RANKTHE);
    GameWebService::SendGetVexaRankThe(PuzzleSelection::_puzzleId);
}

void LGamePuzzle::BtHeartClickListener() {
    Ui().PlaySound("buttonclick_1");
    OpenLayer("LPuzzlePackage");
}

void LGamePuzzle::OpenShare(const std::string& content) {
    ShareRequest share{"SHARE", IsDaily() ? "2_Puzzle/PZ_DAILY" : "PZ_PLAY", content,
                       PuzzleSelection::_puzzleId, static_cast<int>(AutoActionType::PUZZLE)};
    // Kept before the popup is tried, so the last request is on record even when the popup does
    // not open.
    lastShare = share;
    if (!LShare::OpenShare(share.title, share.subject, share.content, share.param, share.actionType))
        vx::LogWarning(TAG, "the share popup is not available");
}

void LGamePuzzle::BtShareClickListener() {
    Ui().PlaySound("buttonclick_1");
    OpenShare("2_Puzzle/PZ_SHARE1");
}

void LGamePuzzle::BtExitClickListener() {
    Close();
    Ui().PlaySound("buttonclick_1");
}

void LGamePuzzle::BtGameOverCloseClickListener() {
    Ui().PlaySound("buttonclick_1");
    HideGameOver();
}

void LGamePuzzle::BtGameOverShareClickListener() {
    Ui().PlaySound("buttonclick_1");
    OpenShare(isWin ? "2_Puzzle/PZ_SHARE3" : "2_Puzzle/PZ_SHARE2");
}

void LGamePuzzle::BtGameOverReplayClickListener() {
    Ui().PlaySound("buttonclick_1");
    // Unlike the Replay button of a running game, this one loads at once: the game is over and
    // there is nothing left to confirm.
    if (IsDaily() || !NoEnergy()) {
        SendDetail(PuzzleSelection::_puzzleId, IsDaily());
        return;
    }
    ReplayOrNextWithoutEnergy(true);
}

void LGamePuzzle::BtGameOverNextClickListener() {
    Ui().PlaySound("buttonclick_1");
    // Three cases in order: a regular puzzle without energy goes to the video or package, a
    // regular one with energy asks with an empty id, and a daily one takes its id from the daily
    // record, which OnSolved updates after a win.
    if (!IsDaily() && NoEnergy()) {
        ReplayOrNextWithoutEnergy(false);
        return;
    }
    if (!IsDaily()) {
        SendDetail("", false);
        return;
    }
    const std::string next = Daily() ? Daily()->GetCurrentId() : std::string();
    // No current id means the daily record has nothing further to play, so a message is shown and
    // the result panel stays.
    if (next.empty()) {
        LPopup::OpenPopup("NOTIFICATION", "2_Puzzle/PZ_DAILY_DONE", true);
        return;
    }
    PuzzleSelection::_puzzleId = next;
    SendDetail(next, true);
}

// The bonus is asked for once: the button goes at the tap, video or not, and comes back only
// when the video ends unrewarded or the backend refuses.
void LGamePuzzle::BtX2ClickListener() {
    if (x2Asked_ || doubled_) return;
    Ui().PlaySound("buttonclick_1");
    x2Asked_ = true;
    goRewardBtX2->SetActive(false);
    // With a video running, the request waits for OnAdsResponse to report the reward. When no
    // video starts, the same request is sent here directly.
    if (Host() && Host()->ShowAdReward(VIDEO_X2)) return;
    ShowLoading();
    Send(APICode::VEXA_ADSBONUS);
    GameWebService::SendVexaAdsBonus(PuzzleSelection::_puzzleId);
}

// Returns true when the key was taken, even if the listener behind it then declined to act. Escape
// peels off one thing per press: another layer, then the review, then the result panel, and last
// the screen itself.
bool LGamePuzzle::HandleKey(std::string_view key, bool ctrl) {
    if (!shown_) return false;
    if (key == "escape") {
        // A popup or screen above this one takes the back signal first.
        if (auto* layers = Layers()) {
            for (auto pos : {Position::Top, Position::Middle}) {
                NxSdk::NxLayer* top = layers->GetCurrentLayer(pos);
                // This screen may itself be the current layer at its position. It is skipped, so
                // that Escape reaches the steps below instead of closing it here.
                if (top && top != this) {
                    top->Close();
                    return true;
                }
            }
        }
        if (reviewing_) {
            BtReviewCloseClickListener();
            return true;
        }
        if (goGameOver->ActiveSelf()) {
            BtGameOverCloseClickListener();
            return true;
        }
        BtExitClickListener();
        return true;
    }
    if (reviewing_) {
        // The review steps with the arrow keys; nothing else acts on a finished game.
        if (key == "left") BtReviewBackClickListener();
        if (key == "right") BtReviewForwardClickListener();
        return key == "left" || key == "right";
    }
    if (key == "h") {
        BtHintClickListener();
    } else if (key == "u" || (ctrl && key == "z")) {
        BtUndoClickListener();
    } else if (key == "r") {
        // The same key serves two buttons: on the result panel it replays at once, during a game
        // it goes through the confirmation.
        if (goGameOver->ActiveSelf()) {
            BtGameOverReplayClickListener();
        } else {
            BtReplayClickListener();
        }
    } else if (key == "n") {
        if (goGameOver->ActiveSelf()) {
            // A hidden Next button must not work through the keyboard either, as after a lost
            // daily puzzle. The key still counts as taken.
            if (goGameOverNext->ActiveSelf()) BtGameOverNextClickListener();
        } else {
            BtNextClickListener();
        }
    } else {
        return false;
    }
    return true;
}

// The controller offers Esc to the top layer (a popup above this screen takes it first).
bool LGamePuzzle::OnBackKey() {
    return HandleKey("escape", false);
}

bool LGamePuzzle::OnShortcutKey(const vx::KeyEvent& e) {
    return HandleKey(vx::KeyName(e.key), e.ctrl);
}

// --- Game over ---

// Result roadmap:
// Step 1. Stop the clock; a win is reported (kept until the backend took it).
// Step 2. The panel, its backdrops and the board cover.
// Step 3. Replay and Next by the kind of puzzle and the result.
// Step 4. An interstitial, or after a win the store-review offer.
void LGamePuzzle::ShowGameOver(bool win) {
    // The clock stops first so that the seconds in the report and those on the panel are the same.
    countUp->StopCountUp();
    isWin = win;
    if (win) {
        // A snapshot of everything the backend needs. The id and the daily flag are copied because
        // the player may move to another puzzle before a failed report is sent again. A loss
        // stores and sends nothing.
        unsentSolve_ = SolveReport{PuzzleSelection::_puzzleId, txtMove->Text(),
                                   boardView_->Board().GetFENFromBoard(), countUp->GetSeconds(), IsDaily()};
        SendSolve();
    }
    // A hint still awaited ends with the game, so both its flag and the hold on moves are lifted
    // here.
    hintInFlight_ = false;
    SetMoveBlock(false);
    goGameOver->SetActive(true);
    for (vx::Node* black : goGameOverBlacks)
        black->SetActive(true);
    goTableBlack->SetActive(true);
    goBtStart->SetActive(false);
    txtStartDesc_->SetActive(false);
    // Each result starts without rewards and with the bonus unasked. ShowRewards brings the
    // section back once the solve answer delivers items, and reads doubled_ to decide on the bonus
    // button.
    goReward->SetActive(false);
    shownRewards_.clear();
    doubled_ = x2Asked_ = false;

    txtGameOverTitle->SetText("<b>" + Tr(win ? "2_Puzzle/PZ_WIN" : "2_Puzzle/PZ_LOSE") + "</b>");
    const std::string stats = Tr("2_Puzzle/PZ_MOVES") + ": <b>" + txtMove->Text() + "</b>    " + Tr("TIME") +
                              ": <b>" + ClockText(countUp->GetSeconds()) + "</b>";
    txtGameOverInfo->SetText(win ? stats : Tr("2_Puzzle/PZ_LOSE_DESC") + "\n" + stats);
    // Without rewards the card is 420 + 108 = 528 high; ShowRewards raises it to 700 + 108 = 808.
    gameOverCard_->SetSize({660, 420 + SOLUTION_ROW_H});

    if (IsDaily()) {
        const PuzzleDailyState* daily = Daily();
        // A daily puzzle can be replayed only after a loss, and leads on only after a win with
        // another puzzle following. A regular puzzle offers both whatever the result.
        goGameOverReplay->SetActive(!win);
        goGameOverNext->SetActive(win && daily && daily->_puzzleDaily &&
                                  daily->_puzzleDaily->HasNext(PuzzleSelection::_puzzleId));
    } else {
        goGameOverReplay->SetActive(true);
        goGameOverNext->SetActive(true);
    }
    // The shown buttons side by side.
    std::vector<NxSdk::NxButton*> shown;
    for (NxSdk::NxButton* b : {goGameOverReplay, goGameOverNext, goGameOverShare})
        if (b->ActiveSelf()) shown.push_back(b);
    const float gap = 16, w = 190;
    // Centres the row on 0. Three buttons take 3 * 190 + 2 * 16 = 602, giving centres at -206, 0
    // and 206; two take 396, giving -103 and 103.
    const float total = static_cast<float>(shown.size()) * w + static_cast<float>(shown.size() - 1) * gap;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetPosition({-total / 2 + w / 2 + static_cast<float>(i) * (w + gap), 0});

    // Wins and losses use different rates. The review offer is made only if no interstitial was
    // shown, so the two do not pile up after one win.
    const bool interstitial =
        Host() && Host()->ShowInterstitial(win ? INTERSTITIAL_RATE_WIN : INTERSTITIAL_RATE_LOSS);
    if (!interstitial && win && Host()) Host()->OfferStoreReview();
}

// Tiles are pooled: missing ones are created, existing ones reloaded, and surplus ones hidden, not
// destroyed. Tile i shows rewards[i], and OnAdsBonus relies on that pairing when it doubles the
// tiles.
void LGamePuzzle::ShowRewards(const std::vector<DRewardItem>& rewards) {
    shownRewards_ = rewards;
    goReward->SetActive(true);
    goRewardBtX2->SetActive(!doubled_);
    for (size_t i = 0; i < rewards.size(); ++i) {
        if (i >= uiRewards.size()) {
            auto tile = std::make_unique<UILRewardItem>(Ui(), UILRewardItem::Parts{true, false, false});
            tile->SetActive(false);
            // The tile is handed over to goRewardContent; uiRewards keeps just a plain pointer for
            // reuse.
            uiRewards.push_back(&static_cast<UILRewardItem&>(goRewardContent->AddChild(std::move(tile))));
        }
        uiRewards[i]->LoadItem(rewards[i]);
        uiRewards[i]->SetActive(true);
    }
    for (size_t i = rewards.size(); i < uiRewards.size(); ++i)
        uiRewards[i]->SetActive(false);
    LayoutRewards(rewards.size());
    gameOverCard_->SetSize({660, 700 + SOLUTION_ROW_H});
}

void LGamePuzzle::LayoutRewards(size_t count) {
    // One row of up to four tiles, scaled down when more share it.
    const size_t perRow = std::max<size_t>(4, count);
    // Up to four tiles keep the scale 0.92. Eight would get 4 / 8 * 0.92 = 0.46, so the tiles'
    // summed width stays that of four.
    const float scale = std::min(1.0F, 4.0F / static_cast<float>(perRow)) * 0.92F;
    const float w = UILRewardItem::WIDTH * scale, gap = 12;
    // The gap is not scaled. The test for zero matters because count is unsigned and count - 1
    // would wrap to a huge number.
    const float total = static_cast<float>(count) * w + static_cast<float>(count ? count - 1 : 0) * gap;
    for (size_t i = 0; i < count; ++i) {
        UILRewardItem& tile = *uiRewards[i];
        tile.SetScale(scale);
        tile.SetAnchor({0.5F, 0});
        tile.SetPivot({0.5F, 0});
        tile.SetPosition({-total / 2 + w / 2 + static_cast<float>(i) * (w + gap), 0});
    }
}

// Doubles the numbers held as text, for instance "5" to "10". An empty field is skipped; one that
// is not a whole number ends the loop and stays as it was. The reward is a copy, so the caller's
// own changes only if the result is assigned back.
DRewardItem LGamePuzzle::DoubleForDisplay(DRewardItem reward) {
    for (std::string* field : {&reward.time_expire, &reward.value}) {
        if (field->empty()) continue;
        auto n = vx::ParseIntegerText<std::int64_t>(*field);
        if (!n) break;
        *field = std::to_string(*n * 2);
    }
    return reward;
}

// Puts the clock back to the time AskItem saved. The time is restored in any case, but the clock
// runs on only if the game is still running.
void LGamePuzzle::RestartClockFromCache() {
    countUp->SetSeconds(cacheTimeUp);
    if (GamePlayManager::isGameRuning) countUp->StartCountUp();
}

// --- Advertising answers ---

void LGamePuzzle::OnAdsResponse(const std::string& code, bool isRewarded) {
    // Marks the videos for which AskItem stopped the clock. Each way out that does not lead to a
    // request has to restart it for them.
    const bool item = code == VIDEO_HINT || code == VIDEO_UNDO;
    if (!isRewarded) {
        // The clock stopped for a hint or undo video runs on from where it stood; an unrewarded
        // bonus video leaves the bonus to ask for again.
        if (item) RestartClockFromCache();
        if (code == VIDEO_X2 && !doubled_ && goReward->ActiveSelf()) {
            x2Asked_ = false;
            goRewardBtX2->SetActive(true);
        }
        return;
    }
    if (item || code == VIDEO_HEART) {
        const std::string kind(code == VIDEO_HINT   ? ShopImgID::PUZZLE_HINT
                               : code == VIDEO_UNDO ? ShopImgID::PUZZLE_UNDO
                                                    : ShopImgID::PUZZLE_ENERGINE);
        DatabaseManager* store = Store();
        // Looked up in the shop and not in the bag, because the free item is offered when the
        // player has none left and the bag may hold no entry for it.
        const DShopItem* shop = store ? store->GetShopItemByImgId(ProductType::PUZZLE, kind) : nullptr;
        if (!shop) {
            vx::LogWarning(TAG, "no shop item for the free " + kind);
            if (item) RestartClockFromCache();
            return;
        }
        // Both fields outlive this call: after the item is granted, OnFreeItem reads the kind to
        // choose the next step and uses the id to spend a hint or undo.
        cacheShopId = shop->shopid;
        cacheUseItem = kind;
        ShowLoading();
        Send(APICode::VEXA_FREEITEM);
        GameWebService::SendVexaFreeItem(cacheShopId);
        return;
    }
    if (code == VIDEO_X2) {
        goRewardBtX2->SetActive(false);
        ShowLoading();
        Send(APICode::VEXA_ADSBONUS);
        GameWebService::SendVexaAdsBonus(PuzzleSelection::_puzzleId);
    }
}

// --- Backend answers ---

void LGamePuzzle::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                       const std::string& data, const std::string& /*baseData*/) {
    if (!TakeAnswer(code)) return;  // not ours: another screen's, or one sent before we hid
    // Must come before the handlers: OnFreeItem sends a follow-up request and raises the loading
    // cover again, which a later HideLoading would take down.
    HideLoading();
    const bool ok = status == NxWebServiceStatus::OK;
    if (code == APICode::VEXA_DETAIL) {
        // A failure while a board of this opening is already loaded shows no popup and leaves that
        // board in place.
        if (ok) {
            OnPuzzleDetail(data);
        } else if (!loadedThisOpening_) {
            // Nothing of this opening to play: try again or leave, never an old board.
            LPopup::OpenPopup(
                "NOTIFICATION", "2_Puzzle/PZ_LOAD_FAIL", "RELOAD", "CLOSE",
                [this](bool retry) {
                    if (!shown_) return;
                    if (retry) {
                        SendDetail(PuzzleSelection::_puzzleId, IsDaily());
                    } else {
                        Close();
                    }
                },
                false);
        }
        RefreshBadges();
    } else if (code == APICode::VEXA_USEITEM) {
        // Cleared for success and failure alike. The hold on moves is lifted here only on failure;
        // after a success OnUseItem decides, since a hint keeps it longer.
        itemInFlight_ = false;
        if (ok) {
            OnUseItem(data);
        } else {
            SetMoveBlock(false);
        }
        RefreshBadges();
    } else if (code == APICode::USER_GIAITHE) {
        if (ok) {
            // The report survives a failed send, so the popup can offer the same one again after
            // each failure.
            OnSolved(data);
        } else if (unsentSolve_) {
            LPopup::OpenPopup(
                "NOTIFICATION", "2_Puzzle/PZ_RESEND", "RELOAD", "CLOSE",
                [this](bool resend) {
                    if (resend && shown_) SendSolve();
                },
                false);
        }
    } else if (code == APICode::VEXA_RANKTHE) {
        if (!ok) return;
        auto rank = vx::ParseRecord<DPuzzleRankThe>(data);
        if (!rank) {
            vx::LogWarning(TAG, "unreadable one-puzzle ranking: " + rank.error);
            return;
        }
        // Stored before the layer opens, so that the ranking is already in place by then.
        _rankThe = std::move(*rank);
        OpenLayer("LPuzzleRank");
    } else if (code == APICode::VEXA_FREEITEM) {
        if (ok) {
            // A failed grant restarts the clock for hint and undo only; the heart video did not
            // stop it.
            OnFreeItem();
        } else if (cacheUseItem != ShopImgID::PUZZLE_ENERGINE) {
            RestartClockFromCache();
        }
        RefreshBadges();
    } else if (code == APICode::VEXA_ADSBONUS) {
        if (ok) {
            OnAdsBonus(data);
        } else if (!doubled_ && goReward->ActiveSelf()) {
            x2Asked_ = false;
            goRewardBtX2->SetActive(true);
        }
    }
}

// A new puzzle: its id on screen, the screen back to Ready, the board loaded, the energy count.
void LGamePuzzle::OnPuzzleDetail(const std::string& data) {
    // The answer has to be readable and its position loadable before the id, the flag or the rest
    // of the screen is touched.
    auto detail = vx::ParseRecord<DPuzzleDetail>(data);
    if (!detail) {
        vx::LogWarning(TAG, "unreadable puzzle: " + detail.error);
        LPopup::OpenPopup("ERROR", "ERROR", true);
        return;
    }
    std::string error;
    if (!session_->LoadBoard(detail->data.fen, &error)) {
        vx::LogWarning(TAG, "puzzle " + detail->data.id + " cannot be loaded: " + error);
        LPopup::OpenPopup("ERROR", "ERROR", true);
        return;
    }
    // The id comes from the answer because Next asks with an empty one. Replay, the ranking,
    // sharing and the solve report all use this value afterwards.
    PuzzleSelection::_puzzleId = detail->data.id;
    loadedThisOpening_ = true;
    txtPuzzleId->SetText("ID: " + detail->data.id);
    ClearScreen();
    ShowNativeAd();
    // An answer without an energy count leaves the old one standing, while a count of 0 is a real
    // value and is written.
    if (auto energy = detail->GetEnergy()) {
        if (DatabaseManager* store = Store()) {
            store->ReplateUserNunberItem(ProductType::PUZZLE, std::string(ShopImgID::PUZZLE_ENERGINE),
                                         *energy);
            // Sent after the store holds the new count, so listeners that read it back see the new
            // value.
            store->OnPuzzleCountersChanged.Emit();
        }
        txtHeart->SetText(std::to_string(*energy));
    }
}

void LGamePuzzle::OnUseItem(const std::string& data) {
    auto used = vx::ParseRecord<DPuzzleUseItem>(data);
    // An answer that cannot be read counts as 0 left. The hint or undo still takes place, because
    // the backend has already accepted the use.
    const std::int32_t count = used ? used->GetCount() : 0;
    DatabaseManager* store = Store();
    if (cacheUseItem == ShopImgID::PUZZLE_HINT) {
        // The board stays held until the engine's hint is in, so the arrow is for this board.
        hintInFlight_ = true;
        session_->PuzzleHint();
        if (store)
            store->ReplateUserNunberItem(ProductType::PUZZLE, std::string(ShopImgID::PUZZLE_HINT), count);
        txtHintNum->SetText(std::to_string(count));
    } else if (cacheUseItem == ShopImgID::PUZZLE_UNDO) {
        // An undo has no engine answer to wait for, so the hold on moves ends at once.
        SetMoveBlock(false);
        session_->PuzzleUndo();
        if (store)
            store->ReplateUserNunberItem(ProductType::PUZZLE, std::string(ShopImgID::PUZZLE_UNDO), count);
        txtUndoNum->SetText(std::to_string(count));
    } else {
        SetMoveBlock(false);
    }
}

// Solve roadmap:
// Step 1. Gold and experience from the answer; the level before and after.
// Step 2. The rewards into the bag and onto the panel; the counts again.
// Step 3. The daily record: a daily solve advances it, any other names the next puzzle.
// Step 4. The level-up popup when the level rose.
void LGamePuzzle::OnSolved(const std::string& data) {
    // Taken from the report, because the screen may show another kind of puzzle by the time a
    // resent solve is answered. It has to be read before the reset below.
    const bool daily = unsentSolve_ ? unsentSolve_->daily : IsDaily();
    // Dropped before parsing: the backend has accepted the solve, so even an unreadable answer
    // must not lead to a second report.
    unsentSolve_.reset();
    auto done = vx::ParseRecord<DPuzzleDone>(data);
    if (!done) {
        vx::LogWarning(TAG, "unreadable solve answer: " + done.error);
        return;
    }
    DatabaseManager* store = Store();
    if (!store) return;
    if (auto money = done->GetMoney()) store->UpdateUserGold(*money);
    // Both levels are read before UpdateUserExp. Read afterwards, the first would already include
    // the gain and the comparison at the end would miss the rise.
    const DUserlevel before = store->GetLevel();
    const DUserlevel after = store->GetLevel(done->exp);
    store->UpdateUserExp(done->exp);
    store->GetLevel();  // the store's level follows the new experience
    if (!done->list_item.empty()) {
        const std::vector<DRewardItem> rewards = store->AddUserItemFromReward(done->list_item);
        if (!rewards.empty()) {
            ShowRewards(rewards);
            // The rewards can include puzzle items, so the labels and badges are read again from
            // the store.
            LoadPuzzleItem();
        }
    }
    if (PuzzleDailyState* record = Daily()) record->ApplyPuzzleDone(*done, daily);
    if (after.level > before.level) {
        if (auto* popup = Layers() ? Layers()->ShowLayer<LLevelUp>(LLevelUp::KEY) : nullptr)
            popup->Init(before, after);
    }
}

// Second half of a free item. A hint or undo just granted is spent at once through the usual use
// request, whose answer ends in OnUseItem; a heart goes straight into loading a puzzle.
void LGamePuzzle::OnFreeItem() {
    PuzzleDailyState* daily = Daily();
    if (cacheUseItem == ShopImgID::PUZZLE_HINT || cacheUseItem == ShopImgID::PUZZLE_UNDO) {
        if (daily) daily->ReduceFreeItem(cacheUseItem, 1);
        ShowLoading();
        Send(APICode::VEXA_USEITEM);
        itemInFlight_ = true;
        SetMoveBlock(true);
        GameWebService::SendVexaUseItem(cacheShopId);
        // The clock goes on from the time saved before the video, so watching it costs the player
        // no seconds.
        RestartClockFromCache();
    } else if (cacheUseItem == ShopImgID::PUZZLE_ENERGINE) {
        if (daily) daily->ReduceFreeItem(ShopImgID::PUZZLE_ENERGINE, 1);
        // Replay names the same puzzle and Next sends an empty id. The daily flag is false because
        // heart videos are offered for regular puzzles only.
        SendDetail(isReplayAds ? PuzzleSelection::_puzzleId : std::string(), false);
    }
}

// The doubled bonus: gold and items from the answer, the popup with the doubled rewards, and the
// panel's tiles doubled once.
void LGamePuzzle::OnAdsBonus(const std::string& data) {
    auto paid = vx::ParseRecord<DPaymentDone>(data);
    if (!paid) {
        vx::LogWarning(TAG, "unreadable bonus answer: " + paid.error);
        return;
    }
    DatabaseManager* store = Store();
    if (!store) return;
    // The amount arrives as text; if it is not a number, the gold stays as it is.
    if (auto money = vx::ParseIntegerText<std::int32_t>(paid->money)) store->UpdateUserGold(*money);
    if (paid->list_item.empty()) return;
    std::vector<DRewardItem> rewards = store->AddUserItemFromReward(paid->list_item);
    if (rewards.empty()) return;
    // Only the list for the popup is doubled here. The bag was filled above from the answer's own
    // items.
    for (DRewardItem& r : rewards)
        r = DoubleForDisplay(std::move(r));
    if (auto* popup = Layers() ? Layers()->ShowLayer<LReward>(LReward::KEY) : nullptr)
        popup->Init(rewards, "");
    LoadPuzzleItem();
    // Without this guard a second answer would double the tiles again, taking 5 to 10 and then to
    // 20.
    if (!doubled_) {
        doubled_ = true;
        goRewardBtX2->SetActive(false);
        for (size_t i = 0; i < shownRewards_.size() && i < uiRewards.size(); ++i) {
            if (!uiRewards[i]->ActiveSelf()) continue;
            // The list is updated along with its tile, so both keep showing the same amount.
            shownRewards_[i] = DoubleForDisplay(shownRewards_[i]);
            uiRewards[i]->LoadItem(shownRewards_[i]);
        }
    }
}

}  // namespace vexaquz
