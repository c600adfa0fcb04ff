#pragma once

#include "puzzle/DPuzzleRank.h"
#include "ui_kit/NxPanel.h"

namespace NxSdk {
class NxText;
class NxUiContext;
}  // namespace NxSdk
namespace vx {
class ImageNode;
}

namespace vexaquz {

// One row of the statistics' ranking: the rank (a picture for the first places, else the
// number, "--" without one), the player's name in the rank colours with the VIP mark, and the
// puzzles solved with their total time.
class UIPuzzleRankItem : public NxSdk::NxPanel {
public:
    static constexpr float HEIGHT = 112;

    explicit UIPuzzleRankItem(NxSdk::NxUiContext& ui, std::string name = "UIPuzzleRankItem");

    void LoadRank(const DPuzzleRankItem& d, bool own);

    vx::ImageNode* imgRank = nullptr;
    NxSdk::NxText* txtRank = nullptr;
    NxSdk::NxText* txtName = nullptr;
    NxSdk::NxText* txtVip = nullptr;
    NxSdk::NxText* txtPuzzleNumber = nullptr;
    NxSdk::NxText* txtPuzzleTime = nullptr;
    DPuzzleRankItem dRankItem;

private:
    NxSdk::NxUiContext& ui_;
};

}  // namespace vexaquz
