/*
 * Shows a long list through a small pool of row objects that are reused as the list scrolls.
 * ComputeSizes asks the size callback for each row and builds tables of row starts, EnsureViews
 * grows the pool to suit them, and FillWindow places a run of consecutive rows, each in the object
 * given by its index modulo the pool size. From then on LateUpdate compares the scroll position
 * with the current window and refills what changed. Size tables, count_ and pool must agree before
 * anything is placed, so the data methods compute sizes first, then grow the pool, then fill. Pull
 * labels and the release event hang on the scroll view's own signals.
 */
#include "ui_kit/NxInfiniteScroll.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "runtime/Log.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {

NxInfiniteScroll::NxInfiniteScroll(NxUiContext& ui, Type type, std::string name)
    : NxScrollView(ui, std::move(name)), type_(type) {
    vertical = type == Type::Vertical;
    horizontal = !vertical;
    // Label 0 belongs to the start (top or left) and label 1 to the end. Each is pinned to its
    // edge of the view, not to the content, and stays hidden until UpdateLabels sees a pull.
    for (int i = 0; i < 2; ++i) {
        auto& label = Add<NxText>(vertical ? (i == 0 ? "TopLabel" : "BottomLabel")
                                           : (i == 0 ? "LeftLabel" : "RightLabel"));
        label.SetFont(LabelsFont);
        label.SetFontSize(24);
        label.SetAlign(vx::TextAlign::Center);
        label.SetVAlign(vx::TextVAlign::Middle);
        label.SetColor(NxTheme::PAPER_DARK);
        if (vertical) {
            label.SetAnchor({0.5f, i == 0 ? 0.0f : 1.0f});
            label.SetPivot({0.5f, i == 0 ? 0.0f : 1.0f});
        } else {
            label.SetAnchor({i == 0 ? 0.0f : 1.0f, 0.5f});
            label.SetPivot({i == 0 ? 0.0f : 1.0f, 0.5f});
        }
        label.SetText(i == 0 ? (vertical ? TopPullLabel : LeftPullLabel)
                             : (vertical ? BottomPullLabel : RightPullLabel));
        label.SetActive(false);
        labels_[i] = &label;
    }
    valueChanged_ = onValueChanged.Connect([this](vx::Vec2) { UpdateLabels(); });
    endDrag_ = onEndDrag.Connect([this] { OnDrop(); });
}

float NxInfiniteScroll::ContainerLength() const {
    return Vertical() ? ViewSize().y : ViewSize().x;
}

// Distance from the list's start, growing toward its end on both axes. Horizontal content moves to
// negative x as it scrolls, hence the sign change here and in SetScrolled.
float NxInfiniteScroll::Scrolled() const {
    return Vertical() ? ContentPosition().y : -ContentPosition().x;
}

void NxInfiniteScroll::SetScrolled(float amount) {
    SetContentPosition(Vertical() ? vx::Vec2{0, amount} : vx::Vec2{-amount, 0});
}

int NxInfiniteScroll::RowSize(int index) const {
    return index >= 0 && size_t(index) < sizes_.size() ? sizes_[size_t(index)] : 0;
}

int NxInfiniteScroll::RowPosition(int index) const {
    return index >= 0 && size_t(index) < positions_.size() ? positions_[size_t(index)] : 0;
}

int NxInfiniteScroll::RowOf(int view) const {
    return view >= 0 && size_t(view) < rows_.size() ? rows_[size_t(view)] : -1;
}

// Rebuilds the size and start tables for count rows. The callback's results go into a local vector
// first, so a missing or throwing callback returns false with the old tables untouched. It does
// not set count_; the caller keeps that in step.
bool NxInfiniteScroll::ComputeSizes(int count) {
    const auto& size = Vertical() ? OnHeight : OnWidth;
    if (!size) {
        vx::LogError("ui", Name() + (Vertical() ? ": OnHeight" : ": OnWidth") + " must be set before data");
        return false;
    }
    count = std::max(0, count);
    std::vector<int> sizes(static_cast<size_t>(count));
    try {
        for (int i = 0; i < count; ++i)
            sizes[size_t(i)] = std::clamp(size(i), 0, 1 << 20);
    } catch (const std::exception& e) {
        vx::LogError("ui", Name() + ": row size callback threw: " + e.what());
        return false;
    }
    int pad = Vertical() ? TopPadding : LeftPadding;
    int endPad = Vertical() ? BottomPadding : RightPadding;
    sizes_ = std::move(sizes);
    positions_.resize(sizes_.size());
    starts_.resize(sizes_.size());
    int64_t sum = 0;
    for (size_t i = 0; i < sizes_.size(); ++i) {
        // With padding 10, spacing 2 and sizes 50 and 30, the starts are 10 and 62 and the total
        // with end padding 10 is 102. Sums run in 64 bits and are capped on storing, so a huge
        // list cannot wrap to negative positions.
        int64_t start = pad + int64_t(i) * ItemSpacing + sum;
        starts_[i] = int(std::min<int64_t>(start, INT32_MAX));
        positions_[i] = Vertical() ? -starts_[i] : starts_[i];
        sum += sizes_[i];
    }
    int64_t total = sum + pad + endPad + (count > 0 ? int64_t(ItemSpacing) * (count - 1) : 0);
    total_ = float(std::min<int64_t>(total, INT32_MAX));
    return true;
}

// Takes the larger of an estimate from the average row and an exact count of the tightest stretch
// of rows. A viewport of 600 with rows averaging 100 gives 6 + 4 = 10.
int NxInfiniteScroll::NeededViews() const {
    int n = int(sizes_.size());
    int64_t sum = 0;
    for (int s : sizes_)
        sum += s;
    int average = n > 0 ? int(sum / n) : 0;
    int container = int(ContainerLength());
    int v = 4;
    if (average > 0) {
        v = Vertical() ? container / average + 4 : int(std::lround(double(container) / average)) + 4;
    }
    // Rows of very different sizes: never fewer objects than the viewport can show at once.
    int most = 0;
    for (int i = 0, j = 0; i < n; ++i) {
        // Two indexes move along the ascending starts: j stops at the first row that begins a
        // whole viewport after row i. Since j never goes back, the scan stays linear in the row
        // count.
        j = std::max(j, i);
        while (j < n && starts_[size_t(j)] < int64_t(starts_[size_t(i)]) + container)
            ++j;
        // The extra 1 stands for a row partly visible before row i.
        most = std::max(most, j - i + 1);
    }
    return std::max(v, most + 2);
}

// Adds objects until the pool is large enough and never removes one. Growth changes which object a
// row maps to, so callers must follow it with a forced FillWindow.
void NxInfiniteScroll::EnsureViews() {
    int needed = NeededViews();
    while (int(views_.size()) < needed) {
        std::unique_ptr<vx::Node> row;
        try {
            row = RowTemplate ? RowTemplate() : std::make_unique<vx::Node>();
        } catch (const std::exception& e) {
            vx::LogError("ui", Name() + ": row template threw: " + e.what());
        }
        // A template that threw or returned null still yields a plain node, so views_ holds no
        // null pointers and stays the same length as rows_.
        if (!row) row = std::make_unique<vx::Node>();
        row->SetScale(1);
        row->SetPosition({0, 0});
        // Anchor and pivot sit on the start edge, which lets Place use a row's start distance
        // directly as its position.
        if (Vertical()) {
            row->SetAnchor({0.5f, 0});
            row->SetPivot({0.5f, 0});
        } else {
            row->SetAnchor({0, 0.5f});
            row->SetPivot({0, 0.5f});
        }
        row->SetActive(false);
        views_.push_back(&Content().AddChild(std::move(row)));
        rows_.push_back(-1);
    }
}

// Needs a non-empty pool and a row inside the size tables. With 10 objects, row 13 goes to object
// 3, replacing whatever row that object showed.
void NxInfiniteScroll::Place(int row) {
    size_t v = size_t(row) % views_.size();
    vx::Node* node = views_[v];
    vx::Vec2 content = ContentSize();
    float size = float(sizes_[size_t(row)]);
    if (Vertical()) {
        node->SetSize({content.x, size});
        node->SetPosition({0, float(starts_[size_t(row)])});
    } else {
        node->SetSize({size, content.y});
        node->SetPosition({float(starts_[size_t(row)]), 0});
    }
    node->SetName(std::to_string(row));
    node->SetActive(true);
    // Recorded before OnFill, so a listener that asks RowOf already gets the new row.
    rows_[v] = row;
    OnFill.Emit(row, *node);
}

// Shows the rows from first on, as many as there are objects. Consecutive rows map to different
// objects, so none is claimed twice. Without force, only objects holding another row are refilled:
// moving from first row 3 to 4 with 10 objects fills just row 13, in the object that showed row 3.
// Force refills the whole window, for when data or the mapping changed.
void NxInfiniteScroll::FillWindow(int first, bool force) {
    if (views_.empty()) return;
    int v = int(views_.size());
    int end = std::min(count_, first + v);
    for (int r = first; r < end; ++r)
        if (force || rows_[size_t(r % v)] != r) Place(r);
    // Objects no row of the window maps to (fewer rows than objects) stay hidden.
    for (size_t i = 0; i < views_.size(); ++i) {
        int r = rows_[i];
        if (r >= 0 && (r < first || r >= end)) {
            views_[i]->SetActive(false);
            rows_[i] = -1;
        }
    }
    // Set last, so during OnFill FirstRow still reports the previous window.
    first_ = first;
}

// Binary search over the rows' far edges. With padding 10, spacing 2 and rows of 100, the far
// edges are 110, 212 and 314; scrolled by 300, row 2 is the first still in view and the window
// starts one earlier, at row 1.
int NxInfiniteScroll::WindowFor(float scrolled) const {
    if (count_ <= 0 || views_.empty()) return 0;
    float top = scrolled - float(ItemSpacing);
    // First row whose far edge is past the viewport's near edge.
    int lo = 0, hi = count_;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (float(starts_[size_t(mid)] + sizes_[size_t(mid)]) <= top)
            lo = mid + 1;
        else
            hi = mid;
    }
    int last = std::max(0, count_ - int(views_.size()));
    // The upper bound keeps the window full at the list's end, and pulling past either end cannot
    // push it outside the data.
    return std::clamp(lo - 1, 0, last);
}

// Starts over with count rows, scrolled to the start. If the sizes cannot be computed, nothing
// changes. A negative count is treated as zero.
void NxInfiniteScroll::InitData(int count) {
    if (!ComputeSizes(count)) return;
    EnsureViews();
    count_ = std::max(0, count);
    vx::Vec2 view = ViewSize();
    SetContentSize(Vertical() ? vx::Vec2{view.x, total_} : vx::Vec2{total_, view.y});
    StopMovement();
    SetScrolled(0);
    for (size_t i = 0; i < views_.size(); ++i) {
        if (int(i) >= count_) {
            views_[i]->SetActive(false);
            rows_[i] = -1;
        }
    }
    FillWindow(0, true);
}

// Takes the new total and how many of those rows were added at the given end, then scrolls so that
// the rows already there stay in view. A list that fits in the pool is simply set up again from
// the start.
void NxInfiniteScroll::ApplyDataTo(int count, int newCount, Direction direction) {
    count_ = std::max(0, count);
    if (int(views_.size()) >= count_) {
        InitData(count_);
        return;
    }
    if (!ComputeSizes(count_)) return;
    EnsureViews();
    vx::Vec2 view = ViewSize();
    SetContentSize(Vertical() ? vx::Vec2{view.x, total_} : vx::Vec2{total_, view.y});
    newCount = std::clamp(newCount, 0, count_);
    float offset = 0;
    bool atStart = direction == (Vertical() ? Direction::Top : Direction::Left);
    if (atStart) {
        // Three new rows of 100 with spacing 2 give 306, which puts the former first row where it
        // was at the start.
        for (int i = 0; i < newCount; ++i)
            offset += float(sizes_[size_t(i)] + ItemSpacing);
    } else {
        float tail = 0;
        for (int i = count_ - newCount; i < count_; ++i)
            tail += float(sizes_[size_t(i)] + ItemSpacing);
        // This is where the old list ended: 20 rows of 100 with spacing 2 and padding 10 total
        // 2058; less 306 for three new ones and a viewport of 600 leaves 1152.
        offset = std::max(0.0f, total_ - tail - ContainerLength());
    }
    StopMovement();
    SetScrolled(offset);
    FillWindow(WindowFor(offset), true);
}

// Sets the content length to size and refills visible rows from index on, keeping the scroll
// position. The size tables and count_ must already describe the new list, because Place reads
// them.
void NxInfiniteScroll::MoveDataTo(int index, float size) {
    vx::Vec2 view = ViewSize();
    SetContentSize(Vertical() ? vx::Vec2{view.x, size} : vx::Vec2{size, view.y});
    if (views_.empty()) return;
    int first = WindowFor(Scrolled());
    int v = int(views_.size());
    int end = std::min(count_, first + v);
    for (int r = std::max(first, index); r < end; ++r)
        Place(r);
    // Covers what the loop left: rows before index that came into the window, and objects that
    // fell out of it.
    FillWindow(first, false);
}

// Empties the list but keeps the pool and its nodes for the next data.
void NxInfiniteScroll::RecycleAll() {
    count_ = 0;
    for (size_t i = 0; i < views_.size(); ++i) {
        views_[i]->SetActive(false);
        rows_[i] = -1;
    }
}

// Removes one row. The size callback is asked again for count_ - 1 rows, so the caller must take
// the row out of its own data before calling.
void NxInfiniteScroll::Recycle(int index) {
    if (index < 0 || index >= count_) return;
    if (!ComputeSizes(count_ - 1)) return;
    --count_;
    // The object that showed the removed row goes; rows after it move up one place.
    size_t v = size_t(index) % views_.size();
    if (rows_[v] == index) {
        views_[v]->SetActive(false);
        rows_[v] = -1;
    }
    MoveDataTo(index, total_);
}

// Refills the same window through OnFill with the stored sizes; the size callback is not asked
// again.
void NxInfiniteScroll::UpdateVisible() {
    FillWindow(first_, true);
}

// Throws the pool away and builds it anew from RowTemplate, keeping the window as near as possible
// to where it was.
void NxInfiniteScroll::RefreshViews() {
    for (vx::Node* v : views_)
        v->Destroy();
    views_.clear();
    rows_.clear();
    if (sizes_.empty() && count_ == 0) return;
    EnsureViews();
    FillWindow(std::min(first_, std::max(0, count_ - int(views_.size()))), true);
}

void NxInfiniteScroll::LateUpdate() {
    if (count_ <= 0 || views_.empty()) return;
    vx::Vec2 view = ViewSize(), content = ContentSize();
    // The rows span the viewport across the axis, whatever its size does.
    if (Vertical() ? content.x != view.x : content.y != view.y) {
        SetContentSize(Vertical() ? vx::Vec2{view.x, content.y} : vx::Vec2{content.x, view.y});
        FillWindow(first_, true);
    }
    int first = WindowFor(Scrolled());
    if (first != first_) FillWindow(first, false);
}

// Animates to one end by setting the normalised position each frame. A call within half a second
// of the last accepted one is ignored.
void NxInfiniteScroll::MoveToSide(Direction direction) {
    double now = ui_.GetScheduler().Now();
    if ((now - lastMoveTime_) * 1000 < UPDATE_TIME_DIFF) return;
    lastMoveTime_ = now;
    // Replacing the lifetime ends a jump still under way, so two never drive the position
    // together.
    jump_ = std::make_unique<vx::Lifetime>();
    bool vert = Vertical();
    float start = vert ? VerticalNormalizedPosition() : HorizontalNormalizedPosition();
    // Normalised positions run from 0 at the bottom to 1 at the top, and from 0 at the left to 1
    // at the right.
    float target =
        (vert && direction == Direction::Bottom) || (!vert && direction == Direction::Left) ? 0.0f : 1.0f;
    float sign =
        vert ? (direction == Direction::Top ? -1.0f : 1.0f) : (direction == Direction::Left ? 1.0f : -1.0f);
    struct Jump {
        float t = 0;
        float speed = SCROLL_SPEED;
    };
    auto state = std::make_shared<Jump>();
    auto setVelocity = [this, vert](float v) { SetVelocity(vert ? vx::Vec2{0, v} : vx::Vec2{v, 0}); };
    ui_.GetScheduler().EachFrame(*jump_, [=, this](const vx::FrameTime& ft) {
        if (state->t <= 1) {
            state->speed = vx::Lerp(state->speed, 0.0f, state->t);
            float pos = vx::Lerp(start, target, state->t);
            if (vert)
                SetVerticalNormalizedPosition(pos);
            else
                SetHorizontalNormalizedPosition(pos);
            setVelocity(sign * state->speed);
            // A factor of 4 takes t from 0 to 1 in a quarter of a second, about 15 frames at 60
            // per second.
            state->t += float(ft.delta) * 4;
            return;
        }
        // The last blended step may stop short of the end, so the exact target is set once t has
        // passed 1.
        if (vert)
            SetVerticalNormalizedPosition(target);
        else
            SetHorizontalNormalizedPosition(target);
        setVelocity(sign * SCROLL_SPEED);
        // Ends this per-frame callback from within, so it must stay the last step.
        jump_ = std::make_unique<vx::Lifetime>();
    });
}

// Runs on each scroll change. With an offset of 85 and PullValue 1.5, a label appears beyond 85
// units of pull, and beyond 127.5 it switches to the release text and arms the load. Both flags
// start false each time, so easing back disarms them.
void NxInfiniteScroll::UpdateLabels() {
    canLoadStart_ = canLoadEnd_ = false;
    if (views_.empty()) return;
    vx::Vec2 view = ViewSize();
    float pull = float(LabelOffset), release = float(LabelOffset) * PullValue;
    NxText* start = labels_[0];
    NxText* end = labels_[1];
    if (Vertical()) {
        start->SetSize({view.x, pull});
        end->SetSize({view.x, pull});
        float y = ContentPosition().y;
        float hidden = ContentSize().y - view.y;
        // How far the list is pulled past its far end.
        float d = hidden > 0 ? (y > hidden ? y - hidden : 0) : y;
        if (y < -pull && IsPullTop) {
            start->SetActive(true);
            canLoadStart_ = y < -release;
            start->SetText(ui_.Translate(canLoadStart_ ? TopReleaseLabel : TopPullLabel));
        } else {
            start->SetActive(false);
        }
        if (d > pull && IsPullBottom) {
            end->SetActive(true);
            canLoadEnd_ = d > release;
            end->SetText(ui_.Translate(canLoadEnd_ ? BottomReleaseLabel : BottomPullLabel));
        } else {
            end->SetActive(false);
        }
    } else {
        start->SetSize({2 * pull, view.y});
        end->SetSize({2 * pull, view.y});
        float x = ContentPosition().x;
        float hidden = ContentSize().x - view.x;
        // Mirrors the vertical case with the sign reversed: 500 hidden and x at -600 give -100.
        float d = hidden > 0 ? (x < -hidden ? x + hidden : 0) : x;
        if (x > pull && IsPullLeft) {
            start->SetActive(true);
            canLoadStart_ = x > release;
            start->SetText(ui_.Translate(canLoadStart_ ? LeftReleaseLabel : LeftPullLabel));
        } else {
            start->SetActive(false);
        }
        if (d < -pull && IsPullRight) {
            end->SetActive(true);
            canLoadEnd_ = d < -release;
            end->SetText(ui_.Translate(canLoadEnd_ ? RightReleaseLabel : RightPullLabel));
        } else {
            end->SetActive(false);
        }
    }
}

void NxInfiniteScroll::OnDrop() {
    // The flags are copied and cleared before OnPull, because a listener may reload the list at
    // once, and a second drop must not load again.
    bool start = canLoadStart_, end = canLoadEnd_;
    canLoadStart_ = canLoadEnd_ = false;
    if (start)
        OnPull.Emit(Vertical() ? Direction::Top : Direction::Left);
    else if (end)
        OnPull.Emit(Vertical() ? Direction::Bottom : Direction::Right);
}

}  // namespace NxSdk
