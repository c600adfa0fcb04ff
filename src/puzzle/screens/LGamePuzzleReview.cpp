// The puzzle screen's move list and solution review.
#include <algorithm>
#include <utility>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "board/ChessBase.h"
#include "board/SfsBoardFEN.h"
#include "board/TableItem.h"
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
// Step 1. The game's last move lands; its board (position, trays, markers) is kept for the
//         close. The result panel and the cover go, the review's bar replaces the action
//         buttons, the board takes no taps and tells the session of no mate.
// Step 2. The line of this puzzle and start from the run's store, else built anew (the first
//         moves can be stepped through while the rest comes).
// Step 3. The board at the start, the move list following.
void LGamePuzzle::BtSolutionClickListener() {
    if (reviewing_ || session_->realFen.empty()) return;
    Ui().PlaySound("buttonclick_1");
    reviewing_ = true;
    GamePlayManager& board = boardView_->Board();
    if (board.chessLastMove) board.chessLastMove->StopMove(true);
    endFen_ = board.GetFENFromBoard();
    endTrays_.clear();
    for (const auto& entry : board.chessBooties)
        endTrays_.push_back({SfsPiece(0, 0, entry->player == ChessPlayer::RED, entry->realIsUp,
                                      ChessBase::GetServerStringType(entry->type)),
                             entry->number});
    endMarkers_.clear();
    for (const auto& item : board.tableItems)
        endMarkers_.push_back(item->markers);
    // The line's moves end in mates the board would report as the game's own.
    heldEndgame_ = std::exchange(board.puzzle, nullptr);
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
    // The board still shows the game: no line's moves are on it yet.
    boardLineFen_.clear();
    boardLineMoves_.clear();
    JumpReviewStep(0);
}

void LGamePuzzle::OnSolutionProgress() {
    // The board stays where the player is; the list and the buttons learn of the new move.
    if (reviewing_) SyncReview();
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
    if (reviewing_) SyncReview();
}

namespace {

int LineLength(const PuzzleSolution& line) {
    return line.fens.empty() ? 0 : static_cast<int>(std::min(line.moves.size(), line.fens.size() - 1));
}

bool SameMove(const SfsMove& a, const SfsMove& b) {
    return a.fromCol == b.fromCol && a.fromRow == b.fromRow && a.toCol == b.toCol && a.toRow == b.toRow;
}

// The pieces the first `step` moves of the line take, in the order taken: what stands on each
// move's target in the position before it (the first record on a point, as the board places).
std::vector<SfsPiece> LineCaptures(const PuzzleSolution& line, int step) {
    std::vector<SfsPiece> taken;
    for (int i = 0; i < std::min(step, LineLength(line)); ++i) {
        const SfsMove& move = line.moves[static_cast<size_t>(i)];
        const SfsBoardFEN before = SfsBoardFEN::Parse(line.fens[static_cast<size_t>(i)]);
        const auto on = std::find_if(before.pieces.begin(), before.pieces.end(), [&](const SfsPiece& p) {
            return p.col == move.toCol && p.row == move.toRow;
        });
        if (on != before.pieces.end()) taken.push_back(*on);
    }
    return taken;
}

// The move's marks as a played move leaves them: the frame on its piece, the dot on its start,
// and the piece as the board's last mover, so that the next move played takes both away.
void MarkLastMove(GamePlayManager& board, const SfsMove& move) {
    TableItem* to = board.GetTableItem(move.toCol, move.toRow);
    if (!to || !to->chess) return;
    to->chess->itemLast = board.GetTableItem(move.fromCol, move.fromRow);
    board.chessLastMove = to->chess;
    to->chess->ShowLastMove();
}

}  // namespace

void LGamePuzzle::JumpReviewStep(int step) {
    const PuzzleSolution* line = ReviewLine();
    if (!line || line->fens.empty()) {
        RefreshReviewInfo();
        return;
    }
    reviewStep_ = std::clamp(step, 0, LineLength(*line));
    GamePlayManager& board = boardView_->Board();
    GiveBackAll();
    std::string error;
    if (board.PuzzleLoadBoard(
            GamePlayManager::GetBoardPieceFromFEN(line->fens[static_cast<size_t>(reviewStep_)]), false, false,
            &error)) {
        for (const SfsPiece& taken : LineCaptures(*line, reviewStep_))
            board.AddBooty(taken, false);
        if (reviewStep_ > 0) MarkLastMove(board, line->moves[static_cast<size_t>(reviewStep_ - 1)]);
    } else {
        vx::LogWarning("puzzle", "review position cannot be placed: " + error);
    }
    boardLineFen_ = line->fen;
    boardLineMoves_.assign(line->moves.begin(), line->moves.begin() + reviewStep_);
    goMoveList->SetMoves(line->fen, line->moves, reviewStep_ - 1);
    RefreshReviewInfo();
}

bool LGamePuzzle::StepReviewForward() {
    const PuzzleSolution* line = ReviewLine();
    if (!line || reviewStep_ >= LineLength(*line)) return false;
    const SfsMove& move = line->moves[static_cast<size_t>(reviewStep_)];
    // The board's own move: the piece slides, the capture goes to its tray on arrival.
    if (!boardView_->Board().PuzzleAIMoveChess(move)) {
        vx::LogWarning("puzzle", "review move \"" + move.ToString() + "\" does not fit the board; placed");
        JumpReviewStep(reviewStep_ + 1);
        return true;
    }
    ++reviewStep_;
    boardLineMoves_.push_back(move);
    goMoveList->SetMoves(line->fen, line->moves, reviewStep_ - 1);
    RefreshReviewInfo();
    return true;
}

void LGamePuzzle::SyncReview() {
    const PuzzleSolution* line = ReviewLine();
    if (!line || line->fens.empty()) {
        RefreshReviewInfo();
        return;
    }
    const bool follows =
        line->fen == boardLineFen_ && boardLineMoves_.size() <= line->moves.size() &&
        std::equal(boardLineMoves_.begin(), boardLineMoves_.end(), line->moves.begin(), SameMove);
    if (!follows || reviewStep_ > LineLength(*line)) {
        JumpReviewStep(reviewStep_);
        return;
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
    txtReviewInfo->SetFontSize(T::TEXT_SMALL);
    txtReviewInfo->SetText(text);
    // A long end notice takes a smaller size rather than run off the screen.
    const float wide = txtReviewInfo->PreferredSize().x;
    if (wide > txtReviewInfo->Size().x)
        txtReviewInfo->SetFontSize(T::TEXT_SMALL * txtReviewInfo->Size().x / wide);
    btReviewBack->SetNxInteractable(reviewStep_ > 0);
    btReviewForward->SetNxInteractable(reviewStep_ < total);
    btReviewPlay->SetNxInteractable(total > 0);
    btReviewPlay->SetLabel(
        "<b>" + Tr(reviewPlaying_ ? "2_Puzzle/PZ_REVIEW_PAUSE" : "2_Puzzle/PZ_REVIEW_PLAY") + "</b>");
}

bool LGamePuzzle::ReviewMoving() const {
    const ChessBase* last = boardView_->Board().chessLastMove;
    return last && last->isMoving;
}

// A step back lands at once (a move on its way ends where the step puts the board).
void LGamePuzzle::BtReviewBackClickListener() {
    if (!reviewing_ || reviewStep_ == 0) return;
    Ui().PlaySound("buttonclick_1");
    StopReviewPlay();
    JumpReviewStep(reviewStep_ - 1);
}

// A step forward while the last one is still sliding lands that one and plays the next.
void LGamePuzzle::BtReviewForwardClickListener() {
    const PuzzleSolution* line = ReviewLine();
    if (!reviewing_ || !line || reviewStep_ >= LineLength(*line)) return;
    Ui().PlaySound("buttonclick_1");
    StopReviewPlay();
    StepReviewForward();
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
    if (reviewStep_ >= LineLength(*line) && !ReviewLoading()) JumpReviewStep(0);
    reviewPlaying_ = true;
    vx::Scheduler& scheduler = Ui().GetScheduler();
    reviewNextAt_ = scheduler.Now() + REVIEW_STEP_SECONDS;
    scheduler.EachFrame(reviewLife_, [this](const vx::FrameTime&) { ReviewPlayFrame(); });
    RefreshReviewInfo();
}

// Auto-play's pace: a move every REVIEW_STEP_SECONDS, none before the one before it landed, the
// next one as soon as it arrives when the line is late; the end once the last move landed.
void LGamePuzzle::ReviewPlayFrame() {
    if (ReviewMoving()) return;
    const PuzzleSolution* line = ReviewLine();
    if (!line || reviewStep_ >= LineLength(*line)) {
        if (!ReviewLoading()) StopReviewPlay();
        return;
    }
    const double now = Ui().GetScheduler().Now();
    if (now < reviewNextAt_) return;
    reviewNextAt_ = now + REVIEW_STEP_SECONDS;
    StepReviewForward();
}

void LGamePuzzle::StopReviewPlay() {
    if (!reviewPlaying_) return;
    reviewPlaying_ = false;
    Ui().GetScheduler().CancelOwner(reviewLife_);
    RefreshReviewInfo();
}

// Back to the result: the game's last position, trays, marks and moves, the panel as the game
// left it.
void LGamePuzzle::BtReviewCloseClickListener() {
    if (!reviewing_) return;
    Ui().PlaySound("buttonclick_1");
    RestoreEndBoard();
    EndReview();
    goGameOver->SetActive(true);
    for (vx::Node* black : goGameOverBlacks)
        black->SetActive(true);
    goTableBlack->SetActive(true);
}

void LGamePuzzle::RestoreEndBoard() {
    if (endFen_.empty()) return;
    GamePlayManager& board = boardView_->Board();
    GiveBackAll();
    if (!board.PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(endFen_), false, false)) return;
    for (const TrayRecord& record : endTrays_) {
        for (int i = 0; i < record.number; ++i)
            board.AddBooty(record.piece, false);
    }
    for (size_t i = 0; i < board.tableItems.size() && i < endMarkers_.size(); ++i) {
        TableItem& item = *board.tableItems[i];
        const TableMarkers& was = endMarkers_[i];
        if (was.lastMove || was.lastMoveDot) item.ShowLastMove();
        if (was.attack) item.ShowCanAttack();
    }
}

// Also when the screen moves on to another game: a move still sliding lands first, and the
// session hears of mates again.
void LGamePuzzle::EndReview() {
    StopReviewPlay();
    if (!reviewing_) return;
    reviewing_ = false;
    GamePlayManager& board = boardView_->Board();
    if (board.chessLastMove) board.chessLastMove->StopMove(true);
    if (!board.puzzle) board.puzzle = heldEndgame_;
    heldEndgame_ = nullptr;
    goReview->SetActive(false);
    bottom_->SetActive(true);
    SetMoveBlock(false);
    ShowGameMoves();
}

}  // namespace vexaquz
