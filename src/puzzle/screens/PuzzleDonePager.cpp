/*
 * Ask hands out one page number at a time and Receive settles it, moving page_ forward only when
 * real entries came. With 3 pages in total, the numbers run 0, 1, 2 and then none.
 */
#include "puzzle/screens/PuzzleDonePager.h"

namespace vexaquz {

std::vector<DPuzzleDoneItem> PuzzleDonePager::Rows() const {
    std::vector<DPuzzleDoneItem> rows = items_;
    if (HasMore()) rows.emplace_back();
    return rows;
}

std::optional<int> PuzzleDonePager::Ask() {
    if (asked_ || (IsLoaded() && !HasMore())) return std::nullopt;
    asked_ = page_ + 1;
    return asked_;
}

std::optional<int> PuzzleDonePager::AskFirst() {
    if (IsLoaded()) return std::nullopt;
    return Ask();
}

bool PuzzleDonePager::Receive(const DPuzzleDoneList* answer) {
    const std::optional<int> asked = asked_;
    // Cleared before any check, so a failed answer also ends the wait and lets Ask offer the same
    // page again.
    asked_.reset();
    if (!asked || !answer) return false;
    // Placeholder entries the backend might send would turn into load-more rows.
    std::vector<DPuzzleDoneItem> fresh;
    for (const DPuzzleDoneItem& d : answer->data)
        if (!d.IsNone()) fresh.push_back(d);
    if (fresh.empty()) return false;
    page_ = *asked;
    totalPage_ = answer->total_page;
    for (auto& d : fresh)
        items_.push_back(std::move(d));
    return true;
}

void PuzzleDonePager::Reset() {
    page_ = -1;
    totalPage_ = 0;
    asked_.reset();
    items_.clear();
}

}  // namespace vexaquz
