#pragma once

#include "board/BoardHooks.h"
#include "board/ChessTypes.h"

namespace vexaquz {

// One entry of the captured-piece tray: one kind of one side (and face), with a count.
// The record lives with the controller; its display is lent by the tray's pool.
class ChessBooty {
public:
    ChessType type = ChessType::NONE;  // NONE for a piece captured face down without a kind
    ChessPlayer player = ChessPlayer::RED;
    bool realIsUp = false;  // captured face down
    bool isDown = false;    // an opposing piece (the own side's row): count label above
    int number = 0;
    ChessBootyView* view = nullptr;

    // Grey tint over a face-down capture of a known kind.
    static constexpr float GRAY = 0.588F;

    void SetBooty(ChessPlayer p, ChessType t, bool isUp, bool down);
    // One more such piece.
    void AddBooty();
    // The count label is shown from 2 on.
    void ShowBooty();
    bool NumberShown() const { return number >= 2; }
};

}  // namespace vexaquz
