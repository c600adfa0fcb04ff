#pragma once

#include <functional>

#include "engine/AIServiceManager.h"

namespace NxSdk {
class NxLayerRegistry;
}
namespace vx {
class HttpClient;
class Renderer;
}  // namespace vx

namespace vexaquz {

class ChessStyleCatalog;
class PuzzleScreenHost;

// What the puzzle screens are built with; everything must outlive the screens.
struct PuzzleScreenServices {
    vx::HttpClient* http = nullptr;  // the engine client's transfers
    AIServiceSettings analysis;      // the analysis service's address and token
    ChessStyleCatalog* styles = nullptr;
    vx::Renderer* renderer = nullptr;  // null: no pictures (logic tests)
    PuzzleScreenHost* host = nullptr;  // null: no ads, no menu bar
};

// Puts the puzzle screens ("LGamePuzzle", ...) into the registry under "UI/Layers/<Key>". Each
// screen takes its services from `services` when it is built (board styles change once
// start-up has made the asset catalogue).
void RegisterPuzzleScreenLayers(NxSdk::NxLayerRegistry& registry,
                                std::function<PuzzleScreenServices()> services);

}  // namespace vexaquz
