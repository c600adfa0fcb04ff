#pragma once

#include <functional>

#include "puzzle/DPuzzleDoneList.h"
#include "runtime/Signal.h"
#include "ui_kit/NxPanel.h"

namespace NxSdk {
class NxButton;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

// One row of the solved-puzzles list: the puzzle's title, its moves and time, or, for the
// load-more entry, the load-more marker alone. Tapping a puzzle row replays it; tapping the
// load-more row asks for the next page.
class UIPuzzleDoneItem : public NxSdk::NxPanel {
public:
    static constexpr float HEIGHT = 104;

    explicit UIPuzzleDoneItem(NxSdk::NxUiContext& ui, std::string name = "UIPuzzleDoneItem");

    void LoadDone(const DPuzzleDoneItem& d);
    bool IsLoadMore() const { return dDone.IsNone(); }

    NxSdk::NxText* txtName = nullptr;
    NxSdk::NxText* txtMove = nullptr;
    NxSdk::NxText* txtTime = nullptr;
    vx::Node* goLine = nullptr;
    NxSdk::NxButton* goBtReload = nullptr;  // the load-more marker while this row holds it
    NxSdk::NxButton* btRow = nullptr;
    DPuzzleDoneItem dDone;

    std::function<void(const DPuzzleDoneItem&)> onOpen;
    std::function<void()> onLoadMore;

private:
    void Tapped();

    NxSdk::NxUiContext& ui_;
    vx::Connection rowClick_, moreClick_;
};

}  // namespace vexaquz
