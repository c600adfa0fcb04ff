#pragma once

#include <string>

#include "backend/NxWebServiceController.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

// The main menu (layer "LMainMenu"), the main screen under the menu bar after sign-in: the daily
// panel (today's progress, the number of solvers and the day's best) with its daily button, the
// play button for a regular puzzle (one energy point; with none, a video for a free point when
// one is offered, else the puzzle packages), and the solved-puzzles, create, saved-puzzles and
// rules buttons.
//
// The daily record and the energy live game-wide (PuzzleGameState, the store): the menu redraws
// from them when it is shown and when they change, and acts only on "vexaFreeItem" answers to its
// own requests. Starting a puzzle sets PuzzleSelection and opens "LGamePuzzle".
class LMainMenu : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LMainMenu";
    static constexpr const char* VIDEO_FREE_HEART = "freefzheart";

    explicit LMainMenu(NxSdk::NxUiContext& ui);

    // --- Parts ---
    NxSdk::NxText* txtDailyTitle = nullptr;
    NxSdk::NxText* txtDailyDesc1 = nullptr;
    NxSdk::NxText* txtDailyDesc2 = nullptr;
    NxSdk::NxButton* btDaily = nullptr;
    NxSdk::NxButton* btDailyInfo = nullptr;
    NxSdk::NxButton* btPlay = nullptr;
    NxSdk::NxButton* btPuzzleInfo = nullptr;
    vx::Node* goFreeHeart = nullptr;  // the energy video badge
    NxSdk::NxButton* btSolved = nullptr;
    NxSdk::NxButton* btCreate = nullptr;
    NxSdk::NxButton* btSaved = nullptr;
    NxSdk::NxButton* btRule = nullptr;

    // --- Hooks ---
    void ShowLayer() override;
    void ReloadLayer() override;
    void HideLayer() override;

    // --- Behaviour ---
    void LoadDaily();
    void RefreshFreeHeart();
    bool IsShowFreeHeart() const;
    void BtDailyClickListener();
    void BtPlayClickListener();
    void BtSolvedClickListener();
    void BtComingSoonClickListener();
    void BtRuleClickListener();

private:
    void Listen();
    void StopListening();
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status);
    void OnRewardedResult(const std::string& code, bool rewarded);
    void OpenPuzzle(std::string id, bool isDaily);
    static int EnergyCount(bool* hasItem = nullptr);

    bool pendingVideo_ = false;     // a free-energy video this screen started
    bool pendingFreeItem_ = false;  // a "vexaFreeItem" this screen sent
    bool pendingDaily_ = false;     // a "vexaDaily" this screen sent (daily button without a record)
    vx::Connection web_, ads_, dailyChanged_, energyChanged_;
    vx::Connection clicks_[9];
};

}  // namespace vexaquz
