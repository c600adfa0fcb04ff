/*
 * Keeps one tray entry's kind and count, passing changes to the view when there is one; a new
 * entry starts at one.
 */
#include "board/ChessBooty.h"

namespace vexaquz {

void ChessBooty::SetBooty(ChessPlayer p, ChessType t, bool isUp, bool down) {
    player = p;
    type = t;
    realIsUp = isUp;
    isDown = down;
    number = 1;
    if (view) view->SetBooty(*this);
    ShowBooty();
}

void ChessBooty::AddBooty() {
    ++number;
    ShowBooty();
}

void ChessBooty::ShowBooty() {
    if (view) view->ShowBooty(*this);
}

}  // namespace vexaquz
