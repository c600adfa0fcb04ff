/*
 * Parses the integer text of backend answers; each getter decides how unusable text is reported.
 */
#include "puzzle/DPuzzleItem.h"

namespace vexaquz {

std::optional<std::int32_t> DPuzzleDetail::GetEnergy() const {
    auto count = vx::ParseIntegerText<std::int32_t>(current_item);
    if (!count || *count < 0) return std::nullopt;
    return count;
}

std::int32_t DPuzzleUseItem::GetCount() const {
    auto count = vx::ParseIntegerText<std::int32_t>(current_item);
    // Unparsable text and "-3" both give 0, so callers cannot tell them from none left.
    return count && *count > 0 ? *count : 0;
}

std::optional<std::int32_t> DPuzzleDone::GetMoney() const {
    return vx::ParseIntegerText<std::int32_t>(money);
}

}  // namespace vexaquz
