#pragma once

#include <functional>
#include <string>
#include <string_view>

// Interfaces through which the headless board rules reach what lies above them. The rules
// hold plain data (markers, selection, animation state, the tray's records); the presentation
// (scene nodes, sprites, tweens) and the puzzle session implement these and are connected at
// wiring time. Every hook is optional: a null pointer means nothing is shown or told, which is
// how tools and tests run the rules.

namespace vexaquz {

class ChessBase;
class ChessBooty;
class TableItem;

// State cues of the board; the values are the cue object's keys.
enum class StateAnimKey : int {
    READY = 0,
    START = 1,
    DRAW = 2,
    WIN = 3,
    LOSE = 4,
    ATTACK = 5,
    ATTACKKING = 6
};

// The five markers of a board point.
struct TableMarkers {
    bool selected = false;
    bool canMove = false;
    bool attack = false;       // capture target, or a general in check
    bool lastMove = false;     // frame on the occupied end of the last move
    bool lastMoveDot = false;  // dot on the emptied start of the last move

    bool Any() const { return selected || canMove || attack || lastMove || lastMoveDot; }
    bool operator==(const TableMarkers&) const = default;
};

// Display of one board point: told whenever its markers change.
class TableItemView {
public:
    virtual ~TableItemView() = default;
    virtual void ShowMarkers(const TableItem& /*item*/) {}
};

// Display of one piece. The piece decides what happens and when; the display shows it. A
// display that animates a move calls ChessBase::OnEndMoveDue() and ChessBase::OnMoveArrived()
// back at the right times (see ChessBase::Move).
class ChessView {
public:
    virtual ~ChessView() = default;
    virtual void SetShown(bool /*shown*/) {}
    // Grey (0.7, 0.7, 0.7) over body and glyph when set, white otherwise.
    virtual void SetGray(bool /*gray*/) {}
    virtual void SetTextShown(bool /*shown*/) {}
    virtual void ResetScale() {}
    // "Idle", "Selected", "UnSelected", "Move", "EndMove".
    virtual void PlayTrigger(std::string_view /*trigger*/) {}
    // The "Hide" trigger; done runs when its animation ends (at once when there is none).
    virtual void PlayHide(std::function<void()> done) { done(); }
    // Under the point, at its origin, scale kept.
    virtual void AttachToPoint(TableItem& /*item*/) {}
    // Into the layer drawn above every piece, keeping its place on screen.
    virtual void AttachToTopLayer() {}
    // Back under the holder it was made in: hidden, at the origin, scale 1.
    virtual void AttachToRealParent() {}
    virtual void BringToFront() {}
    // Distance between two points in board-local units (sets the move's duration).
    virtual float DistanceBetween(const TableItem& /*from*/, const TableItem& /*to*/) const { return 0; }
    // Animates the move onto `to` over `seconds`.
    virtual void StartMove(TableItem& /*to*/, double /*seconds*/) {}
    // Ends the running move animation; with complete, the display jumps to the move's end.
    virtual void StopMove(bool /*complete*/) {}
};

// Display of one entry of the captured-piece tray.
class ChessBootyView {
public:
    virtual ~ChessBootyView() = default;
    // Side, kind and face are set: load the images, place the count label, show the entry.
    virtual void SetBooty(const ChessBooty& /*entry*/) {}
    // The count changed: the label shows it from 2 on.
    virtual void ShowBooty(const ChessBooty& /*entry*/) {}
    virtual void ResetScale() {}
};

// Where a new tray entry goes. enemyRow: the row of own pieces the other side took, where new
// entries go first; otherwise the row of opposing pieces the own side took, where they go last.
// The row's overflow marker is shown at overflowIndex among the row's children, or hidden.
struct BootyPlacement {
    bool enemyRow = false;
    bool overflowShown = false;
    int overflowIndex = 0;
};

// Display of the whole board: state cues, board style, captured-piece tray.
class GamePlayView {
public:
    virtual ~GamePlayView() = default;
    // The cue object shows the cue (hide, scale 1, show, trigger). Only for keys with an
    // animation: READY, START, DRAW, WIN, LOSE. Sounds are played by the controller.
    virtual void PlayAnim(StateAnimKey /*key*/) {}
    // Hides the cue object.
    virtual void OnAnimationDone() {}
    virtual void LoadChessResource(const std::string& /*boardName*/, const std::string& /*bgName*/) {}
    virtual void LoadBoardStyle() {}
    // A display for a new tray entry, lent by the tray's pool (null: the entry is not shown).
    virtual ChessBootyView* BorrowBooty() { return nullptr; }
    virtual void PlaceBooty(ChessBooty& /*entry*/, const BootyPlacement& /*where*/) {}
    // Every entry's display goes back to the pool; both rows' overflow markers hide.
    virtual void GiveBackAllBooties() {}
};

// The puzzle session, told when the player has no legal move left (mate or stalemate).
// It asks the engine for confirmation; the board does not end the game by itself.
class PuzzleEndgameListener {
public:
    virtual ~PuzzleEndgameListener() = default;
    virtual void PuzzleCheckmateEndgame(bool isWin) = 0;
};

// The puzzle session, handed the player's legal move (selected piece's point, tapped point).
// It books a capture and plays the move (GamePlayManager::PlayTappedMove does both).
class PuzzleMoveListener {
public:
    virtual ~PuzzleMoveListener() = default;
    virtual void PuzzleMoveChess(TableItem& from, TableItem& to) = 0;
};

// The puzzle screen, told that the game is over.
class GameOverListener {
public:
    virtual ~GameOverListener() = default;
    virtual void ShowGameOver(bool isWin) = 0;
};

}  // namespace vexaquz
