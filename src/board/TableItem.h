#pragma once

#include "board/BoardHooks.h"
#include "board/ChessTypes.h"

namespace vexaquz {

class ChessBase;
class GamePlayManager;

// One of the 90 board points. Holds its coordinates, the kind that stands here in the
// opening array (fixes the kind of a face-down piece placed here), its occupant, the piece
// captured here by the move just made (kept until the capture tray books it) and the state of
// its five markers. Identity-bearing: pieces and lists point at points, so it is not copyable.
class TableItem {
public:
    TableItem() = default;
    TableItem(const TableItem&) = delete;
    TableItem& operator=(const TableItem&) = delete;

    int x = 0;
    int y = 0;
    ChessType defaultChessType = ChessType::NONE;
    ChessBase* chess = nullptr;
    ChessBase* chessLast = nullptr;
    TableMarkers markers;

    GamePlayManager* board = nullptr;  // the controller taps go to
    TableItemView* view = nullptr;     // presentation, optional

    // Stores the coordinates, forgets the occupant and hides the markers.
    void Init(int px, int py);

    bool HasChess() const { return chess != nullptr; }
    // Asked of an occupied point only: the occupant belongs to the other side.
    bool HasEnemy(ChessPlayer player) const;

    // The tap on this point, handed to the controller.
    void ItemClickListener();

    // --- Markers ---
    void HideEffect();
    // Forgets the occupant and hides the markers; chessLast stays.
    void Clear();
    void ShowSelected();
    void HideSelected();
    void ShowCanMove();
    // The capture marker replaces the last-move frame.
    void ShowCanAttack();
    // The dot on an empty point, the frame on an occupied one.
    void ShowLastMove();

    // --- Occupants ---
    // Places a piece without animation (it forgets any captured piece kept here).
    void AddChessNormal(ChessBase& chessAdd);
    // The animated move of a piece onto this point; an occupant is captured and kept in
    // chessLast until the move arrives and books it.
    void AddChess(ChessBase& chessAdd);
    // The captured piece kept here leaves the board for good.
    void ClearChessLast();

private:
    void SetMarkers(const TableMarkers& next);
    void OnArrival();
};

}  // namespace vexaquz
