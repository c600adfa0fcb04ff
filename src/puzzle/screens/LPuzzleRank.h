#pragma once

#include <string>
#include <vector>

#include "puzzle/DPuzzleDoneList.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxButtonSlide;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

// The one-puzzle ranking popup (layer "LPuzzleRank"), opened by the puzzle screen with the
// "vexaRankThe" answer: the best solves by fewest moves (tab 0) or fastest time (tab 1) in fixed
// rows, and the player's own line when the player is not among them.
class LPuzzleRank : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LPuzzleRank";
    static constexpr int TAB_MOVES = 0;
    static constexpr int TAB_TIME = 1;
    static constexpr int ROWS = 10;

    // What the rows show for a table and tab: one line per fixed row, then the own line.
    struct Line {
        bool shown = false;
        bool own = false;
        std::string name, value;
    };
    struct Lines {
        std::vector<Line> rows;
        std::string meName, meValue;
    };
    // A value that cannot be read shows "--".
    static Lines Fill(const DPuzzleRankThe& rank, int tab, const std::string& userid,
                      const std::string& displayName, int rows = ROWS);

    explicit LPuzzleRank(NxSdk::NxUiContext& ui);

    void Init(const DPuzzleRankThe& d);
    void SwitchTab(int tab);
    void ShowLayer() override;

    NxSdk::NxButtonSlide* statisticSlide = nullptr;
    std::vector<NxSdk::NxText*> txtPlayers;
    std::vector<NxSdk::NxText*> txtPlayerNums;
    std::vector<vx::Node*> goIndexs;
    NxSdk::NxText* txtMe = nullptr;
    NxSdk::NxText* txtMeNum = nullptr;
    NxSdk::NxButton* btBack = nullptr;
    DPuzzleRankThe dRank;
    int Current() const { return tab_; }

private:
    void Show();

    NxSdk::NxText* txtTitle_ = nullptr;
    int tab_ = TAB_MOVES;
    vx::Connection tabChange_, backClick_;
};

}  // namespace vexaquz
