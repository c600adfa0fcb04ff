#include "puzzle/GamePuzzleManager.h"

#include "backend/DatabaseManager.h"
#include "board/SfsMove.h"
#include "engine/AIServiceCode.h"
#include "runtime/Log.h"
#include "runtime/Scheduler.h"
#include "runtime/Steps.h"

namespace vexaquz {

namespace {

constexpr const char* TAG = "puzzle";
constexpr int STATUS_OK = 200;

constexpr const char* POPUP_ERROR = "ERROR";
constexpr const char* POPUP_GAVEOVER = "GAVEOVER";

constexpr std::array<const char*, 3> QUERY_CODES = {AIServiceCode::AIMOVE, AIServiceCode::AISUGGET,
                                                    AIServiceCode::AICHECKMATE};

// The puzzle's FEN split at single spaces; the first two fields are placement and side.
std::vector<std::string_view> SplitFields(std::string_view fen) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto at = fen.find(' ');
        fields.push_back(fen.substr(0, at));
        if (at == std::string_view::npos) break;
        fen.remove_prefix(at + 1);
    }
    return fields;
}

// The engine's answer in a status-0 body, or null when the body is none. A success answer that
// names a blank move is still an answer: the move and hint rules deal with a move they cannot
// play (the hint shows GAVEOVER and play goes on).
std::optional<DAIBestMove> ReadAnswer(const std::string& data) {
    if (auto answer = DAIBestMove::Parse(data)) return answer;
    auto record = vx::ParseRecord<DAIBestMove>(data);
    if (!record) return std::nullopt;
    const auto json = vx::ParseJsonOrNull(data);
    if (!json.is_object() || !json.contains("bestMove") || !json["bestMove"].is_string()) return std::nullopt;
    return std::move(record.value);
}

}  // namespace

GamePuzzleManager::GamePuzzleManager(vx::Scheduler& scheduler, GamePlayManager& board, vx::HttpClient& http,
                                     AIServiceSettings aiSettings)
    : scheduler_(scheduler), board_(board), http_(http), aiSettings_(std::move(aiSettings)) {}

GamePuzzleManager::~GamePuzzleManager() {
    listening_.Disconnect();
    if (board_.puzzle == this) board_.puzzle = nullptr;
    if (board_.puzzleMove == this) board_.puzzleMove = nullptr;
    if (instance_ == this) instance_ = nullptr;
}

// Start roadmap:
// Step 1. An engine client to listen to (the wired one, or our own).
// Step 2. The board hands us the player's moves and lost positions.
// Step 3. Once the board controller is initialised, it loads the player's board and background.
void GamePuzzleManager::Start() {
    instance_ = this;
    if (!_aiServiceManager) {
        ownClient_ = std::make_unique<AIServiceManager>(http_, aiSettings_);
        _aiServiceManager = ownClient_.get();
    }
    listening_ =
        _aiServiceManager->AddListener([this](const std::string& code, int status, const std::string& data) {
            OnAIServiceCallback(code, status, data);
        });
    board_.puzzle = this;
    board_.puzzleMove = this;
    scheduler_.Start(life_, [this]() -> vx::Steps {
        co_await vx::WaitUntil{[] { return GamePlayManager::isInitialized; }};
        if (store_) board_.LoadChessResource(store_->GetBoardUsing(), store_->GetBackgroundUsing());
    });
}

void GamePuzzleManager::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    scheduler_.CancelOwner(life_);
    scheduler_.CancelOwner(playLife_);
}

// Loading roadmap:
// Step 1. realFen = placement + side; anything shorter is refused.
// Step 2. Forget the old puzzle: history, hint, pending timed work and queries in flight.
// Step 3. The board places the position: not running, glyphs hidden, the player to move.
bool GamePuzzleManager::LoadBoard(const std::string& fen, std::string* error) {
    const auto fields = SplitFields(fen);
    std::string why;
    if (fields.size() < 2) {
        why = "puzzle position \"" + fen + "\" lacks the side to move (placement and side are required)";
    } else {
        const std::string candidate = std::string(fields[0]) + " " + std::string(fields[1]);
        if (board_.PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(candidate), false, true, &why)) {
            realFen = candidate;
            allFens.clear();
            moveHistory.clear();
            historyMarks_.clear();
            tableMoves.reset();
            GiveBackArrows();
            scheduler_.CancelOwner(playLife_);
            ForgetAllQueries();
            onMovesChanged.Emit();
            return true;
        }
        why = "puzzle position \"" + fen + "\" cannot be placed: " + why;
    }
    vx::LogWarning(TAG, why);
    if (error) *error = why;
    return false;
}

// Move roadmap: book a capture and play the move (the board does both), hand the turn to the
// engine, drop the hint, show the count of this move pair, and ask for the reply a second later.
void GamePuzzleManager::PuzzleMoveChess(TableItem& itemFrom, TableItem& itemTo) {
    // The board's selection is the mover; the tap path makes it itemFrom.
    TableItem* from = board_.itemLastSelected ? board_.itemLastSelected : &itemFrom;
    moveHistory.emplace_back(from->x, from->y, itemTo.x, itemTo.y);
    board_.PlayTappedMove(*from, itemTo);
    GamePlayManager::isMyTurn = false;
    tableMoves.reset();
    GiveBackArrows();
    ForgetQuery(SUGGET);
    ShowMove(static_cast<int>(allFens.size()) + 1);
    if (GamePlayManager::isGameRuning) After(MOVE_DELAY, [this] { GetAIPuzzleMove(); });
    onMovesChanged.Emit();
}

void GamePuzzleManager::PuzzleCheckmateEndgame(bool isWin) {
    isWinCache = isWin;
    GamePlayManager::isGameRuning = false;
    GetAIPuzzleCheckmate();
}

void GamePuzzleManager::PuzzleHint() {
    GetAIPuzzleSugget();
}

// Undo roadmap: drop the hint and the last move pair, reload the position before it running
// with glyphs shown (the player to move), and show the remaining count.
void GamePuzzleManager::PuzzleUndo() {
    GiveBackArrows();
    tableMoves.reset();
    if (!allFens.empty()) allFens.pop_back();
    if (!historyMarks_.empty()) historyMarks_.pop_back();
    moveHistory.resize(historyMarks_.empty() ? 0 : historyMarks_.back());
    const std::string& fen = allFens.empty() ? realFen : allFens.back();
    // A pending game-over or answer is about the position taken back. Dropped before the
    // reload, whose check handling may itself ask the engine about the restored position.
    scheduler_.CancelOwner(playLife_);
    ForgetAllQueries();
    std::string why;
    if (!board_.PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(fen), true, false, &why)) {
        // Every stored position was placed before; this only fails on a corrupted history.
        vx::LogError(TAG, "undo position cannot be placed: " + why);
        return;
    }
    ShowMove(static_cast<int>(allFens.size()));
    onMovesChanged.Emit();
}

void GamePuzzleManager::PuzzleShowArrow(TableItem& from, TableItem& to) {
    tableMoves = std::array<TableItem*, 2>{&from, &to};
    GiveBackArrows();  // one hint on show at a time, the one tableMoves holds
    if (!chessArrowPool) return;
    const bool isKnight = from.chess && from.chess->type == ChessType::KNIGHT;
    chessArrowPool->LoadArrow(from.x, from.y, to.x, to.y, isKnight, ARROW_TURN_INDEX, false);
}

bool GamePuzzleManager::PuzzleArrowMove() {
    if (!tableMoves || !GamePlayManager::isGameRuning || !GamePlayManager::isMyTurn) return false;
    TableItem& from = *(*tableMoves)[0];
    TableItem& to = *(*tableMoves)[1];
    ChessBase* piece = from.chess;
    if (!piece || piece->player != board_.playerTurn) return false;
    piece->LoadChessAction();
    if (!piece->IsCanMove(&to)) {
        vx::LogWarning(TAG, "hinted move is no longer legal; ignored");
        return false;
    }
    // Through the tap path: the board selects the piece (letting go of another selection) and
    // hands the move back to PuzzleMoveChess.
    if (board_.itemLastSelected != &from) board_.SelectTableItem(from);
    board_.SelectTableItem(to);
    return !GamePlayManager::isMyTurn;
}

// Answer roadmap:
// Step 1. Only our three codes; an answer about a replaced board is dropped.
// Step 2. A failed query (transport, or a body that is no answer) shows "ERROR" and closes.
// Step 3. Dispatch by code.
void GamePuzzleManager::OnAIServiceCallback(const std::string& code, int status, const std::string& data) {
    const auto query = QueryOf(code);
    if (!query) return;
    if (!TakeAnswer(*query)) {
        vx::LogInfo(TAG, "answer to '" + code + "' for a replaced position dropped");
        return;
    }
    std::optional<DAIBestMove> answer;
    if (status == AIServiceManager::STATUS_OK) answer = ReadAnswer(data);
    if (!answer) {
        if (status == AIServiceManager::STATUS_OK)
            vx::LogWarning(TAG, "engine body is not an answer: " + data.substr(0, 200));
        OpenErrorPopup(POPUP_ERROR);
        return;
    }
    switch (*query) {
        case MOVE:
            OnMoveAnswer(*answer);
            break;
        case SUGGET:
            OnHintAnswer(*answer);
            break;
        case CHECKMATE:
            OnConfirmationAnswer(*answer);
            break;
        case QUERY_KINDS:
            break;
    }
}

void GamePuzzleManager::OnMoveAnswer(DAIBestMove& answer) {
    if (answer.StatusCode != STATUS_OK) {
        OpenErrorPopup(answer.Message);
        return;
    }
    if (answer.IsCheckmate()) {
        GameOverAfter(WIN_DELAY, true);
        return;
    }
    const std::string move = answer.GetBestMove();
    // An unreadable move leaves the turn with the engine: only replay, next or leaving remain.
    const SfsMove reply(move);
    if (board_.PuzzleAIMoveChess(reply)) {
        moveHistory.push_back(reply);
    } else {
        vx::LogWarning(TAG, "engine move \"" + move + "\" not played");
    }
    allFens.push_back(board_.GetFENFromBoard());
    historyMarks_.push_back(moveHistory.size());
    onMovesChanged.Emit();
}

void GamePuzzleManager::OnHintAnswer(DAIBestMove& answer) {
    if (answer.StatusCode != STATUS_OK) {
        OpenErrorPopup(answer.Message);
        return;
    }
    if (answer.IsCheckmate()) {
        GameOverAfter(HINT_MATE_DELAY, false);
        return;
    }
    const auto cells = board_.GetMoveTableFromSfsMove(SfsMove(answer.GetBestMove()));
    if (cells[0] && cells[1]) {
        PuzzleShowArrow(*cells[0], *cells[1]);
    } else if (popup_) {
        popup_->OpenPopup(POPUP_GAVEOVER, POPUP_GAVEOVER, true);
    }
}

void GamePuzzleManager::OnConfirmationAnswer(const DAIBestMove& answer) {
    if (answer.StatusCode == STATUS_OK && !answer.IsCheckmate()) {
        // Not confirmed: play goes on from this position, the turn as it was.
        GamePlayManager::isGameRuning = true;
        return;
    }
    GameOverAfter(LOSS_DELAY, isWinCache);
}

void GamePuzzleManager::OpenErrorPopup(const std::string& content) {
    if (!popup_) {
        vx::LogWarning(TAG, "engine failure without a popup: " + content);
        return;
    }
    popup_->OpenPopup(
        POPUP_ERROR, content,
        [this, alive = life_.Watch()] {
            if (alive.Alive() && _uiPuzzle) _uiPuzzle->ClosePuzzleScreen();
        },
        false);
}

void GamePuzzleManager::GameOverAfter(double seconds, bool isWin) {
    After(seconds, [this, isWin] { board_.GameOver(isWin, false); });
}

void GamePuzzleManager::After(double seconds, std::function<void()> action) {
    // A disabled session (its screen closed) starts no timed work: an answer arriving after the
    // close must not end a game nobody sees.
    if (!enabled_) {
        vx::LogInfo(TAG, "session disabled: timed action dropped");
        return;
    }
    scheduler_.After(playLife_, seconds, std::move(action));
}

void GamePuzzleManager::GetAIPuzzleMove() {
    Ask(MOVE);
}
void GamePuzzleManager::GetAIPuzzleSugget() {
    Ask(SUGGET);
}
void GamePuzzleManager::GetAIPuzzleCheckmate() {
    Ask(CHECKMATE);
}

void GamePuzzleManager::Ask(Query query) {
    if (!_aiServiceManager) {
        vx::LogError(TAG,
                     std::string("no engine client for '") + QUERY_CODES[query] + "': session not started");
        return;
    }
    ++queries_[query].inFlight;
    _aiServiceManager->AIQueryBestMove(QUERY_CODES[query], board_.GetFENFromBoard(), DEPTH);
}

std::optional<GamePuzzleManager::Query> GamePuzzleManager::QueryOf(std::string_view code) {
    for (int i = 0; i < QUERY_KINDS; ++i) {
        if (code == QUERY_CODES[i]) return static_cast<Query>(i);
    }
    return std::nullopt;
}

bool GamePuzzleManager::TakeAnswer(Query query) {
    QueryBook& book = queries_[query];
    // Stale queries were sent first; the service answers in about the order it was asked.
    if (book.stale > 0) {
        --book.stale;
        return false;
    }
    // An answer we never asked for (a shared client's other user with our code) is not ours.
    if (book.inFlight == 0) return false;
    --book.inFlight;
    return true;
}

void GamePuzzleManager::ForgetQuery(Query query) {
    QueryBook& book = queries_[query];
    book.stale += book.inFlight;
    book.inFlight = 0;
}

void GamePuzzleManager::ForgetAllQueries() {
    for (int i = 0; i < QUERY_KINDS; ++i)
        ForgetQuery(static_cast<Query>(i));
}

void GamePuzzleManager::GiveBackArrows() {
    if (chessArrowPool) chessArrowPool->GiveBackAll();
}

void GamePuzzleManager::ShowMove(int num) {
    if (_uiPuzzle) _uiPuzzle->ShowMove(num);
}

}  // namespace vexaquz
