#pragma once

#include <functional>
#include <string>

#include "backend/NxWebServiceController.h"
#include "puzzle/DPuzzleDoneList.h"
#include "puzzle/screens/PuzzleDonePager.h"
#include "ui_kit/NxRecyclingListView.h"

namespace NxSdk {
class NxUiContext;
}

namespace vexaquz {

// The player's solved puzzles, paged ("vexaDone"), with a load-more row at the end while pages
// remain. The screen that holds it (the statistics' list tab, the profile's statistics tab)
// forwards the web answers while it is shown; the pages stay while the holder lives, so opening
// the tab again shows them without a new request.
class TabPuzzleList : public vx::Node {
public:
    static constexpr int PAGE_SIZE = 20;

    explicit TabPuzzleList(NxSdk::NxUiContext& ui, vx::Vec2 size, std::string name = "tabList");

    // Shown: the first page is asked for when none arrived yet.
    void Open();
    void CloseTab();
    void LoadMorePuzzle();
    // The pages are asked for anew on the next Open.
    void Forget();
    // True when the answer was this list's ("vexaDone").
    bool OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);

    // A tapped puzzle: replayed as a regular puzzle with energy, else the package screen.
    void OpenPuzzle(const DPuzzleDoneItem& d);

    std::function<void()> onPuzzleOpened;
    NxSdk::NxRecyclingList<DPuzzleDoneItem>* list = nullptr;
    PuzzleDonePager pager{PAGE_SIZE};
    bool IsLoaded() const { return pager.IsLoaded(); }

private:
    void Send(int page);
    void Show(size_t oldItems);

    NxSdk::NxUiContext& ui_;
};

}  // namespace vexaquz
