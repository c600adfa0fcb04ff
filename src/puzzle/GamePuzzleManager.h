#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardHooks.h"
#include "board/GamePlayManager.h"
#include "board/SfsMove.h"
#include "engine/AIServiceManager.h"
#include "engine/DAIBestMove.h"
#include "puzzle/PuzzleSessionHooks.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"

namespace vx {
class HttpClient;
class Scheduler;
}  // namespace vx

namespace vexaquz {

class DatabaseManager;

// The puzzle session: plays one composed position against the analysis engine on the board
// controller. The player is Red and moves first; one second after each player move the board's
// FEN goes to the engine ("aimove") and its reply is played for the defending side. Hints
// ("aisugget") are drawn as an arrow, a position the board finds lost for the player is
// confirmed by the engine ("aicheckmate") before it ends as a loss, and undo reloads the
// position before the last move pair.
//
// State: `realFen` is the start position (placement and side to move); `allFens` holds one FEN
// per completed move pair, oldest first, so its size is the move count between pairs. Turn and
// play flags are the board controller's statics (isMyTurn, isGameRuning).
// Answers to queries sent before the position was replaced (a new puzzle, an undo, or a move
// for a hint) are dropped: they describe a board that no longer exists.
// Timed work (the one-second query delay, the delayed game-overs, the start-up wait) belongs to
// the session and is dropped when it is disabled or destroyed. Main loop only.
class GamePuzzleManager final : public PuzzleEndgameListener, public PuzzleMoveListener {
public:
    static constexpr int DEPTH = 10;
    static constexpr double MOVE_DELAY = 1.0;       // seconds before the engine is asked to reply
    static constexpr double WIN_DELAY = 1.0;        // engine "checkmate" to GameOver
    static constexpr double HINT_MATE_DELAY = 1.0;  // hint "checkmate" (player has no move) to GameOver
    static constexpr double LOSS_DELAY = 2.0;       // end confirmation to GameOver
    static constexpr int ARROW_TURN_INDEX = -9;     // a hint arrow shows no number

    // `http` and `aiSettings` serve the engine client the session creates when none is wired.
    GamePuzzleManager(vx::Scheduler& scheduler, GamePlayManager& board, vx::HttpClient& http,
                      AIServiceSettings aiSettings);
    ~GamePuzzleManager() override;
    GamePuzzleManager(const GamePuzzleManager&) = delete;
    GamePuzzleManager& operator=(const GamePuzzleManager&) = delete;

    // The live session (set by Start, cleared when it is destroyed), or null.
    static GamePuzzleManager* Instance() { return instance_; }

    // --- Wiring (before Start) ---
    void SetAIServiceManager(AIServiceManager* client) { _aiServiceManager = client; }
    void SetPopup(PuzzlePopup* popup) { popup_ = popup; }
    void SetUIPuzzle(PuzzleScreenView* uiPuzzle) { _uiPuzzle = uiPuzzle; }
    void SetArrowPool(PuzzleArrowPool* pool) { chessArrowPool = pool; }
    // The board and background in use come from here at start (none: the board keeps its style).
    void SetPlayerStore(const DatabaseManager* store) { store_ = store; }

    // Session start: listens to the engine client (creating one if none is wired), waits until
    // the board controller is initialised, then loads the player's board and background.
    void Start();
    // Disabling drops every pending timed action of the session (closing the screen in the
    // second before a game-over drops it).
    void SetEnabled(bool enabled);

    // --- Operations ---
    // A new puzzle, not yet running. Refused (false, nothing changes, `error` and the log say
    // why) when the FEN has fewer than two fields or the board cannot place it.
    bool LoadBoard(const std::string& fen, std::string* error = nullptr);
    // The player's legal move, handed over by the board controller (which cleared isMyTurn).
    void PuzzleMoveChess(TableItem& itemFrom, TableItem& itemTo) override;
    // The player's general is mated or has no move: freeze play and ask the engine to confirm.
    void PuzzleCheckmateEndgame(bool isWin) override;
    void PuzzleHint();
    void PuzzleUndo();
    bool IsCanUndo() const { return GamePlayManager::isMyTurn && !allFens.empty(); }
    bool IsCanHint() const { return GamePlayManager::isMyTurn; }
    // Stores the hinted move and draws its arrow.
    void PuzzleShowArrow(TableItem& from, TableItem& to);
    // A tap on the hint arrow: plays the hinted move when it is still legal for the player
    // (through the board's tap path, so selection and legality are the board's own); false
    // when it is not, or when there is no hint.
    bool PuzzleArrowMove();
    void OnAIServiceCallback(const std::string& code, int status, const std::string& data);

    void GetAIPuzzleMove();
    void GetAIPuzzleSugget();
    void GetAIPuzzleCheckmate();

    // --- State ---
    std::string realFen;
    std::vector<std::string> allFens;
    std::optional<std::array<TableItem*, 2>> tableMoves;  // from-cell, to-cell of the hint shown
    bool isWinCache = false;
    // The moves played since realFen, the player's and the engine's in turn (notation
    // coordinates); an undo drops the last pair with its position.
    std::vector<SfsMove> moveHistory;
    // After a move was played or taken back, or the position was replaced.
    vx::Signal<> onMovesChanged;

    AIServiceManager* AIService() const { return _aiServiceManager; }
    const vx::Lifetime& Life() const { return life_; }
    bool Enabled() const { return enabled_; }

private:
    enum Query { MOVE = 0, SUGGET = 1, CHECKMATE = 2, QUERY_KINDS = 3 };
    // Queries of one code sent and not answered yet; those sent for a board since replaced are
    // stale. The service answers each query exactly once, so the books balance.
    struct QueryBook {
        int inFlight = 0;
        int stale = 0;
    };

    static std::optional<Query> QueryOf(std::string_view code);
    void Ask(Query query);
    // The answer belongs to the current board (and is counted off); false for a stale one.
    bool TakeAnswer(Query query);
    void ForgetQuery(Query query);
    void ForgetAllQueries();

    void OnMoveAnswer(DAIBestMove& answer);
    void OnHintAnswer(DAIBestMove& answer);
    void OnConfirmationAnswer(const DAIBestMove& answer);
    // The "ERROR" popup whose answer closes the puzzle screen.
    void OpenErrorPopup(const std::string& content);
    void GameOverAfter(double seconds, bool isWin);
    // Timed play owned by the position; nothing starts while the session is disabled.
    void After(double seconds, std::function<void()> action);
    void GiveBackArrows();
    void ShowMove(int num);

    vx::Scheduler& scheduler_;
    GamePlayManager& board_;
    vx::HttpClient& http_;
    AIServiceSettings aiSettings_;
    std::unique_ptr<AIServiceManager> ownClient_;  // the client made at start when none was wired
    AIServiceManager* _aiServiceManager = nullptr;
    PuzzleScreenView* _uiPuzzle = nullptr;
    PuzzleArrowPool* chessArrowPool = nullptr;
    PuzzlePopup* popup_ = nullptr;
    const DatabaseManager* store_ = nullptr;
    std::array<QueryBook, QUERY_KINDS> queries_{};
    std::vector<size_t> historyMarks_;  // moveHistory's size at each entry of allFens
    bool enabled_ = true;
    vx::Connection listening_;
    // Last: they die first, so no timed work outlives the fields it uses.
    vx::Lifetime life_;      // the session's own steps (the start-up wait)
    vx::Lifetime playLife_;  // timed play (query delay, game-overs): dropped with the position

    static inline GamePuzzleManager* instance_ = nullptr;
};

}  // namespace vexaquz
