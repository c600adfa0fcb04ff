#include "puzzle/screens/PuzzleScreenLayers.h"

#include <memory>
#include <string>

#include "puzzle/screens/LGamePuzzle.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz {

void RegisterPuzzleScreenLayers(NxSdk::NxLayerRegistry& registry,
                                std::function<PuzzleScreenServices()> services) {
    // A later registration (a new world over the same registry) replaces the earlier one.
    registry.Add(std::string("UI/Layers/") + LGamePuzzle::KEY, [services](NxSdk::NxUiContext& ui) {
        return std::make_unique<LGamePuzzle>(ui, services());
    });
}

}  // namespace vexaquz
