#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/DPaymentDone.h"
#include "backend/NxWebServiceController.h"
#include "board/BoardHooks.h"
#include "board/SfsBoardFEN.h"
#include "board/view/ChessLessonArrow.h"
#include "puzzle/DPuzzleDoneList.h"
#include "puzzle/PuzzleDailyState.h"
#include "puzzle/PuzzleSessionHooks.h"
#include "puzzle/PuzzleSolution.h"
#include "puzzle/screens/PuzzleScreenHost.h"
#include "puzzle/screens/PuzzleScreenLayers.h"
#include "runtime/Signal.h"
#include "runtime/SoundPlayer.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxCountUpLite;
class NxObjectPoolManager;
class NxPanel;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class DatabaseManager;
class GamePlayBoardView;
class GamePuzzleManager;
class PuzzleSolutionLine;
class UILRewardItem;
class UIMoveList;

// The puzzle screen (layer "LGamePuzzle"): one puzzle played on the board against the analysis
// engine. Around the board: the puzzle id, the live clock and move count, the energy, hint and
// undo counts with their video badges, a Start button over the dimmed board, Hint, Undo,
// Replay, Next, Ranking, Share, Energy "+" and Exit, and the result panel with its rewards and
// the double-reward button. It asks for its puzzle ("vexaDetail") when shown, reports a win
// ("userGiaiThe") and runs the item, free-item and bonus exchanges.
//
// Under the board, the move list: the game's moves as numbered pairs in the player's notation,
// the newest in view and marked; it follows every move, undo and new puzzle, and redraws when
// the notation or the language changes. After a game, "Solution" on the result panel opens the
// review: the engine's line from the puzzle's start (asked move by move, kept for the run),
// stepped back and forward or played on the board, the move list following.
//
// The puzzle comes from PuzzleSelection (_puzzleId, _isDaily); the daily record from
// PuzzleGameState. The screen acts only on answers
// to its own requests (a count of pending requests per API key), keeps no pointer into the bag
// or the shop across answers (it looks items up each time), and shows Start only for a puzzle
// this opening loaded.
//
// Files: LGamePuzzle.cpp builds the screen and runs its lifecycle; LGamePuzzlePlay.cpp holds
// the buttons, the answers and the result panel; LGamePuzzleReview.cpp the move list and the
// solution review.
class LGamePuzzle : public NxSdk::NxLayer,
                    public PuzzlePopup,
                    public PuzzleScreenView,
                    public GameOverListener,
                    public PuzzleArrowPool,
                    public ChessArrowListener {
public:
    static constexpr const char* KEY = "LGamePuzzle";
    static constexpr double MUSIC_RESET_SECONDS = 600;  // away longer: a new background track
    static constexpr int INTERSTITIAL_RATE_WIN = 2;
    static constexpr int INTERSTITIAL_RATE_LOSS = 3;
    static constexpr double REVIEW_STEP_SECONDS = 1.2;  // auto-play: one move this often

    LGamePuzzle(NxSdk::NxUiContext& ui, const PuzzleScreenServices& services);
    ~LGamePuzzle() override;

    // --- Layer hooks ---
    void StartLayer() override;
    void ShowLayer() override;
    void OnLayerOpenDone() override;
    void HideLayer() override;

    // --- Called by the session and the board ---
    void ShowMove(int num) override;
    void ClosePuzzleScreen() override;
    void ShowGameOver(bool isWin) override;
    // Item counts and their video badges, from the bag (also after a package purchase).
    void LoadPuzzleItem();

    // --- Buttons ---
    void BtStartClickListener();
    void BtHintClickListener();
    void BtUndoClickListener();
    void BtReplayClickListener();
    void BtNextClickListener();
    void BtRankingClickListener();
    void BtHeartClickListener();
    void BtShareClickListener();
    void BtExitClickListener();
    void BtGameOverCloseClickListener();
    void BtGameOverShareClickListener();
    void BtGameOverReplayClickListener();
    void BtGameOverNextClickListener();
    void BtX2ClickListener();
    void BtSolutionClickListener();
    void BtReviewBackClickListener();
    void BtReviewForwardClickListener();
    void BtReviewPlayClickListener();
    void BtReviewCloseClickListener();

    // Desktop shortcuts: "h" hint, "u" (or "z" with ctrl) undo, "r" replay, "n" next, "escape"
    // back (the top popup first); in the review "left" and "right" step and "escape" returns to
    // the result. False when the key means nothing here.
    bool HandleKey(std::string_view key, bool ctrl);
    bool OnBackKey() override;
    bool OnShortcutKey(const vx::KeyEvent& e) override;

    // --- Answers ---
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data, const std::string& baseData);
    void OnAdsResponse(const std::string& code, bool isRewarded);

    // Doubles a reward for display: time_expire, then value (each where not empty) become twice
    // their integer; when one does not parse, that one and the rest stay as they are.
    static DRewardItem DoubleForDisplay(DRewardItem reward);

    // --- Elements ---
    vx::Node* adNativeUI = nullptr;
    NxSdk::NxButton* goBtStart = nullptr;
    NxSdk::NxButton* goBtNext = nullptr;
    vx::Node* goTableBlack = nullptr;
    vx::Node* goGameOver = nullptr;
    NxSdk::NxButton* goGameOverReplay = nullptr;
    NxSdk::NxButton* goGameOverNext = nullptr;
    NxSdk::NxButton* goGameOverShare = nullptr;
    NxSdk::NxButton* goGameOverClose = nullptr;
    std::vector<vx::Node*> goGameOverBlacks;
    vx::Node* rectGameOverBlack = nullptr;
    vx::Node* goReward = nullptr;
    vx::Node* goRewardContent = nullptr;
    NxSdk::NxButton* goRewardBtX2 = nullptr;
    NxSdk::NxCountUpLite* countUp = nullptr;  // the play clock
    NxSdk::NxText* txtMove = nullptr;
    NxSdk::NxText* txtHintNum = nullptr;
    NxSdk::NxText* txtUndoNum = nullptr;
    NxSdk::NxText* txtPuzzleId = nullptr;
    NxSdk::NxText* txtHeart = nullptr;
    NxSdk::NxText* txtTitle = nullptr;
    NxSdk::NxText* txtGameOverTitle = nullptr;
    NxSdk::NxText* txtGameOverInfo = nullptr;
    vx::Node* goHintAds = nullptr;
    vx::Node* goUndoAds = nullptr;
    std::vector<vx::Node*> goHeartAds;  // on the energy counter, Replay and Next
    NxSdk::NxButton* btHint = nullptr;
    NxSdk::NxButton* btUndo = nullptr;
    NxSdk::NxButton* btReplay = nullptr;
    NxSdk::NxButton* btRanking = nullptr;
    NxSdk::NxButton* btHeart = nullptr;
    NxSdk::NxButton* btShare = nullptr;
    NxSdk::NxButton* btExit = nullptr;
    std::vector<UILRewardItem*> uiRewards;
    UIMoveList* goMoveList = nullptr;
    NxSdk::NxButton* btSolution = nullptr;
    vx::Node* goReview = nullptr;  // the review's bar, in place of the action buttons
    NxSdk::NxButton* btReviewBack = nullptr;
    NxSdk::NxButton* btReviewForward = nullptr;
    NxSdk::NxButton* btReviewPlay = nullptr;
    NxSdk::NxButton* btReviewClose = nullptr;
    NxSdk::NxText* txtReviewInfo = nullptr;

    // --- State ---
    bool isWin = false;
    bool isReplayAds = false;
    std::string cacheUseItem;
    std::string cacheShopId;
    float cacheTimeUp = 0;
    double timeStart = 0;

    // The last share asked for (what the share popup was opened with).
    struct ShareRequest {
        std::string title, subject, content, param;
        int actionType = 0;
    };
    std::optional<ShareRequest> lastShare;
    // The last one-puzzle ranking answer, for "LPuzzleRank".
    static inline DPuzzleRankThe _rankThe;

    GamePlayBoardView& BoardView() const { return *boardView_; }
    GamePuzzleManager& Session() const { return *session_; }
    // Requests sent and not answered yet, by API key.
    int Pending(const std::string& code) const;
    bool PuzzleLoaded() const { return loadedThisOpening_; }
    bool HintInFlight() const { return hintInFlight_; }
    bool RewardsDoubled() const { return doubled_; }
    bool ResultUnsent() const { return unsentSolve_.has_value(); }
    // --- Review ---
    bool Reviewing() const { return reviewing_; }
    bool ReviewPlaying() const { return reviewPlaying_; }
    // Moves shown on the board (0: the start).
    int ReviewStep() const { return reviewStep_; }
    // The line under review, as far as it has come; null when none.
    const PuzzleSolution* ReviewLine() const;
    bool ReviewLoading() const;

    // --- PuzzlePopup ---
    void OpenPopup(const std::string& title, const std::string& content, bool isClose) override;
    void OpenPopup(const std::string& title, const std::string& content, std::function<void()> action,
                   bool isClose) override;
    // --- PuzzleArrowPool ---
    void LoadArrow(int colFrom, int rowFrom, int colTo, int rowTo, bool isKnight, int index,
                   bool isViewOnly) override;
    void GiveBackAll() override;
    // --- ChessArrowListener ---
    void PuzzleArrowMove() override;

private:
    // The report of a solve, kept until the backend took it.
    struct SolveReport {
        std::string id, moves, fen;
        float seconds = 0;
        bool daily = false;
    };
    class BoardSound;

    void Build();
    void BuildHud(vx::Node& root);
    void BuildButtons(vx::Node& root);
    void BuildStart(vx::Node& root);
    void BuildGameOver(vx::Node& root);
    void ApplyTexts();

    DatabaseManager* Store() const;
    NxSdk::NxLayerController* Layers() const;
    PuzzleScreenHost* Host() const { return services_.host ? services_.host : ownHost_.get(); }
    static PuzzleDailyState* Daily();
    bool IsDaily() const;
    bool NoEnergy() const;  // the energy count shown is "0"
    bool HasVideo() const;

    void Send(const std::string& code);
    bool TakeAnswer(const std::string& code);
    void SendDetail(const std::string& id, bool isDaily);
    void SendSolve();
    void ShowLoading();
    void HideLoading();
    void OpenLayer(const std::string& key);
    void OpenShare(const std::string& content);
    void RefreshBadges();
    void RefreshCosts();
    void SetMoveBlock(bool blocked);

    void ClearScreen();
    void HideGameOver();
    void ShowNativeAd();
    void HideNativeAd();
    void AskItem(std::string_view kind, const char* video);
    void ReplayOrNextWithoutEnergy(bool replay);
    void OnPuzzleDetail(const std::string& data);
    void OnUseItem(const std::string& data);
    void OnSolved(const std::string& data);
    void OnFreeItem();
    void OnAdsBonus(const std::string& data);
    void ShowRewards(const std::vector<DRewardItem>& rewards);
    void LayoutRewards(size_t count);
    void RestartClockFromCache();

    // --- Move list and review (LGamePuzzleReview.cpp) ---
    void BuildMoveList(vx::Node& root);
    void BuildReview(vx::Node& root);
    void ApplyReviewTexts();
    void LayoutMoveList();
    void ShowGameMoves();
    // The board put at once after `step` moves of the line (a jump): no animation, the trays
    // holding what the line took so far, the last move marked.
    void JumpReviewStep(int step);
    // The next move of the line played on the board as the game plays a move (slide, sound,
    // capture into its tray); a move still on its way lands first. False when there is none.
    bool StepReviewForward();
    // The list and the status line for the step shown; the board only when the line no longer
    // holds the moves it shows.
    void SyncReview();
    void RefreshReviewInfo();
    bool ReviewMoving() const;
    void ReviewPlayFrame();
    void StopReviewPlay();
    void EndReview();
    void RestoreEndBoard();
    void OnSolutionProgress();
    void OnSolutionFinished();

    PuzzleScreenServices services_;
    std::unique_ptr<PuzzleScreenHost> ownHost_;  // the game's, when none was given
    GamePlayBoardView* boardView_ = nullptr;
    NxSdk::NxObjectPoolManager* arrowPool_ = nullptr;
    std::unique_ptr<BoardSound> boardSound_;
    std::unique_ptr<GamePuzzleManager> session_;
    vx::Node* hud_ = nullptr;
    vx::Node* bottom_ = nullptr;
    NxSdk::NxText* txtStartDesc_ = nullptr;
    NxSdk::NxText* txtReplayCost_ = nullptr;
    NxSdk::NxText* txtNextCost_ = nullptr;
    NxSdk::NxText* txtThinking_ = nullptr;
    NxSdk::NxPanel* gameOverCard_ = nullptr;
    std::map<std::string, int, std::less<>> pending_;
    bool sessionStarted_ = false;
    bool loadedThisOpening_ = false;
    bool shown_ = false;
    bool hintInFlight_ = false;  // a paid hint's engine answer is awaited: moves wait too
    bool itemInFlight_ = false;  // a hint or undo item is being spent
    bool doubled_ = false;
    bool x2Asked_ = false;
    std::vector<DRewardItem> shownRewards_;
    std::optional<SolveReport> unsentSolve_;
    std::vector<vx::Connection> clicks_;
    vx::Connection webListener_, adsListener_, engineListener_, dailyRefresh_;
    vx::Connection movesChanged_, notationChanged_, languageChanged_;
    vx::Vec2 laidOutFor_;  // the screen size the move list was laid out for
    // Review: the line being built (one at a time), the finished one under review.
    std::unique_ptr<PuzzleSolutionLine> solutionLine_;
    std::optional<PuzzleSolution> review_;
    std::string reviewKey_;  // the puzzle and start the review is of
    // The board at the end of the game, put back when the review closes: the position, the
    // trays in their order and the points' markers (last move, check).
    struct TrayRecord {
        SfsPiece piece;
        int number = 0;
    };
    std::string endFen_;
    std::vector<TrayRecord> endTrays_;
    std::vector<TableMarkers> endMarkers_;  // by point, as the board lists them
    // What the review board shows: the line's start and the moves played on it.
    std::string boardLineFen_;
    std::vector<SfsMove> boardLineMoves_;
    // The session's mate listener, held off while the review plays moves on the board.
    PuzzleEndgameListener* heldEndgame_ = nullptr;
    int reviewStep_ = 0;
    bool reviewing_ = false;
    bool reviewPlaying_ = false;
    double reviewNextAt_ = 0;  // auto-play: no move starts before this time
    vx::Lifetime reviewLife_;  // the auto-play pacing
};

}  // namespace vexaquz
