#pragma once

#include <memory>
#include <string>

#include "engine/AIServiceManager.h"
#include "puzzle/PuzzleSolution.h"
#include "runtime/Signal.h"

namespace vexaquz {

class GamePlayManager;

// Builds a puzzle's solution by asking the analysis client for the best move one position at a
// time, from the start until the side to move is mated. Every move is checked against the board
// rules before it is kept: a move they refuse, or an answer that is no answer, ends the line
// there (a line that says so, not a failure). A query that fails (transport or a service error)
// fails the whole build: nothing is kept, and building again asks anew.
//
// One query in flight at a time, answered on the main loop; never blocks. Destroying the line
// drops the query in flight (its answer is ignored).
class PuzzleSolutionLine {
public:
    static constexpr int DEPTH = 10;
    static constexpr int MAX_MOVES = 40;  // a line this long without a mate is cut
    static constexpr const char* CODE = "aisolution";

    enum class State { IDLE, LOADING, DONE, FAILED };

    explicit PuzzleSolutionLine(AIServiceManager& client);
    ~PuzzleSolutionLine();
    PuzzleSolutionLine(const PuzzleSolutionLine&) = delete;
    PuzzleSolutionLine& operator=(const PuzzleSolutionLine&) = delete;

    // Starts from `fen` (placement and side to move). False, state FAILED and `Failure()` set when
    // the rules cannot place it.
    bool Start(const std::string& fen);

    State GetState() const { return state_; }
    // The line as far as it has come (whole once DONE).
    const PuzzleSolution& Line() const { return line_; }
    // Why the build failed (for the log; the player sees a translated notice).
    const std::string& Failure() const { return failure_; }

    // After each move added.
    vx::Signal<> onProgress;
    // Once, when the state becomes DONE or FAILED.
    vx::Signal<> onFinished;

private:
    class Rules;

    void Ask();
    void OnAnswer(const std::string& code, int status, const std::string& data);
    void Finish(PuzzleSolution::End end);
    void Fail(std::string why);

    AIServiceManager& client_;
    std::unique_ptr<Rules> rules_;
    PuzzleSolution line_;
    State state_ = State::IDLE;
    std::string failure_;
    std::string pendingCode_;  // the code of the query in flight; empty when none
    vx::Connection listening_;
};

}  // namespace vexaquz
