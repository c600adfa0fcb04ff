#pragma once

#include <functional>
#include <string>

namespace vexaquz {

// The shared message popup as the puzzle session uses it. The screen framework's popup fills it
// in; texts are translation keys (or the engine's own message), translated by the popup.
class PuzzlePopup {
public:
    virtual ~PuzzlePopup() = default;
    // A message without buttons; `isClose` shows the close button.
    virtual void OpenPopup(const std::string& title, const std::string& content, bool isClose) = 0;
    // A message with one button labelled "OK"; `action` runs when the player answers it.
    virtual void OpenPopup(const std::string& title, const std::string& content, std::function<void()> action,
                           bool isClose) = 0;
};

// The puzzle screen as the session sees it (wired when the screen is assembled).
class PuzzleScreenView {
public:
    virtual ~PuzzleScreenView() = default;
    // The move count shown on the screen.
    virtual void ShowMove(int num) = 0;
    // Leaves the puzzle screen (after an engine failure was shown).
    virtual void ClosePuzzleScreen() = 0;
};

// The session's pool of hint arrows (`chessArrowPool`): copies of the board's hint arrow lent by
// an object pool of the screen. Arrows are borrowed one at a time and all given back at once. A
// borrowed arrow carries the puzzle action: a tap on it (where the screen offers one) calls
// GamePuzzleManager::PuzzleArrowMove.
class PuzzleArrowPool {
public:
    virtual ~PuzzleArrowPool() = default;
    // Borrows one arrow and draws it for the move between two board points: horse-shaped when
    // isKnight, the number index + 1 shown only when index >= 0, its buttons only when isViewOnly.
    virtual void LoadArrow(int colFrom, int rowFrom, int colTo, int rowTo, bool isKnight, int index,
                           bool isViewOnly) = 0;
    virtual void GiveBackAll() = 0;
};

}  // namespace vexaquz
