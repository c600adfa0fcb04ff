#pragma once

#include <optional>
#include <string>

#include "backend/NxWebServiceController.h"
#include "puzzle/DPuzzleRank.h"
#include "ui_kit/NxRecyclingListView.h"

namespace NxSdk {
class NxButtonSlide;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

class UIPuzzleRankItem;

// The ranking of all players, today (tab 0) or all time (tab 1). Each table is asked for once
// per statistics screen and kept; the player's own row is highlighted in the list, or pinned
// below it at its true place when the table does not list the player.
class TabPuzzleRank : public vx::Node {
public:
    static constexpr int TAB_TODAY = 0;
    static constexpr int TAB_ALL = 1;
    static constexpr float OFFSET_LISTED = 200;  // list bottom offset when the player is listed
    static constexpr float OFFSET_PINNED = 340;  // ... and when the own row is pinned below

    TabPuzzleRank(NxSdk::NxUiContext& ui, vx::Vec2 size, std::string name = "tabRank");

    void Open();
    void CloseTab();
    void SwitchTab(int tab);
    bool OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);
    // Shows a table (the current tab's).
    void ShowTable(const DPuzzleRank& rank);
    // The tables are asked for anew (a solve since they were fetched).
    void Forget();

    NxSdk::NxButtonSlide* tabSlide = nullptr;
    NxSdk::NxRecyclingList<DPuzzleRankItem>* list = nullptr;
    vx::Node* rectList = nullptr;
    UIPuzzleRankItem* uiRankMe = nullptr;
    std::optional<DPuzzleRank> rankDaily;
    std::optional<DPuzzleRank> rankAll;
    int Current() const { return current_; }
    // The player's row in the list, none when pinned.
    std::optional<size_t> OwnIndex() const { return own_; }

private:
    void ShowCurrent();
    void Relabel();
    void Fit(float bottomOffset);

    NxSdk::NxUiContext& ui_;
    vx::Vec2 size_;
    int current_ = TAB_TODAY;
    std::optional<size_t> own_;
    bool asked_[2] = {false, false};
    vx::Connection tabChange_;
};

}  // namespace vexaquz
