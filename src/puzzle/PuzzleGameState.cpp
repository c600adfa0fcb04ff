/*
 * Listens to the web service and routes successful answers by code: daily and energy bodies are
 * parsed, stored and then signalled, while a solve only raises a counter. A body that cannot be
 * parsed is logged and changes nothing.
 */
#include "puzzle/PuzzleGameState.h"

#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "runtime/Log.h"

namespace vexaquz {

namespace {
PuzzleGameState* g_instance = nullptr;
}

using NxSdk::WebService::NxWebServiceStatus;

PuzzleGameState::PuzzleGameState(NxSdk::WebService::NxWebServiceController& web, DatabaseManager& store)
    : store_(store) {
    // The first object keeps the pointer. A second one alive beside it still listens, but
    // Instance() does not return it, and its destructor leaves the pointer alone.
    if (!g_instance) g_instance = this;
    listening_ = web.AddListener([this](const std::string& code, NxWebServiceStatus status,
                                        const std::string& data, const std::string&) {
        if (status != NxWebServiceStatus::OK) return;
        if (code == APICode::VEXA_DAILY)
            ApplyDaily(data);
        else if (code == APICode::VEXA_ENERGIE)
            ApplyEnergy(data);
        else if (code == APICode::USER_GIAITHE)
            ++solves_;
    });
}

PuzzleGameState::~PuzzleGameState() {
    if (g_instance == this) g_instance = nullptr;
}

PuzzleGameState* PuzzleGameState::Instance() {
    return g_instance;
}

void PuzzleGameState::ApplyDaily(const std::string& data) {
    auto parsed = vx::ParseRecord<DPuzzleDaily>(data);
    if (!parsed) {
        // The record stays as it was: the panel keeps what it showed.
        vx::LogWarning("puzzle", "vexaDaily answer unreadable: " + parsed.error);
        return;
    }
    daily.SetPuzzleDaily(std::move(*parsed));
    OnDailyChanged.Emit();
}

void PuzzleGameState::ApplyEnergy(const std::string& data) {
    auto parsed = vx::ParseRecord<DPuzzleEnergie>(data);
    if (!parsed) {
        vx::LogWarning("puzzle", "vexaEnergie answer unreadable: " + parsed.error);
        return;
    }
    energy = std::move(*parsed);
    // The record and the store's count are both set before the signal, so a listener reading
    // either sees the new figures.
    store_.ReplateUserNunberItem(ProductType::PUZZLE, std::string(ShopImgID::PUZZLE_ENERGINE),
                                 energy->puzzle_energie);
    OnEnergyChanged.Emit(energy->GetCountDown());
}

}  // namespace vexaquz
