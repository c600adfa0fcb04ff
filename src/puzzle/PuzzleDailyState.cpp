/*
 * Changes the daily record in place, spending free items by key or recording a solve, and leaves
 * an absent record absent.
 */
#include "puzzle/PuzzleDailyState.h"

#include <algorithm>
#include <limits>

namespace vexaquz {

namespace {
// Saturates instead of overflowing, so a garbage figure never wraps round into a free item.
std::int32_t Minus(std::int32_t value, std::int32_t num) {
    // Widened before subtracting: the 32-bit minimum less 1 is -2147483649, which the clamp brings
    // back to -2147483648.
    const std::int64_t result = static_cast<std::int64_t>(value) - num;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        result, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

void PuzzleDailyState::ReduceFreeItem(std::string_view key, std::int32_t num) {
    if (!_puzzleDaily) return;
    if (key == KEY_HINT)
        _puzzleDaily->freeHint = Minus(_puzzleDaily->freeHint, num);
    else if (key == KEY_UNDO)
        _puzzleDaily->freeUndo = Minus(_puzzleDaily->freeUndo, num);
    else if (key == KEY_ENERGY)
        _puzzleDaily->freeHeart = Minus(_puzzleDaily->freeHeart, num);
}

void PuzzleDailyState::ApplyPuzzleDone(const DPuzzleDone& done, bool isDaily) {
    if (!_puzzleDaily) return;
    // A daily solve leaves idrandom alone and does not read done.id.
    if (isDaily)
        _puzzleDaily->AddDoneDaily();
    else
        _puzzleDaily->idrandom = done.id;
}

}  // namespace vexaquz
