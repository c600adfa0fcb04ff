#pragma once

#include <string>
#include <vector>

#include "backend/NxWebServiceController.h"
#include "economy/UIPuzzlePackageItem.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

// The puzzle package screen (layer "LPuzzlePackage"): packages of energy, hints and undos bought
// with gold, opened whenever the player runs short of one of them. A purchase adds to the bag
// what the answer granted, shows it in "LReward" and lets the game refresh its puzzle counts.
class LPuzzlePackage : public NxSdk::NxLayer, public PuzzlePackageOwner {
public:
    static constexpr const char* KEY = "LPuzzlePackage";
    // The packages the screen offers, by their shop items' image ids.
    static inline const std::vector<std::string> PACKAGES = {"quz.vexa.pack1", "quz.vexa.pack2",
                                                             "quz.vexa.pack3"};

    explicit LPuzzlePackage(NxSdk::NxUiContext& ui);

    void PackItemSelect(UIPuzzlePackageItem& tile) override;
    // "OK" in the confirmation: the purchase is sent for the selected tile.
    void ConfirmBuy();

    void ShowLayer() override;
    void HideLayer() override;

    std::vector<UIPuzzlePackageItem*> uiPacks;
    NxSdk::NxText* txtGold = nullptr;
    NxSdk::NxButton* btClose = nullptr;
    UIPuzzlePackageItem* uiSelected = nullptr;
    bool Pending() const { return pending_; }

private:
    void ShowGold();
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);

    NxSdk::NxText* txtTitle_ = nullptr;
    bool pending_ = false;
    vx::Connection web_, closeClick_;
};

}  // namespace vexaquz
