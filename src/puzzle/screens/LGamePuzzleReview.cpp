// The puzzle screen's move list and solution review.
#include <algorithm>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "board/view/BoardLayout.h"
#include "board/view/GamePlayBoardView.h"
#include "puzzle/GamePuzzleManager.h"
#include "puzzle/NotationPreference.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/PuzzleSelection.h"
#include "puzzle/PuzzleSolutionLine.h"
#include "puzzle/screens/LGamePuzzle.h"
#include "puzzle/screens/UIMoveList.h"
#include "runtime/Log.h"
#include "runtime/Scheduler.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxButton;
using NxSdk::NxText;

namespace {

// The band under the board is the move list's (both capture rows sit above the board); the
// review's bar takes the action buttons' place. Sizes on the reference screen.
constexpr float LIST_GAP = 7;        // from the board's edge and from the bar
constexpr float LIST_MAX_W = 860;    // on a wide stage the list stops growing here
constexpr float LIST_MAX_ROWS = 4;   // on a tall stage
constexpr float BAR_H = 136;         // the action bar's height (LGamePuzzle.cpp)
constexpr float REVIEW_INFO_H = 36;  // the review's status line above its buttons
constexpr float REVIEW_BT_W = 170;
constexpr float REVIEW_BT_H = 88;

std::string Tr(std::string_view key) {
    return NxSdk::NxLanguage::GetLanguageTranslation(key);
}

}  // namespace

void LGamePuzzle::BuildMoveList(vx::Node& root) {
    auto& list = root.Add<UIMoveList>(Ui(), "goMoveList");
    list.SetAnchor({0.5F, 0});
    list.SetPivot({0.5F, 0});
    goMoveList = &list;
    boardView_->SetTraysAbove(true);
    movesChanged_ = session_->onMovesChanged.Connect([this] {
        if (!reviewing_) ShowGameMoves();
    });
    notationChanged_ =
        NotationPreference::Changed().Connect([this](NotationSystem) { goMoveList->Redraw(); });
    // The stage may change size (a resized window): the list follows before the frame is drawn.
    Ui().GetScheduler().EachFrame(Life(), [this](const vx::FrameTime&) {
        if (gContentAll && !(gContentAll->Size() == laidOutFor_)) LayoutMoveList();
    });
}

void LGamePuzzle::BuildReview(vx::Node& root) {
    NxSdk::NxUiContext& ui = Ui();
    auto& bar = root.Add<vx::Node>("goReview");
    bar.SetAnchor({0.5F, 1});
    bar.SetPivot({0.5F, 1});
    bar.SetSize({750, BAR_H});
    bar.SetActive(false);
    goReview = &bar;

    auto& info = bar.Add<NxText>("txtReviewInfo");
    info.SetAnchor({0.5F, 0});
    info.SetPivot({0.5F, 0});
    info.SetSize({730, REVIEW_INFO_H});
    info.SetFontSize(T::TEXT_SMALL);
    info.SetColor(T::GOLD_LIGHT);
    info.SetOutline(T::WOOD_DARK, 2);
    info.SetAlign(vx::TextAlign::Center);
    info.SetVAlign(vx::TextVAlign::Middle);
    txtReviewInfo = &info;

    const auto make = [&](const char* name, NxSdk::NxPanelStyle style, float x,
                          void (LGamePuzzle::*onClick)()) -> NxButton& {
        auto& b = bar.Add<NxButton>(ui, name);
        b.SetPanelStyle(style);
        b.SetAnchor({0.5F, 1});
        b.SetPivot({0.5F, 1});
        b.SetSize({REVIEW_BT_W, REVIEW_BT_H});
        b.SetPosition({x, -8});
        b.Label().SetFontSize(T::TEXT_SMALL);
        b.Label().SetColor(T::GOLD_LIGHT);
        b.Label().SetOutline(T::WOOD_DARK, 2);
        clicks_.push_back(b.AddClickListener([this, onClick] { (this->*onClick)(); }));
        return b;
    };
    const float step = 750.0F / 4;
    const auto at = [&](int i) { return -375 + step * (static_cast<float>(i) + 0.5F); };
    btReviewClose =
        &make("btReviewClose", T::ButtonSecondary(), at(0), &LGamePuzzle::BtReviewCloseClickListener);
    btReviewBack = &make("btReviewBack", T::Button(T::SKY, T::SKY_DARK, T::GOLD), at(1),
                         &LGamePuzzle::BtReviewBackClickListener);
    btReviewPlay = &make("btReviewPlay", T::ButtonPrimary(), at(2), &LGamePuzzle::BtReviewPlayClickListener);
    btReviewForward = &make("btReviewForward", T::Button(T::SKY, T::SKY_DARK, T::GOLD), at(3),
                            &LGamePuzzle::BtReviewForwardClickListener);
}

void LGamePuzzle::ApplyReviewTexts() {
    goMoveList->SetEmptyText(Tr("2_Puzzle/PZ_MOVES_EMPTY"));
    btSolution->SetLabel("<b>" + Tr("2_Puzzle/PZ_SOLUTION") + "</b>");
    btReviewClose->SetLabel("<b>" + Tr("2_Puzzle/PZ_REVIEW_RESULT") + "</b>");
    btReviewBack->SetLabel("<b>◀ " + Tr("2_Puzzle/PZ_REVIEW_BACK") + "</b>");
    btReviewForward->SetLabel("<b>" + Tr("2_Puzzle/PZ_REVIEW_FORWARD") + " ▶</b>");
    btReviewPlay->SetLabel(
        "<b>" + Tr(reviewPlaying_ ? "2_Puzzle/PZ_REVIEW_PAUSE" : "2_Puzzle/PZ_REVIEW_PLAY") + "</b>");
    goMoveList->Redraw();
    if (reviewing_) RefreshReviewInfo();
}

// The list fills the band between the board and the action bar: one row on the reference
// screen, more on a taller one; as wide as the screen allows.
void LGamePuzzle::LayoutMoveList() {
    if (!gContentAll) return;
    const vx::Vec2 screen = gContentAll->Size();
    laidOutFor_ = screen;
    const float boardBottom = screen.y / 2 + BoardLayout::BOARD_Y + BoardLayout::TABLE_H / 2;
    const float room = screen.y - BAR_H - boardBottom - 2 * LIST_GAP;
    const float rows =
        std::clamp(std::floor((room - UIMoveList::PAD) / UIMoveList::ROW_H), 1.0F, LIST_MAX_ROWS);
    const float height = std::min(room, rows * UIMoveList::ROW_H + UIMoveList::PAD);
    const float width = std::min(screen.x - 2 * 14, LIST_MAX_W);
    goMoveList->SetPosition({0, boardBottom + LIST_GAP + std::max(0.0F, room - height) / 2});
    goMoveList->SetViewSize({width, std::max(height, UIMoveList::ROW_H)});
}

void LGamePuzzle::ShowGameMoves() {
    const std::vector<SfsMove>& moves = session_->moveHistory;
    goMoveList->SetMoves(session_->realFen, moves, static_cast<int>(moves.size()) - 1);
}

// --- Review ---

const PuzzleSolution* LGamePuzzle::ReviewLine() const {
    if (review_) return &*review_;
    return solutionLine_ ? &solutionLine_->Line() : nullptr;
}

bool LGamePuzzle::ReviewLoading() const {
    return !review_ && solutionLine_ && solutionLine_->GetState() == PuzzleSolutionLine::State::LOADING;
}

// Review roadmap:
// Step 1. The result panel and the cover go, the review's bar replaces the action buttons, the
//         board takes no taps.
// Step 2. The line of this puzzle and start from the run's store, else built anew (the first
//         moves can be stepped through while the rest comes).
// Step 3. The board at the start, the move list following.
void LGamePuzzle::BtSolutionClickListener() {
    if (reviewing_ || session_->realFen.empty()) return;
    Ui().PlaySound("buttonclick_1");
    reviewing_ = true;
    endFen_ = boardView_->Board().GetFENFromBoard();
    goGameOver->SetActive(false);
    for (vx::Node* black : goGameOverBlacks)
        black->SetActive(false);
    goTableBlack->SetActive(false);
    bottom_->SetActive(false);
    goReview->SetActive(true);
    SetMoveBlock(true);

    PuzzleGameState* state = PuzzleGameState::Instance();
    const std::string key = PuzzleGameState::SolutionKey(PuzzleSelection::_puzzleId, session_->realFen);
    if (key != reviewKey_) {
        // Another puzzle (or start): neither the line shown nor one still coming is of it.
        review_.reset();
        solutionLine_.reset();
    }
    reviewKey_ = key;
    if (state) {
        auto cached = state->solutions.find(key);
        if (cached != state->solutions.end()) review_ = cached->second;
    }
    if (!review_ && !ReviewLoading()) {
        solutionLine_.reset();
        if (AIServiceManager* client = session_->AIService()) {
            solutionLine_ = std::make_unique<PuzzleSolutionLine>(*client);
            solutionLine_->onProgress.Connect([this] { OnSolutionProgress(); }).Release();
            solutionLine_->onFinished.Connect([this] { OnSolutionFinished(); }).Release();
            solutionLine_->Start(session_->realFen);
        }
    }
    ShowReviewStep(0);
}

void LGamePuzzle::OnSolutionProgress() {
    if (!reviewing_) return;
    // The board stays where the player is; the list and the buttons learn of the new move.
    ShowReviewStep(reviewStep_);
}

void LGamePuzzle::OnSolutionFinished() {
    const PuzzleSolutionLine& line = *solutionLine_;
    if (line.GetState() == PuzzleSolutionLine::State::DONE) {
        review_ = line.Line();
        if (PuzzleGameState* state = PuzzleGameState::Instance()) state->solutions[reviewKey_] = *review_;
    } else if (reviewing_) {
        StopReviewPlay();
        NxSdk::LPopup::OpenPopup("NOTIFICATION", "2_Puzzle/PZ_SOLUTION_FAIL", true);
    }
    if (reviewing_) ShowReviewStep(reviewStep_);
}

// The board after `step` moves of the line, the last of them marked (its start and the piece
// that made it), the list with that move highlighted.
void LGamePuzzle::ShowReviewStep(int step) {
    const PuzzleSolution* line = ReviewLine();
    if (!line || line->fens.empty()) {
        RefreshReviewInfo();
        return;
    }
    reviewStep_ = std::clamp(step, 0, static_cast<int>(line->moves.size()));
    GamePlayManager& board = boardView_->Board();
    GiveBackAll();
    std::string error;
    if (!board.PuzzleLoadBoard(
            GamePlayManager::GetBoardPieceFromFEN(line->fens[static_cast<size_t>(reviewStep_)]), false, false,
            &error))
        vx::LogWarning("puzzle", "review position cannot be placed: " + error);
    if (reviewStep_ > 0) {
        const SfsMove& last = line->moves[static_cast<size_t>(reviewStep_ - 1)];
        for (TableItem* item :
             {board.GetTableItem(last.fromCol, last.fromRow), board.GetTableItem(last.toCol, last.toRow)})
            if (item) item->ShowLastMove();
    }
    goMoveList->SetMoves(line->fen, line->moves, reviewStep_ - 1);
    RefreshReviewInfo();
}

void LGamePuzzle::RefreshReviewInfo() {
    const PuzzleSolution* line = ReviewLine();
    const int total = line ? static_cast<int>(line->moves.size()) : 0;
    const bool failed =
        !review_ && solutionLine_ && solutionLine_->GetState() == PuzzleSolutionLine::State::FAILED;
    std::string text =
        Tr("2_Puzzle/PZ_SOLUTION") + " " + std::to_string(reviewStep_) + "/" + std::to_string(total);
    if (failed || !line) {
        text = Tr("2_Puzzle/PZ_SOLUTION_FAIL");
    } else if (ReviewLoading()) {
        text = Tr("2_Puzzle/PZ_SOLUTION_LOADING") + " " + std::to_string(total);
    } else if (reviewStep_ == total) {
        const char* end = line->end == PuzzleSolution::End::MATE       ? "2_Puzzle/PZ_SOLUTION_MATE"
                          : line->end == PuzzleSolution::End::TOO_LONG ? "2_Puzzle/PZ_SOLUTION_LONG"
                                                                       : "2_Puzzle/PZ_SOLUTION_CUT";
        text += " · " + Tr(end);
    }
    txtReviewInfo->SetText(text);
    btReviewBack->SetNxInteractable(reviewStep_ > 0);
    btReviewForward->SetNxInteractable(reviewStep_ < total);
    btReviewPlay->SetNxInteractable(total > 0);
    btReviewPlay->SetLabel(
        "<b>" + Tr(reviewPlaying_ ? "2_Puzzle/PZ_REVIEW_PAUSE" : "2_Puzzle/PZ_REVIEW_PLAY") + "</b>");
}

void LGamePuzzle::BtReviewBackClickListener() {
    if (!reviewing_ || reviewStep_ == 0) return;
    Ui().PlaySound("buttonclick_1");
    StopReviewPlay();
    ShowReviewStep(reviewStep_ - 1);
}

void LGamePuzzle::BtReviewForwardClickListener() {
    const PuzzleSolution* line = ReviewLine();
    if (!reviewing_ || !line || reviewStep_ >= static_cast<int>(line->moves.size())) return;
    Ui().PlaySound("buttonclick_1");
    StopReviewPlay();
    ShowReviewStep(reviewStep_ + 1);
}

// Plays the line a move at a time from where the board is (from the start once at the end); a
// line still coming is followed as its moves arrive.
void LGamePuzzle::BtReviewPlayClickListener() {
    const PuzzleSolution* line = ReviewLine();
    if (!reviewing_ || !line) return;
    Ui().PlaySound("buttonclick_1");
    if (reviewPlaying_) {
        StopReviewPlay();
        return;
    }
    if (line->moves.empty()) return;
    if (reviewStep_ >= static_cast<int>(line->moves.size()) && !ReviewLoading()) ShowReviewStep(0);
    reviewPlaying_ = true;
    Ui().GetScheduler().Every(reviewLife_, REVIEW_STEP_SECONDS, [this] {
        const PuzzleSolution* playing = ReviewLine();
        const int total = playing ? static_cast<int>(playing->moves.size()) : 0;
        if (reviewStep_ < total) ShowReviewStep(reviewStep_ + 1);
        if (reviewStep_ >= total && !ReviewLoading()) StopReviewPlay();
    });
    RefreshReviewInfo();
}

void LGamePuzzle::StopReviewPlay() {
    if (!reviewPlaying_) return;
    reviewPlaying_ = false;
    Ui().GetScheduler().CancelOwner(reviewLife_);
    RefreshReviewInfo();
}

// Back to the result: the game's last position and moves, the panel as the game left it.
void LGamePuzzle::BtReviewCloseClickListener() {
    if (!reviewing_) return;
    Ui().PlaySound("buttonclick_1");
    EndReview();
    if (!endFen_.empty())
        boardView_->Board().PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(endFen_), false, false);
    goGameOver->SetActive(true);
    for (vx::Node* black : goGameOverBlacks)
        black->SetActive(true);
    goTableBlack->SetActive(true);
}

void LGamePuzzle::EndReview() {
    StopReviewPlay();
    if (!reviewing_) return;
    reviewing_ = false;
    goReview->SetActive(false);
    bottom_->SetActive(true);
    SetMoveBlock(false);
    ShowGameMoves();
}

}  // namespace vexaquz
