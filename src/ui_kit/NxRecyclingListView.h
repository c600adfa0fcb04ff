#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui_kit/NxScrollView.h"

namespace NxSdk {

// The recycling list view the screens use for their rankings, inboxes and gift lists: a vertical
// scroll list of equal rows, created on demand (as many as the viewport shows, plus two) and given
// their records as they come into view. A row that is visible and already holds its record is left
// alone, so pictures it loaded stay. Rows are never destroyed while the list lives.
//
// The record list itself lives in NxRecyclingList<T>; this base knows only the count.
class NxRecyclingListView : public NxScrollView {
public:
    using RowFactory = std::function<std::unique_ptr<vx::Node>()>;
    using RowBinder = std::function<void(vx::Node& row, size_t index)>;

    explicit NxRecyclingListView(NxUiContext& ui, std::string name = "NxRecyclingListView");

    RowFactory createRow;
    RowBinder bindRow;
    float rowHeight = 120;
    float spacing = 12;
    float paddingTop = 16;
    float paddingBottom = 16;

    size_t Count() const { return count_; }
    size_t RowObjects() const { return slots_.size(); }
    // The row object showing a record index, or null when it is not in view.
    vx::Node* RowFor(size_t index) const;
    void ScrollToIndex(size_t index);
    // Binds every visible row again (the records changed in place).
    void Refresh();
    // Lays the rows out now instead of at the end of the frame.
    void Layout();

protected:
    void SetCount(size_t count);   // every row rebinds
    void Appended(size_t count);   // rows already bound keep their record
    void RemovedAt(size_t index);  // rows from index on rebind
    void LateUpdate() override { Layout(); }

private:
    struct Slot {
        vx::Node* node;
        size_t index;
        bool bound;
    };
    void UpdateContentSize();

    size_t count_ = 0;
    std::vector<Slot> slots_;
};

// The list with its records: set, append, remove-at and clear.
//
//     NxRecyclingList<DPuzzleRank> list(ui);
//     list.createRow = [&] { return std::make_unique<UIPuzzleRankItem>(ui); };
//     list.bind = [](vx::Node& row, const DPuzzleRank& r, size_t i) { ... };
//     list.SetData(std::move(ranks));
template <typename T>
class NxRecyclingList : public NxRecyclingListView {
public:
    explicit NxRecyclingList(NxUiContext& ui, std::string name = "NxRecyclingList")
        : NxRecyclingListView(ui, std::move(name)) {
        bindRow = [this](vx::Node& row, size_t i) {
            if (bind && i < records_.size()) bind(row, records_[i], i);
        };
    }

    std::function<void(vx::Node& row, const T& record, size_t index)> bind;

    void SetData(std::vector<T> records) {
        records_ = std::move(records);
        SetCount(records_.size());
    }
    void Append(std::vector<T> more) {
        for (auto& r : more)
            records_.push_back(std::move(r));
        Appended(records_.size());
    }
    void RemoveAt(size_t index) {
        if (index >= records_.size()) return;
        records_.erase(records_.begin() + std::ptrdiff_t(index));
        RemovedAt(index);
    }
    void Clear() {
        records_.clear();
        SetCount(0);
    }
    const std::vector<T>& Records() const { return records_; }

private:
    std::vector<T> records_;
};

}  // namespace NxSdk
