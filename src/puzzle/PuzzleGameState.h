#pragma once

#include <map>
#include <optional>
#include <string>

#include "backend/NxWebServiceController.h"
#include "puzzle/DPuzzleEnergie.h"
#include "puzzle/PuzzleDailyState.h"
#include "puzzle/PuzzleSolution.h"
#include "runtime/Signal.h"

namespace vexaquz {

class DatabaseManager;

// The puzzle state the whole game shares, kept apart from any screen so that an answer that
// arrives while no screen waits for it is not lost: the daily record (replaced by every
// successful "vexaDaily"), the player's energy (every successful "vexaEnergie" sets the bag's
// energy count) and the count of solves reported. Screens read it and redraw on the signals, which fire after
// the state changed.
//
// One per run, made with the app's singletons; Instance() is it while it lives (null otherwise).
class PuzzleGameState {
public:
    PuzzleGameState(NxSdk::WebService::NxWebServiceController& web, DatabaseManager& store);
    ~PuzzleGameState();
    PuzzleGameState(const PuzzleGameState&) = delete;
    PuzzleGameState& operator=(const PuzzleGameState&) = delete;

    static PuzzleGameState* Instance();

    PuzzleDailyState daily;
    // The last energy record; absent until the first answer.
    std::optional<DPuzzleEnergie> energy;
    // Solution lines built this run, by SolutionKey: a review opened again asks nothing.
    std::map<std::string, PuzzleSolution> solutions;
    static std::string SolutionKey(const std::string& puzzleId, const std::string& fen) {
        return puzzleId + "\n" + fen;
    }

    // After a new daily record was stored.
    vx::Signal<> OnDailyChanged;
    // After the energy count was set: the seconds to the next energy point (0: none due).
    vx::Signal<double> OnEnergyChanged;
    // Successful "userGiaiThe" answers of the run: lists of solved puzzles kept by screens that
    // were not listening (hidden, or not made yet) compare it to know they are out of date.
    int Solves() const { return solves_; }

    // What a successful answer does (the listener calls these; so can a test).
    void ApplyDaily(const std::string& data);
    void ApplyEnergy(const std::string& data);

private:
    DatabaseManager& store_;
    int solves_ = 0;
    vx::Connection listening_;
};

}  // namespace vexaquz
