/*
 * Shows a long list with a small pool of row nodes that move to the indices in view. A change of
 * the records first unbinds the slots whose content is no longer right, then corrects height and
 * scroll position, and Layout hands free slots to visible indices that have no row. Layout also
 * runs after each frame's scroll physics, so scrolling alone brings rows in.
 */
#include "ui_kit/NxRecyclingListView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "runtime/Log.h"

namespace NxSdk {

NxRecyclingListView::NxRecyclingListView(NxUiContext& ui, std::string name)
    : NxScrollView(ui, std::move(name)) {
    vertical = true;
    horizontal = false;
}

void NxRecyclingListView::UpdateContentSize() {
    float rows = float(count_);
    // Spacing lies only between rows: 3 rows with the default sizes give 16 + 16 + 360 + 24 = 416.
    // The check keeps an empty list from subtracting a gap.
    float height = paddingTop + paddingBottom + rows * rowHeight + (count_ > 0 ? (rows - 1) * spacing : 0);
    SetContentSize({ViewSize().x, height});
}

void NxRecyclingListView::SetCount(size_t count) {
    count_ = count;
    for (Slot& s : slots_)
        s.bound = false;
    UpdateContentSize();
    // A shorter list may leave the view past its end: bring it back in.
    float hidden = std::max(0.0f, ContentSize().y - ViewSize().y);
    if (ContentPosition().y > hidden) SetContentPosition({0, hidden});
    Layout();
}

void NxRecyclingListView::Appended(size_t count) {
    count_ = count;
    UpdateContentSize();
    Layout();
}

void NxRecyclingListView::RemovedAt(size_t index) {
    count_ = count_ > 0 ? count_ - 1 : 0;
    // Rows before index keep both their record and their place; those from index on now stand for
    // the record that followed.
    for (Slot& s : slots_)
        if (s.index >= index) s.bound = false;
    UpdateContentSize();
    float hidden = std::max(0.0f, ContentSize().y - ViewSize().y);
    if (ContentPosition().y > hidden) SetContentPosition({0, hidden});
    Layout();
}

void NxRecyclingListView::Refresh() {
    for (Slot& s : slots_)
        s.bound = false;
    Layout();
}

vx::Node* NxRecyclingListView::RowFor(size_t index) const {
    for (const Slot& s : slots_)
        if (s.bound && s.index == index && s.node->ActiveSelf()) return s.node;
    return nullptr;
}

void NxRecyclingListView::ScrollToIndex(size_t index) {
    float y = paddingTop + float(index) * (rowHeight + spacing);
    float hidden = std::max(0.0f, ContentSize().y - ViewSize().y);
    // Leftover inertia would otherwise carry the view away from the row in the next frames.
    StopMovement();
    SetContentPosition({0, std::clamp(y, 0.0f, hidden)});
    Layout();
}

void NxRecyclingListView::Layout() {
    vx::Vec2 view = ViewSize();
    if (ContentSize().x != view.x) UpdateContentSize();
    float pitch = std::max(1.0f, rowHeight + spacing);
    float top = ContentPosition().y - paddingTop;
    size_t first = top > 0 ? size_t(top / pitch) : 0;
    // With a pitch of 132, a view height of 600 and top at 284, first is 2 and last is 7, then 8
    // with the spare row. The floor at zero matters because a negative float must not be cast to
    // size_t.
    size_t last = size_t(std::max(0.0f, std::ceil((top + view.y) / pitch)));  // exclusive
    last = std::min(last + 1, count_);
    first = std::min(first, last);
    // Free the rows that left the view (or lost their record).
    for (Slot& s : slots_) {
        if (s.bound && s.index >= first && s.index < last) continue;
        s.bound = false;
        if (s.node->ActiveSelf()) s.node->SetActive(false);
    }
    for (size_t i = first; i < last; ++i) {
        bool shown = false;
        for (const Slot& s : slots_)
            if (s.bound && s.index == i) shown = true;
        if (shown) continue;
        Slot* free = nullptr;
        for (Slot& s : slots_)
            if (!s.bound) {
                free = &s;
                break;
            }
        if (!free) {
            std::unique_ptr<vx::Node> row;
            try {
                row = createRow ? createRow() : nullptr;
            } catch (const std::exception& e) {
                vx::LogError("ui", Name() + ": row factory threw: " + e.what());
            }
            // A missing, throwing or null-returning factory still yields a node, so the slot
            // exists and the factory is not called for it again next frame.
            if (!row) row = std::make_unique<vx::Node>("row");
            row->SetAnchor({0.5f, 0});
            row->SetPivot({0.5f, 0});
            slots_.push_back({&Content().AddChild(std::move(row)), 0, false});
            free = &slots_.back();
        }
        free->index = i;
        // Set before bindRow runs, so a binder that throws is not called again on the next frame.
        free->bound = true;
        free->node->SetSize({view.x, rowHeight});
        free->node->SetPosition({0, paddingTop + float(i) * pitch});
        free->node->SetActive(true);
        try {
            if (bindRow) bindRow(*free->node, i);
        } catch (const std::exception& e) {
            vx::LogError("ui", Name() + ": binding row " + std::to_string(i) + " threw: " + e.what());
        }
    }
}

}  // namespace NxSdk
