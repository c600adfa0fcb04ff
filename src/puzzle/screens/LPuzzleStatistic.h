#pragma once

#include <string>

#include "backend/NxWebServiceController.h"
#include "menu/MenuPageScreen.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButtonSlide;
}

namespace vexaquz {

class TabPuzzleList;
class TabPuzzleRank;

// The statistics screen (layer "LPuzzleStatistic") under the menu bar: the ranking of all
// players and the player's solved puzzles, one tab at a time. The bar's third tab opens it on
// the ranking, the main menu's solved button on the list.
//
// Each visit fetches afresh (a solve since the last one changes both tabs); within a visit the
// tables and pages are kept, so switching tabs asks nothing again.
class LPuzzleStatistic : public NxSdk::NxLayer, public MenuPageScreen {
public:
    static constexpr const char* KEY = "LPuzzleStatistic";

    explicit LPuzzleStatistic(NxSdk::NxUiContext& ui);

    void OpenTabRank();
    void OpenTabList();
    void OpenMenuPage(int page) override;

    void ShowLayer() override;
    void ReloadLayer() override;
    void HideLayer() override;

    TabPuzzleRank* tabRank = nullptr;
    TabPuzzleList* tabList = nullptr;
    NxSdk::NxButtonSlide* pageSlide = nullptr;
    int CurrentPage() const { return page_; }

private:
    void Forget();
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);

    int page_ = PAGE_STATISTIC_RANKING;
    bool puzzleOpened_ = false;  // a puzzle was started from the list: its solve counts
    vx::Connection web_, pageChange_;
};

}  // namespace vexaquz
