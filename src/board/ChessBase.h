#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/BoardHooks.h"
#include "board/ChessTypes.h"

namespace vexaquz {

class ChessKing;
class GamePlayManager;
class TableItem;

// One physical piece, reused from game to game (pieces are never created during play).
// Stores its kind and side, where it stands, and the two lists built for one turn:
// itemCanMoves (every target, captures included) and itemAttacks (the captures among them).
// Invariants: itemAttacks is a subset of itemCanMoves; both are a snapshot for the turn
// stamp currentTurn (0 = never built) and are rebuilt at most once per board turn.
// Restrictions (lock flags, chessDangerous) are handed in by the own general's scan before
// generation and are cleared by every generation (Unlock).
class ChessBase {
public:
    ChessBase(GamePlayManager& board, ChessType type, ChessPlayer player, bool isUp);
    virtual ~ChessBase() = default;
    ChessBase(const ChessBase&) = delete;
    ChessBase& operator=(const ChessBase&) = delete;

    ChessType type;
    ChessPlayer player;
    ChessKing* king = nullptr;  // own side's general, set by its LoadEnemies
    TableItem* itemNow = nullptr;
    TableItem* itemLast = nullptr;
    std::vector<TableItem*> itemCanMoves;
    std::vector<TableItem*> itemAttacks;
    std::vector<ChessBase*> chessDangerous;  // enemy pieces restricting this one
    int currentTurn = 0;
    bool isLive = false;
    bool isUp = false;
    bool lockVertical = false;    // may not move along its column
    bool lockHorizontal = false;  // may not move along its row

    // Presentation state; the display itself lives behind view.
    bool isMoving = false;
    bool isGray = false;
    bool isShown = false;
    bool isTextShown = true;
    std::string animState;    // the last trigger fired ("Selected" while the piece is selected)
    double moveDuration = 0;  // seconds of the last animated move
    ChessView* view = nullptr;

    // Builds the two lists (the base version only empties them).
    virtual void LoadTableItem();
    // Takes the piece off the board: turn stamp 0, running move dropped, restrictions and
    // lists emptied, both points forgotten, display back in its holder and hidden.
    virtual void Clear(bool keepDrag);

    // --- Presentation ---
    // Out of play and hidden (start-up of the board).
    void Init();
    // Into play: ResetAll(), shown, live.
    void StartChess();
    // Scale 1, not grey, lists emptied, unlocked.
    void ResetAll();
    void SetGrayChess(bool gray);
    void HideText();
    void ShowText();
    // Builds this turn's lists and marks them: selected on itemNow, can-move on every target,
    // capture on every capture.
    void ShowCanMove();
    // Hides every marker on itemNow, itemLast and both lists.
    void HideAllSugget();
    void ShowLastMove();
    void ClearLastMove() { itemLast = nullptr; }
    void PlayIdle();
    // Forgets itemNow, leaves play, and clears itself once the hide animation ends.
    void PlayHide();
    void PlaySelected();
    // Only while selected: back under its point.
    void PlayUnSelected();
    void PlayMove();
    void PlayEndMove();
    // Captured: out of play, still shown until the capturing move arrives.
    void Die() { isLive = false; }
    void Hide();

    // The animated move onto item (Move roadmap in the .cpp). The board state is final at
    // once; callback runs when the move arrives on screen (or when StopMove completes it).
    void Move(TableItem& item, std::function<void()> callback);
    // Ends a running move; with callComplete its remaining steps (end-of-move cue, arrival)
    // run now, otherwise they are dropped.
    void StopMove(bool callComplete);
    // Called by the display: the end-of-move cue is due (t - 0.04 s), the move arrived (t).
    void OnEndMoveDue();
    void OnMoveArrived();
    // Seconds an animated move over `distance` board-local units takes.
    static double MoveDuration(double distance) { return 0.18 + 0.00015463917 * distance; }

    // Builds the lists once per board turn; a no-op for a piece not in play.
    void LoadChessAction();
    bool IsCanMove(const TableItem* item) const;
    // Whether row y lies across the river for this piece.
    bool IsQuaSong(int y) const;
    // Whether (x, y) lies inside this piece's own palace.
    bool IsMyHome(int x, int y) const;
    void AddDangerous(ChessBase* enemy);
    void Unlock();
    void ClearListItem();

    // Notation helpers: FEN letter, record code.
    static std::string GetFENStringType(ChessType type, bool isRed);
    std::string GetFENStringType() const;
    static std::string GetServerStringType(ChessType type);
    std::string GetServerStringType() const;
    static std::string GetServerStringTypeByFEN(char charFEN);

    GamePlayManager& Board() const { return board_; }

protected:
    // The common rule for a candidate point: skipped off the board or on an own piece,
    // listed when empty, listed as a capture on an enemy piece.
    void AddCandidate(TableItem* item);
    TableItem* Offset(int dx, int dy) const;
    // Whether a and b share a row or column with no piece strictly between them.
    bool IsLineClear(const TableItem* a, const TableItem* b) const;

    // Shared filters, applied by the kinds in the order their rules give.
    void ForbiddenFilter();
    void CheckFilter();
    bool ExemptFromCheckFilter() const;
    // A capture of a restricting piece, appended unless it is listed already.
    void AppendCapture(TableItem* item);
    // Exact mode only: drops every target that leaves the own general attacked or facing
    // the other general. The restriction scan alone admits some of those.
    void SafetyFilter();

private:
    void ClearFromAnim();

    GamePlayManager& board_;
    std::function<void()> moveArrival_;
    bool endMovePending_ = false;
    unsigned hideRun_ = 0;  // identifies the hide animation whose end may clear the piece
};

}  // namespace vexaquz
