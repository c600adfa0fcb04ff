#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardHooks.h"
#include "board/ChessBase.h"
#include "board/ChessBooty.h"
#include "board/ChessKing.h"
#include "board/ChessTypes.h"
#include "board/SfsBoardFEN.h"
#include "board/SfsMove.h"
#include "board/TableItem.h"
#include "runtime/Lifetime.h"

namespace vx {
class Scheduler;
class SoundPlayer;
}  // namespace vx

namespace vexaquz {

// What a rules-level move changed, so that it can be taken back exactly.
struct BoardMoveRecord {
    TableItem* from = nullptr;
    TableItem* to = nullptr;
    ChessBase* mover = nullptr;
    ChessBase* captured = nullptr;
    TableItem* moverItemLast = nullptr;
    ChessBase* toChessLast = nullptr;
    ChessBase* lastMove = nullptr;
    ChessPlayer playerTurn = ChessPlayer::RED;
};

// The board controller's state and rules: the 90 points (row-major from the own side's
// bottom-left), the [y][x] grid over them, the two piece pools, the two generals and the
// turn. It owns points and pieces; pieces and points refer to each other by raw pointer.
// Game-wide flags are statics (several parts read them); ResetStatics() gives tests a
// fresh start. The constructor touches no static and registers nothing.
// Presentation and the puzzle session attach through the hooks (view, puzzle, ...).
//
// The controller half (taps, selection, markers, cues, position loading, scripted moves, the
// two-step capture booking and face-down reveal) lives in GamePlayManagerPlay.cpp and
// GamePlayManagerLoad.cpp, the notation in GamePlayManagerNotation.cpp.
class GamePlayManager {
public:
    static constexpr int colMax = 9;
    static constexpr int rowMax = 10;

    static inline GamePlayType gameType = GamePlayType::CO_NGUA;
    static inline ChessPlayer myPlayer = ChessPlayer::RED;
    static inline int currentTurn = 0;
    static inline bool isMyTurn = false;
    static inline bool isGameRuning = false;
    static inline bool isInitialized = false;
    static void ResetStatics();

    // The controller of the running screen, as wired by whoever created it (null if none).
    static GamePlayManager* Instance() { return instance_; }
    static void SetInstance(GamePlayManager* controller) { instance_ = controller; }

    // Builds the points with the opening layout's kinds and the standard pools
    // (per side: general, 2 advisors, 2 elephants, 2 horses, 2 chariots, 2 cannons,
    // 5 soldiers face up; the same without the general face down).
    GamePlayManager();
    ~GamePlayManager();
    GamePlayManager(const GamePlayManager&) = delete;
    GamePlayManager& operator=(const GamePlayManager&) = delete;

    std::vector<std::unique_ptr<TableItem>> tableItems;
    std::array<std::array<TableItem*, colMax>, rowMax> gripTableItems{};
    std::vector<std::unique_ptr<ChessBase>> chesses;
    std::vector<std::unique_ptr<ChessBase>> chessUps;
    ChessKing* chessKing = nullptr;       // own side's general of the current position
    ChessKing* chessEnemyKing = nullptr;  // the other side's
    ChessPlayer playerTurn = ChessPlayer::RED;
    TableItem* itemLastSelected = nullptr;
    ChessBase* chessLastMove = nullptr;
    bool isPuzzleChess = false;

    // Capture booking and face-down reveal, each announced in two steps.
    std::optional<SfsPiece> sfsPieceToCache;
    std::optional<SfsPiece> sfsPieceFromCache;
    std::vector<std::unique_ptr<ChessBooty>> chessBooties;  // tray entries, in order of creation

    GamePlayView* view = nullptr;
    PuzzleEndgameListener* puzzle = nullptr;
    PuzzleMoveListener* puzzleMove = nullptr;
    GameOverListener* puzzleScreen = nullptr;
    vx::SoundPlayer* audio = nullptr;
    // Timed steps of the controller (the test bot's second tap); without one they run at once.
    vx::Scheduler* scheduler = nullptr;
    const vx::Lifetime& Life() const { return life_; }

    // The player setting that turns the general's check and pin scan on (and with it exact
    // legality). The wiring connects it to the settings store; with no reader it is on.
    void SetSuggestSetting(std::function<bool()> reader) { suggestSetting_ = std::move(reader); }
    bool IsSuggestOn() const { return !suggestSetting_ || suggestSetting_(); }

    TableItem* GetTableItem(int x, int y) const;
    ChessBase* FindChess(ChessPlayer player, ChessType type, bool isNotUse) const;
    ChessBase* FindChessUp(ChessPlayer player, ChessType type, bool isNotUse) const;
    std::vector<ChessBase*> FindAllEnemyChess(ChessPlayer player) const;
    std::vector<ChessBase*> FindAllTeammateChess(ChessPlayer player) const;

    // Walks a column (row) from one end toward the other, both ends excluded, stopping at
    // the board edge: the occupied points in walking order, the empty ones into itemEmpties.
    std::vector<TableItem*> GetAllItemVertical(int x, int yFrom, int yTo,
                                               std::vector<TableItem*>& itemEmpties) const;
    std::vector<TableItem*> GetAllItemHorizontal(int y, int xFrom, int xTo,
                                                 std::vector<TableItem*>& itemEmpties) const;
    // The same into caller-owned lists (no allocation once they have grown).
    void GetAllItemVertical(int x, int yFrom, int yTo, std::vector<TableItem*>& items,
                            std::vector<TableItem*>& itemEmpties) const;
    void GetAllItemHorizontal(int y, int xFrom, int xTo, std::vector<TableItem*>& items,
                              std::vector<TableItem*>& itemEmpties) const;

    // Scan for `king`, plus, for the own general in puzzle mode, check cue and the hand-over
    // of a position without legal move to the puzzle session.
    void CheckAttackKing(ChessKing& king);
    // Whether some own piece can answer the check (itemAttack: the single checker's point).
    bool HasChessCanHelp(ChessKing& king, TableItem* itemAttack);
    void Checkmate();

    // Placement of a parsed position for tools and tests (points in notation coordinates, no
    // turning): clears the board, takes unused pieces from the pools, finds both generals,
    // loads their lists and runs their scans; turn stamp 1, side to move from the record. A
    // face-down record makes a face-down game. A position without a general of each side on
    // the board is refused and nothing changes (error says why). Pieces whose pool is
    // exhausted are dropped with a warning. The tray and the turn flags are left alone.
    bool PlaceBoard(const SfsBoardFEN& board, std::string* error = nullptr);
    // Every point and piece cleared (captured pieces kept on points included).
    void ClearBoard();

    // The board state of a move, without presentation: occupant, capture (the captured piece
    // leaves play and both generals' lists), side to move, new turn stamp, restrictions
    // recomputed for both generals. No rule is tested here.
    BoardMoveRecord ApplyMove(TableItem& from, TableItem& to);
    // Takes back the move of `record` (the last one applied) and recomputes restrictions.
    void RevertMove(const BoardMoveRecord& record);
    // Unlock every piece, then the scan and check handling for both generals.
    void RecomputeRestrictions();

    // Debug invariant: grid, occupants and pieces agree. Used after mutations in tests.
    bool IsOk(std::string* why = nullptr) const;

    // --- Controller ---
    // Start-up in the game screen: pieces out of play, empty tray, isInitialized set.
    void Initialize();
    void LoadChessResource(const std::string& boardResourceName, const std::string& bgResourceName);
    void LoadBoardStyle();
    // The tap on a point: selects an own piece, switches or clears the selection, or hands a
    // legal move to the puzzle session.
    void SelectTableItem(TableItem& item);
    void StartBattle();
    void GameOver(bool isWin, bool isDraw);
    // The state cue: READY..LOSE show the cue object and play their sound; ATTACK and
    // ATTACKKING only play their sound.
    void PlayStateAnim(StateAnimKey key);
    void OnAnimationDone();
    void ShowAllChessText();
    // Draws the piece above every other (the top layer) until it is let go.
    void SetParentMove(ChessBase& chess);
    void PlaySound(std::string_view name) const;

    // --- Positions and moves ---
    // Places a position: puzzle mode, player to move, glyphs hidden when hideText, play
    // running (with check handling) when isGameRunning. A position without a general of each
    // side is refused: nothing changes and error says why.
    bool PuzzleLoadBoard(const SfsBoardFEN& boardFEN, bool isGameRunning, bool hideText,
                         std::string* error = nullptr);
    // Moves the piece on itemLastSelected to item; sfsPieceFrom is the face-down reveal record.
    void LessonMoveChess(TableItem& item, const std::optional<SfsPiece>& sfsPieceFrom = std::nullopt);
    // The player's tapped move as the puzzle session plays it: first booking step of a
    // capture, then LessonMoveChess.
    void PlayTappedMove(TableItem& from, TableItem& to);
    // The engine's move, in notation coordinates, for the side to move. An empty move, or one
    // without a piece of the side to move on its source, or onto a piece of that side, is
    // ignored (false). Nothing else is tested against the move rules.
    bool PuzzleAIMoveChess(const SfsMove& sfsMove);
    // The test bot's move through the tap path: source now, target 0.5 s later.
    void BotMoveChess(const SfsMove& sfsMove);
    // One step of the two-step capture booking.
    void AddBooty(const SfsPiece& piece, bool checkCache);
    ChessBooty* FindChessBooty(ChessPlayer player, ChessType type, bool realIsUp) const;
    // One step of the two-step face-down reveal.
    void OpenAnonymousChess(const SfsPiece& piece);
    // Empties the board and the tray, and forgets a capture or reveal still waiting.
    void LessonCustomBoardClear();

    // --- Notation ---
    static SfsBoardFEN GetBoardPieceFromFEN(std::string_view fen) { return SfsBoardFEN::Parse(fen); }
    std::string GetFENFromBoard() const;
    // Notation point (c, r) on the turned board (own side Black); null off the board.
    TableItem* GetFlipTableItem(int x, int y) const;
    // Source and target points of a move (turned when the own side is Black); an empty move
    // or a coordinate off the board gives null entries.
    std::array<TableItem*, 2> GetMoveTableFromSfsMove(const SfsMove& sfsMove) const;

private:
    void PlaceDefaultKinds();
    void CreatePools();
    // Places the records on the cleared board and loads both generals (see the .cpp).
    void PlacePieces(const SfsBoardFEN& board, bool hideText);
    bool AnyTeammateCanMove(const ChessKing& king) const;
    // The first general of each side stands on the board (first record on a point wins).
    static bool HasBothGenerals(const SfsBoardFEN& board, std::string* error);
    // Check handling after a placement or at the start: both scans, then the marker and the
    // check cue on the own general when in check, else on the opposing one.
    void ShowChecks();
    void BookWaitingBooty(const SfsPiece& waiting);

    std::function<bool()> suggestSetting_;
    int checkCues_ = 0;  // check cues played so far (one cue per check shown)
    vx::Lifetime life_;
    static inline GamePlayManager* instance_ = nullptr;
};

}  // namespace vexaquz
