#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxScrollView.h"

namespace NxSdk {

class NxText;

// A long list of rows of varying size shown with a small, fixed pool of V row objects, vertical
// or horizontal, with padding and spacing, pull-to-refresh labels at both ends and an animated
// jump to either end.
//
// Invariant: data row k is shown by row object k mod V, and a row object's name is the decimal
// index of the row it shows. The objects show a window of V consecutive rows starting one row
// before the first visible one; as the list scrolls, each row leaving the window hands its object
// to the row entering at the other end (filled through OnFill). However fast the list moves, every
// visible row is filled on the frame it shows, each object at most once a frame.
//
// V is (viewport / average row size) + 4, and never fewer than the most rows the viewport can
// show at once plus 2; the pool only grows (at InitData), it is never rebuilt while scrolling.
// Sizes come from OnHeight (vertical) or OnWidth (horizontal), which must be set before data.
class NxInfiniteScroll : public NxScrollView {
public:
    enum class Type { Vertical = 0, Horizontal = 1 };
    enum class Direction { Top = 0, Bottom = 1, Left = 2, Right = 3 };

    static constexpr int UPDATE_TIME_DIFF = 500;  // milliseconds between two jumps
    static constexpr float SCROLL_SPEED = 50;
    static constexpr float SCROLL_DURATION = 0.25f;

    using RowFactory = std::function<std::unique_ptr<vx::Node>()>;

    NxInfiniteScroll(NxUiContext& ui, Type type, std::string name = "NxInfiniteScroll");

    // --- Configuration ---
    RowFactory RowTemplate;
    int TopPadding = 10, BottomPadding = 10, LeftPadding = 10, RightPadding = 10;
    int ItemSpacing = 2;
    std::string LabelsFont = "default";
    std::string TopPullLabel = "Pull to refresh", BottomPullLabel = "Pull to refresh";
    std::string LeftPullLabel = "Pull to refresh", RightPullLabel = "Pull to refresh";
    std::string TopReleaseLabel = "Release to load", BottomReleaseLabel = "Release to load";
    std::string LeftReleaseLabel = "Release to load", RightReleaseLabel = "Release to load";
    bool IsPullTop = true, IsPullBottom = true, IsPullLeft = true, IsPullRight = true;
    float PullValue = 1.5f;
    int LabelOffset = 85;

    // --- Events ---
    std::function<int(int)> OnHeight;
    std::function<int(int)> OnWidth;
    vx::Signal<int, vx::Node&> OnFill;
    vx::Signal<Direction> OnPull;

    Type GetType() const { return type_; }

    void InitData(int count);
    void ApplyDataTo(int count, int newCount, Direction direction);
    void MoveDataTo(int index, float size);
    void MoveToSide(Direction direction);
    void RecycleAll();
    void Recycle(int index);
    void UpdateVisible();
    void RefreshViews();
    // The finger let go over the list: OnPull when a release label shows.
    void OnDrop();

    // --- State, for screens and tests ---
    int Count() const { return count_; }
    int PoolSize() const { return int(views_.size()); }
    vx::Node* View(int i) const { return i >= 0 && size_t(i) < views_.size() ? views_[size_t(i)] : nullptr; }
    // Data row shown by a row object, or -1 when it is hidden.
    int RowOf(int view) const;
    int FirstRow() const { return first_; }
    int RowSize(int index) const;
    int RowPosition(int index) const;
    float TotalSize() const { return total_; }
    NxText* TopLabel() const { return labels_[0]; }
    NxText* BottomLabel() const { return labels_[1]; }
    NxText* LeftLabel() const { return labels_[0]; }
    NxText* RightLabel() const { return labels_[1]; }
    bool CanLoadStart() const { return canLoadStart_; }
    bool CanLoadEnd() const { return canLoadEnd_; }

protected:
    void LateUpdate() override;

private:
    bool Vertical() const { return type_ == Type::Vertical; }
    bool ComputeSizes(int count);
    void EnsureViews();
    int NeededViews() const;
    void Place(int row);
    void FillWindow(int first, bool force);
    int WindowFor(float scrolled) const;
    float Scrolled() const;
    void SetScrolled(float amount);
    float ContainerLength() const;
    void UpdateLabels();

    Type type_;
    std::vector<vx::Node*> views_;
    std::vector<int> rows_;  // the data row each view shows (-1: hidden)
    std::vector<int> sizes_;
    std::vector<int> positions_;  // near edge of each row along the axis (negative downward when vertical)
    std::vector<int> starts_;     // the same as a distance from the content's start, ascending
    int count_ = 0;
    int first_ = 0;
    float total_ = 0;
    bool canLoadStart_ = false;
    bool canLoadEnd_ = false;
    double lastMoveTime_ = -1e9;
    NxText* labels_[2] = {nullptr, nullptr};
    std::unique_ptr<vx::Lifetime> jump_ = std::make_unique<vx::Lifetime>();
    vx::Connection valueChanged_, endDrag_;
};

}  // namespace NxSdk
