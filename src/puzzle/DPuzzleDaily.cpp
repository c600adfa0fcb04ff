/*
 * Derives the next daily puzzle from the progress count, which is kept as text and parsed on each
 * use.
 */
#include "puzzle/DPuzzleDaily.h"

#include <limits>

namespace vexaquz {

std::int32_t DPuzzleDaily::GetCurrentDone() const {
    return vx::IntegerTextOr<std::int32_t>(current_done, 0);
}

std::string DPuzzleDaily::GetCurrentId() const {
    const std::int32_t index = GetCurrentDone();
    if (index < 0 || static_cast<std::size_t>(index) >= data.size()) return {};
    return data[static_cast<std::size_t>(index)].id;
}

bool DPuzzleDaily::HasNext(std::string_view curid) const {
    std::ptrdiff_t position = -1;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i].id == curid) {
            position = static_cast<std::ptrdiff_t>(i);
            break;
        }
    }
    // Signed arithmetic matters for an empty list: -1 < -1 is false, where an unsigned size minus
    // 1 would wrap. With 3 puzzles, position 1 has a next one and 2 has none.
    return position < static_cast<std::ptrdiff_t>(data.size()) - 1;
}

void DPuzzleDaily::AddDoneDaily() {
    const std::int32_t done = GetCurrentDone();
    // Saturate rather than overflow on a garbage count.
    current_done = vx::IntegerText(done == std::numeric_limits<std::int32_t>::max() ? done : done + 1);
}

}  // namespace vexaquz
