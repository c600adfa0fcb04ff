#pragma once

#include <optional>
#include <vector>

#include "puzzle/DPuzzleDoneList.h"

namespace vexaquz {

// The paging of the player's solved puzzles ("vexaDone"), apart from any screen: which page to
// ask for next and which rows to show. The rows are the entries loaded so far followed, while
// later pages remain, by one empty entry (the load-more row).
//
// A page counts only once its entries arrive: a failed, unreadable or empty answer leaves the
// pages as they were, so the load-more row asks for the same page again.
class PuzzleDonePager {
public:
    explicit PuzzleDonePager(int number = 20) : number_(number) {}

    int Number() const { return number_; }
    // The last page whose entries arrived; -1 before the first.
    int Page() const { return page_; }
    bool IsLoaded() const { return page_ >= 0; }
    bool InFlight() const { return asked_.has_value(); }
    bool HasMore() const { return IsLoaded() && page_ < totalPage_ - 1; }
    const std::vector<DPuzzleDoneItem>& Items() const { return items_; }
    std::vector<DPuzzleDoneItem> Rows() const;

    // The page to ask for now (the first, or the one after the last that arrived), or none while
    // an answer is awaited or when every page is in.
    std::optional<int> Ask();
    // The first page when nothing is loaded yet (opening the list).
    std::optional<int> AskFirst();
    // An answer to the page asked for; null for a failed or unreadable one. True when it added
    // rows.
    bool Receive(const DPuzzleDoneList* answer);
    void Reset();

private:
    int number_;
    int page_ = -1;
    int totalPage_ = 0;
    std::optional<int> asked_;
    std::vector<DPuzzleDoneItem> items_;
};

}  // namespace vexaquz
