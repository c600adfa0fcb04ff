#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptParser.h"
#include "engine/AIServiceManager.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"

namespace vx {
class HttpClient;
class MainLoop;
class Node;
}  // namespace vx

namespace vexaquz {

class GamePlayBoardView;

// Plays a checked script against the running game, one step a frame (called at the end of each
// frame, after drawing): taps named nodes and texts, types through the text-input events, sends
// keys, waits for layers, scenes and texts, checks what is shown, plays the open board from the
// analysis service's answers, takes screenshots. Prints "ok LINE COMMAND" per step; at the first
// failure "FAIL LINE COMMAND: why", the dump of what is on screen and a screenshot
// (script-failure.png in the data folder), then ends with EXIT_FAILED.
//
// Time: waits count the loop's clock (virtual headless: no real time). A condition that is
// never met fails once its time-out has passed in game time and in real time, so that a slow
// network on a busy machine does not fail a headless run whose frames fly.
class ScriptDriver {
public:
    static constexpr int EXIT_PASSED = 0;
    static constexpr int EXIT_FAILED = 5;
    // tap and tap-text wait this long for their node to become visible and enabled.
    static constexpr double TAP_GRACE_SECONDS = 2;
    static constexpr double MOVE_SECONDS = 30;  // solve: for an answer, a move, a reply
    static constexpr int SOLVE_DEPTH = 10;

    struct Context {
        explicit Context(vx::MainLoop& mainLoop) : loop(mainLoop) {}
        vx::MainLoop& loop;
        std::function<std::string()> sceneName;
        std::function<bool(const std::string& path)> screenshot;
        vx::HttpClient* http = nullptr;  // solve asks the analysis service through it
        AIServiceSettings analysis;
        std::filesystem::path dataDir;  // where the failure screenshot goes
        FILE* out = stdout;
    };

    ScriptDriver(Context context, std::vector<ScriptCommand> commands);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs the current step (and ends the script when it is the last one).
    void Poll();
    bool Done() const { return done_; }
    // The game ended (the player quit, a time-out) with steps left: the current one fails.
    void Abandon(const std::string& why);
    // Emitted once: EXIT_PASSED after the last step or quit, EXIT_FAILED at a failure.
    vx::Signal<int> onEnd;

    // What a script writer needs to see: the scene, the open layers (top first) with their
    // visible named nodes, texts and enabled state.
    std::string Dump() const;

private:
    struct Outcome {
        enum Kind { Pending, Ok, Fail } kind = Pending;
        std::string why;
    };
    struct Visible {
        vx::Node* node;
        int order;
    };
    struct SolveState;

    Outcome Step(const ScriptCommand& c);
    Outcome Tap(const ScriptCommand& c, vx::Node* node, const std::string& what);
    Outcome TapPoints(const ScriptCommand& c, const std::vector<std::string>& points);
    Outcome Solve(const ScriptCommand& c);
    void Finish(int code);
    void Fail(const ScriptCommand& c, const std::string& why);

    // Visible nodes of the stage, bottom first (draw order).
    std::vector<Visible> VisibleNodes() const;
    vx::Node* FindNamed(const std::string& name, bool enabledOnly) const;
    vx::Node* FindButtonWithText(const std::string& text, bool enabledOnly) const;
    bool TextShown(const std::string& text) const;
    GamePlayBoardView* OpenBoard() const;
    std::string TopLayerDescription() const;
    bool TimedOut(double seconds) const;

    Context ctx_;
    std::vector<ScriptCommand> commands_;
    size_t index_ = 0;
    bool started_ = false;
    bool done_ = false;
    double stepGame_ = 0;
    double stepWall_ = 0;
    std::unique_ptr<SolveState> solve_;
    std::unique_ptr<AIServiceManager> analysis_;
    vx::Connection analysisAnswers_;
    vx::Lifetime life_;
};

}  // namespace vexaquz
