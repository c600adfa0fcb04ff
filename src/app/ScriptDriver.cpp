/*
 * Runs a list of script commands against the live game, making one attempt at the current command
 * for each Poll call. Poll hands the command to Step, which answers Pending, Ok or Fail; Pending
 * means the same command is tried again on the next call, so waiting never blocks a frame. Nodes
 * to tap are searched in the list from VisibleNodes, topmost first, and Tap sends pointer events
 * to their centre. The step's start times and its SolveState carry progress from frame to frame,
 * and Poll renews them when a command starts. Finish emits onEnd, after which Poll and Abandon do
 * nothing.
 */
#include "app/ScriptDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>

#include "board/GamePlayManager.h"
#include "board/SfsMove.h"
#include "board/view/GamePlayBoardView.h"
#include "board/view/TableItemNode.h"
#include "common/NxUtf8.h"
#include "engine/DAIBestMove.h"
#include "runtime/Button.h"
#include "runtime/FileIo.h"
#include "runtime/KeyEvent.h"
#include "runtime/MainLoop.h"
#include "runtime/RichText.h"
#include "runtime/TextNode.h"
#include "ui_kit/NxInputField.h"
#include "ui_kit/NxLayerController.h"

namespace vexaquz {
namespace {

// Real seconds on a steady clock, so a change of the system time cannot stretch or cut a time-out.
// The value only makes sense as a difference between two calls.
double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What a text node shows, without its markup.
std::string Shown(const vx::TextNode& text) {
    std::string out;
    // A line break counts as one space, so a script can match a label that wraps over two lines by
    // writing it on one.
    for (const vx::RichSpan& span : vx::ParseRichText(text.Text()))
        out += span.lineBreak ? std::string(" ") : span.text;
    return out;
}

// The screen rectangle (pixels) a node's rectangle covers.
vx::Rect ScreenBounds(const vx::Node& node) {
    vx::Rect r = node.LocalRect();
    vx::Affine m = node.WorldMatrix();
    // The limits start inverted, so the first corner replaces all four of them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // All four corners are transformed, because after a rotation any of them may be the outermost.
    // The result is the upright box around them, which can be larger than the node itself.
    for (vx::Vec2 p : {vx::Vec2{r.x, r.y}, vx::Vec2{r.x + r.w, r.y}, vx::Vec2{r.x, r.y + r.h},
                       vx::Vec2{r.x + r.w, r.y + r.h}}) {
        vx::Vec2 q = m.Apply(p);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Strict comparisons: rectangles that merely share an edge do not overlap, so a node starting at x
// = 100 is outside a clip that ends at 100.
bool Overlaps(const vx::Rect& a, const vx::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Disjoint rectangles give a zero size rather than a negative one: spans 0 to 10 and 20 to 30 give
// x0 = 20 and x1 = 10, and the width of -10 becomes 0.
vx::Rect Intersect(const vx::Rect& a, const vx::Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Takes input: its own flags and every input group above it.
bool Enabled(const vx::Node& node) {
    // The walk starts at the node itself, so one blocked ancestor disables everything below it
    // whatever the node's own state says.
    for (const vx::Node* n = &node; n; n = n->Parent())
        if (!n->SubtreeInput()) return false;
    if (auto* b = dynamic_cast<const vx::Button*>(&node)) return b->Interactable();
    if (auto* f = dynamic_cast<const NxSdk::NxInputField*>(&node)) return f->Interactable();
    // Other kinds of node have no state of their own here and count as enabled once their
    // ancestors let input through.
    return true;
}

// The nearest enclosing layer, the node itself included, or null for a node outside any layer.
// Dump uses that null as the key of its "outside layers" section.
const NxSdk::NxLayer* LayerOf(const vx::Node& node) {
    for (const vx::Node* n = &node; n; n = n->Parent())
        if (auto* l = dynamic_cast<const NxSdk::NxLayer*>(n)) return l;
    return nullptr;
}

// The first text shown inside a node (a button's label).
std::string LabelOf(const vx::Node& node) {
    if (auto* t = dynamic_cast<const vx::TextNode*>(&node); t && node.ActiveInHierarchy()) return Shown(*t);
    // Depth first in child order. An inactive child is skipped with all it holds, and a child
    // without text passes the search on to its next sibling.
    for (const auto& child : node.Children()) {
        if (!child->ActiveSelf()) continue;
        std::string s = LabelOf(*child);
        if (!s.empty()) return s;
    }
    return {};
}

// Keeps dump lines and error messages short. The limit counts UTF-16 units, not bytes, so accented
// text is not cut earlier than plain text; the ellipsis comes on top of the limit.
std::string Cut(std::string text, size_t units = 80) {
    if (NxSdk::NxUtf8::Utf16Length(text) <= units) return text;
    return std::string(NxSdk::NxUtf8::Utf16Prefix(text, units)) + "…";
}

// The names are spelled as the enumerators are, so a dump can be searched for in the code.
const char* PositionName(NxSdk::NxLayer::Position p) {
    switch (p) {
        case NxSdk::NxLayer::Position::Bootom:
            return "Bootom";
        case NxSdk::NxLayer::Position::Middle:
            return "Middle";
        default:
            return "Top";
    }
}

}  // namespace

// What a command remembers between frames. Solve uses all of it; TapPoints uses only the played
// counter, as the index of the next point to tap. Poll drops it when a new command starts, so
// nothing leaks from one command into the next.
struct ScriptDriver::SolveState {
    // Solve goes round Ask, Asking, TapTarget and WaitReply once for each move; Start is left on
    // the first call.
    enum Phase { Start, Ask, Asking, TapTarget, WaitReply } phase = Start;
    int played = 0;
    // Both clocks at the moment the phase began, so each phase has its own time allowance instead
    // of sharing one for the whole command.
    double phaseGame = 0;
    double phaseWall = 0;
    // The position the question was asked about. WaitReply compares the board with it to see
    // whether the move was played.
    std::string fen;
    std::string move;
    vx::Node* target = nullptr;
    // Identifies the pending question; the listener ignores answers that carry another code.
    std::string code;
    bool answered = false;
    int status = 0;
    std::string body;
};

ScriptDriver::ScriptDriver(Context context, std::vector<ScriptCommand> commands)
    : ctx_(std::move(context)), commands_(std::move(commands)) {}

// Defined here because destroying the unique_ptr needs the complete SolveState, which the header
// only declares.
ScriptDriver::~ScriptDriver() = default;

bool ScriptDriver::TimedOut(double seconds) const {
    // Counted from the first Poll of the step, and both clocks must agree: with a limit of 2, a
    // step that has seen 5 game seconds in 0.3 real seconds goes on waiting.
    return ctx_.loop.GetClock().Now() - stepGame_ >= seconds && WallNow() - stepWall_ >= seconds;
}

void ScriptDriver::Poll() {
    if (done_) return;
    // An empty script passes on its first Poll.
    if (index_ >= commands_.size()) return Finish(EXIT_PASSED);
    const ScriptCommand& c = commands_[index_];
    // Runs once per command, before its first attempt. Both time-outs count from here, and with
    // the old state gone an analysis answer that arrives late finds no solve_ and is dropped.
    if (!started_) {
        started_ = true;
        stepGame_ = ctx_.loop.GetClock().Now();
        stepWall_ = WallNow();
        solve_.reset();
    }
    Outcome o = Step(c);
    if (o.kind == Outcome::Pending) return;
    if (o.kind == Outcome::Fail) return Fail(c, o.why);
    std::fprintf(ctx_.out, "ok %d %s\n", c.line, c.Text().c_str());
    // Flushed at each step, so the log shows how far the run came even if the process is killed.
    std::fflush(ctx_.out);
    ++index_;
    started_ = false;
    // The next step runs next frame, once this one's effects were drawn.
    if (c.name == "quit" || index_ >= commands_.size()) Finish(EXIT_PASSED);
}

void ScriptDriver::Abandon(const std::string& why) {
    // With no command left there is nothing to blame, so a game that closes after the script has
    // ended is not reported as a failure.
    if (done_ || index_ >= commands_.size()) return;
    Fail(commands_[index_], why);
}

void ScriptDriver::Finish(int code) {
    if (done_) return;
    // Set before the signal goes out, so a listener that calls back into Poll or Abandon finds the
    // run already over and the signal is not emitted twice.
    done_ = true;
    onEnd.Emit(code);
}

void ScriptDriver::Fail(const ScriptCommand& c, const std::string& why) {
    std::fprintf(ctx_.out, "FAIL %d %s: %s\n", c.line, c.Text().c_str(), why.c_str());
    std::fputs(Dump().c_str(), ctx_.out);
    // Out before the picture is encoded: a run past its time may be cut short by the watchdog
    // while that runs, and the step that failed must be told all the same.
    std::fflush(ctx_.out);
    std::filesystem::path shot = ctx_.dataDir / "script-failure.png";
    if (ctx_.screenshot && ctx_.screenshot(shot.string()))
        std::fprintf(ctx_.out, "screenshot: %s\n", shot.string().c_str());
    std::fflush(ctx_.out);
    // Last, because a listener may shut the game down, and the dump and the picture need it still
    // running.
    Finish(EXIT_FAILED);
}

std::vector<ScriptDriver::Visible> ScriptDriver::VisibleNodes() const {
    std::vector<Visible> out;
    vx::Stage& stage = ctx_.loop.GetStage();
    const vx::Vec2 px = stage.Screen().pixels;
    std::function<void(vx::Node&, float, int, vx::Rect)> walk = [&](vx::Node& n, float opacity, int order,
                                                                    vx::Rect clip) {
        // A hidden or dying node takes its whole subtree with it.
        if (!n.ActiveSelf() || n.PendingDestroy()) return;
        // Opacity multiplies down the tree: a child at 0.1 under a parent at 0.05 ends at 0.005,
        // below the threshold, and is treated as invisible though neither is fully transparent.
        opacity *= n.Opacity();
        if (opacity <= 0.01f) return;
        // A node without a sorting order of its own inherits the nearest one above it, so the
        // children of a popup at order 5 also count as 5.
        if (n.SortingOrder()) order = *n.SortingOrder();
        vx::Rect bounds = ScreenBounds(n);
        const bool sized = bounds.w > 0 && bounds.h > 0;
        // A node without a size cannot be tested against the clip and is kept, as it may be a mere
        // container. A node outside the clip is left out, but its children are still visited,
        // since they can lie elsewhere.
        if (!sized || Overlaps(bounds, clip)) out.push_back({&n, order});
        // The clip is passed by value, so narrowing it affects this node's descendants and not its
        // siblings. It is narrowed after the node's own test, so a node is not clipped by itself.
        if (n.ClipChildren() && sized) clip = Intersect(clip, bounds);
        for (const auto& child : n.Children())
            walk(*child, opacity, order, clip);
    };
    walk(stage.Root(), 1, 0, vx::Rect{0, 0, px.x, px.y});
    // The sort must be stable: nodes of equal order keep their tree order, parents before children
    // and earlier siblings before later ones, and the searches from the end rely on that to meet
    // the topmost first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Visible& a, const Visible& b) { return a.order < b.order; });
    return out;
}

vx::Node* ScriptDriver::FindNamed(const std::string& name, bool enabledOnly) const {
    std::vector<Visible> nodes = VisibleNodes();
    // From the top down, so when several nodes share a name the one drawn last wins. With
    // enabledOnly a disabled one is passed over and the search goes on below it.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->node->Name() == name && (!enabledOnly || Enabled(*it->node))) return it->node;
    return nullptr;
}

vx::Node* ScriptDriver::FindButtonWithText(const std::string& text, bool enabledOnly) const {
    std::vector<Visible> nodes = VisibleNodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* t = dynamic_cast<vx::TextNode*>(it->node);
        // A part of the text is enough: "Play" also finds "Play again".
        if (!t || Shown(*t).find(text) == std::string::npos) continue;
        // Climbs from the text to the nearest node that takes input, which is the button the label
        // belongs to. If that one is disabled the climb stops, so that a larger input area behind
        // the button is not tapped in its place, and the next matching text is tried.
        for (vx::Node* n = t; n; n = n->Parent()) {
            if (!n->InputEnabled()) continue;
            if (!enabledOnly || Enabled(*n)) return n;
            break;
        }
    }
    return nullptr;
}

bool ScriptDriver::TextShown(const std::string& text) const {
    // Each text node is searched on its own, so a phrase spread over two nodes is not found.
    for (const Visible& v : VisibleNodes())
        if (auto* t = dynamic_cast<vx::TextNode*>(v.node); t && Shown(*t).find(text) != std::string::npos)
            return true;
    return false;
}

GamePlayBoardView* ScriptDriver::OpenBoard() const {
    std::vector<Visible> nodes = VisibleNodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (auto* b = dynamic_cast<GamePlayBoardView*>(it->node)) return b;
    return nullptr;
}

std::string ScriptDriver::TopLayerDescription() const {
    NxSdk::NxLayerController* lc = NxSdk::NxLayerController::Instance();
    NxSdk::NxLayer* top = lc ? lc->TopLayer() : nullptr;
    if (top) return "top layer " + top->layerKey;
    std::string scene = ctx_.sceneName ? ctx_.sceneName() : std::string();
    return "no layer open, scene " + (scene.empty() ? std::string("none") : scene);
}

ScriptDriver::Outcome ScriptDriver::Tap(const ScriptCommand& c, vx::Node* node, const std::string& what) {
    // The caller looks the node up again on each attempt, so null only means not there yet until
    // the command's time has run out.
    if (!node) {
        if (!TimedOut(c.seconds)) return {};
        return {Outcome::Fail, what + " (" + TopLayerDescription() + ")"};
    }
    vx::Rect r = node->LocalRect();
    vx::Vec2 at = node->LocalToWorld({r.x + r.w / 2, r.y + r.h / 2});
    vx::InputRouter& input = ctx_.loop.Input();
    // Asks the router what a touch at the centre would really reach. The node itself, something
    // inside it (a label) or something around it (a button holding the named node) will do;
    // anything else covers it, and the tap waits for it to go away.
    vx::Node* hit = input.HitTest(at);
    if (!hit || !(hit == node || node->IsAncestorOf(*hit) || hit->IsAncestorOf(*node))) {
        if (!TimedOut(c.seconds)) return {};
        return {Outcome::Fail, "'" + node->Name() + "' is covered by '" +
                                   (hit ? hit->Name() : std::string("nothing")) + "' at its centre (" +
                                   TopLayerDescription() + ")"};
    }
    // Press and release at the same spot within one frame make a complete tap.
    input.PointerDown(0, at);
    input.PointerUp(0, at);
    return {Outcome::Ok, {}};
}

ScriptDriver::Outcome ScriptDriver::TapPoints(const ScriptCommand& c,
                                              const std::vector<std::string>& points) {
    GamePlayBoardView* board = OpenBoard();
    if (!board) {
        if (!TimedOut(TAP_GRACE_SECONDS)) return {};
        return {Outcome::Fail, "no open board (" + TopLayerDescription() + ")"};
    }
    // Points are tapped one a frame, as a player would.
    size_t next = solve_ ? size_t(solve_->played) : 0;
    if (!solve_) solve_ = std::make_unique<SolveState>();
    int col = 0, row = 0;
    // The result is not checked because the parser has already refused malformed points.
    ScriptParser::ParsePoint(points[next], col, row);
    // The board lookup takes a move, so the point is given as a move onto itself, and entry 0 is
    // the item at its start.
    TableItem* item = board->Board().GetMoveTableFromSfsMove(SfsMove(col, row, col, row))[0];
    if (!item) return {Outcome::Fail, "no point " + points[next] + " on the board"};
    Outcome o = Tap(c, &board->PointNode(*item), "point " + points[next]);
    if (o.kind != Outcome::Ok) return o;
    solve_->played = int(next + 1);
    // After the first point of a move this returns Pending, which brings the next Poll back for
    // the second one; a single tap-point is done at once.
    return solve_->played == int(points.size()) ? o : Outcome{};
}

ScriptDriver::Outcome ScriptDriver::Step(const ScriptCommand& c) {
    const std::string& n = c.name;
    NxSdk::NxLayerController* lc = NxSdk::NxLayerController::Instance();
    // Shared by the waiting commands: the condition is looked at before the time, so one that is
    // met on the very last attempt still passes.
    auto pendingOr = [&](bool met, const std::string& why) -> Outcome {
        if (met) return {Outcome::Ok, {}};
        if (!TimedOut(c.seconds)) return {};
        return {Outcome::Fail, why};
    };
    if (n == "wait") {
        // Game time alone decides here, unlike the time-outs, so a headless run passes a long wait
        // quickly.
        return ctx_.loop.GetClock().Now() - stepGame_ >= c.seconds ? Outcome{Outcome::Ok, {}} : Outcome{};
    }
    // A script's frames run back to back, faster than real time; what the server times on its
    // own clock (a watched video) needs real seconds.
    if (n == "wait-real") return WallNow() - stepWall_ >= c.seconds ? Outcome{Outcome::Ok, {}} : Outcome{};
    if (n == "wait-layer") {
        NxSdk::NxLayer* top = lc ? lc->TopLayer() : nullptr;
        // Being on top is not enough: the opening animation must be over and the controller must
        // report the layer ready, so that a tap in the next step can reach it.
        bool met = top && top->layerKey == c.args[0] && top->isLayerAnimOpenDone && lc->TopLayerReady();
        char secs[32];
        std::snprintf(secs, sizeof secs, "%g", c.seconds);
        return pendingOr(met, "layer " + c.args[0] + " not open on top after " + secs + " s (" +
                                  TopLayerDescription() + ")");
    }
    if (n == "wait-scene") {
        std::string scene = ctx_.sceneName ? ctx_.sceneName() : std::string();
        return pendingOr(scene == c.args[0], "scene " + c.args[0] + " not loaded (scene " + scene + ")");
    }
    if (n == "wait-text") return pendingOr(TextShown(c.args[0]), "no visible text '" + c.args[0] + "'");
    // The expect commands judge the current frame and never wait. A text that takes time to appear
    // needs a wait-text first.
    if (n == "expect-text") {
        if (TextShown(c.args[0])) return {Outcome::Ok, {}};
        return {Outcome::Fail, "no visible text '" + c.args[0] + "' (" + TopLayerDescription() + ")"};
    }
    if (n == "expect-no-text") {
        if (!TextShown(c.args[0])) return {Outcome::Ok, {}};
        return {Outcome::Fail, "the text '" + c.args[0] + "' is shown (" + TopLayerDescription() + ")"};
    }
    if (n == "expect-layer") {
        NxSdk::NxLayer* top = lc ? lc->TopLayer() : nullptr;
        if (top && top->layerKey == c.args[0]) return {Outcome::Ok, {}};
        return {Outcome::Fail, "layer " + c.args[0] + " is not on top (" + TopLayerDescription() + ")"};
    }
    if (n == "tap") {
        return Tap(c, FindNamed(c.args[0], true), "no visible enabled node '" + c.args[0] + "'");
    }
    if (n == "tap-text") {
        return Tap(c, FindButtonWithText(c.args[0], true),
                   "no visible enabled button with the text '" + c.args[0] + "'");
    }
    if (n == "tap-point") return TapPoints(c, {c.args[0]});
    if (n == "move") {
        // Both spellings, "h2 e2" and "h2e2", become the same four characters and are then split
        // into "h2" and "e2".
        std::string joined = c.args.size() == 2 ? c.args[0] + c.args[1] : c.args[0];
        return TapPoints(c, {joined.substr(0, 2), joined.substr(2)});
    }
    if (n == "type" || n == "type-file") {
        vx::InputRouter& input = ctx_.loop.Input();
        // Typing goes to whatever has the focus, so without a focused field the text would reach
        // nothing and the step fails at once.
        if (!input.Focused()) return {Outcome::Fail, "no text field has the focus (tap one first)"};
        std::string typed = c.args[0];
        if (n == "type-file") {
            // What a test harness left for the player to read (a captcha's answer the server wrote).
            vx::FileReadResult file = vx::ReadFile(c.args[0], 4096);
            if (!file) return {Outcome::Fail, "cannot read '" + c.args[0] + "': " + file.error};
            typed = *file.data;
            // Line ends and spaces at the end of the file are dropped, since they would otherwise
            // be typed as part of the answer.
            while (!typed.empty() && (typed.back() == '\n' || typed.back() == '\r' || typed.back() == ' '))
                typed.pop_back();
            if (typed.empty()) return {Outcome::Fail, "'" + c.args[0] + "' is empty"};
        }
        // One event per character, as a keyboard sends them.
        std::string_view text = typed;
        for (size_t pos = 0; pos < text.size();) {
            size_t from = pos;
            // Next moves pos past one whole character, so a letter of several bytes goes out as
            // one event: "tô" gives "t" and then the two bytes of "ô".
            NxSdk::NxUtf8::Next(text, pos);
            input.TextInput(text.substr(from, pos - from));
        }
        return {Outcome::Ok, {}};
    }
    if (n == "key") {
        vx::KeyEvent e;
        e.key = vx::KeyFromName(c.args[0]);
        ctx_.loop.KeyDown(e);
        return {Outcome::Ok, {}};
    }
    if (n == "open-layer") {
        if (!lc) return {Outcome::Fail, "no layer controller in this scene"};
        // Succeeds as soon as the layer has been asked for, without waiting for its animation; a
        // wait-layer has to follow before its buttons are tapped.
        if (!lc->ShowLayer(c.args[0])) return {Outcome::Fail, "no layer '" + c.args[0] + "'"};
        return {Outcome::Ok, {}};
    }
    if (n == "screenshot") {
        if (ctx_.screenshot && ctx_.screenshot(c.args[0])) return {Outcome::Ok, {}};
        return {Outcome::Fail, "cannot write the screenshot '" + c.args[0] + "'"};
    }
    if (n == "dump") {
        std::fputs(Dump().c_str(), ctx_.out);
        return {Outcome::Ok, {}};
    }
    if (n == "solve") return Solve(c);
    // Nothing to do here: Poll recognises the name and ends the run, skipping any commands after
    // it.
    if (n == "quit") return {Outcome::Ok, {}};
    return {Outcome::Fail, "unknown command"};
}

ScriptDriver::Outcome ScriptDriver::Solve(const ScriptCommand& c) {
    if (!solve_) solve_ = std::make_unique<SolveState>();
    SolveState& s = *solve_;
    const double game = ctx_.loop.GetClock().Now(), wall = WallNow();
    // Entering a phase restarts its time allowance, which late measures on both clocks just as
    // TimedOut does for the whole step.
    auto phase = [&](SolveState::Phase p) {
        s.phase = p;
        s.phaseGame = game;
        s.phaseWall = wall;
    };
    auto late = [&] { return game - s.phaseGame >= MOVE_SECONDS && wall - s.phaseWall >= MOVE_SECONDS; };
    auto ok = [] { return Outcome{Outcome::Ok, {}}; };
    if (s.phase == SolveState::Start) phase(SolveState::Ask);

    GamePlayBoardView* board = OpenBoard();
    if (!board) {
        // Once a move has been played, a missing board means the game is over, which is a success.
        // Before the first move it is given a short grace to open.
        if (s.played > 0) return ok();  // the game ended and its screen closed the board
        if (!TimedOut(TAP_GRACE_SECONDS)) return {};
        return {Outcome::Fail, "no open board (" + TopLayerDescription() + ")"};
    }
    if (s.played > 0 && !GamePlayManager::isGameRuning) return ok();
    // The count is checked only in Ask, which is reached again after the opponent's reply, so
    // "solve 2" ends when the player is to move a third time and not right after the second tap.
    if (s.played >= c.count && s.phase == SolveState::Ask) return ok();

    switch (s.phase) {
        case SolveState::Start:
        case SolveState::Ask: {
            // It may still be the opponent's turn, or the game may be starting, so this waits
            // before it fails.
            if (!GamePlayManager::isGameRuning || !GamePlayManager::isMyTurn) {
                if (!late()) return {};
                return {Outcome::Fail, "the board is not waiting for the player's move"};
            }
            if (!ctx_.http) return {Outcome::Fail, "no analysis service configured"};
            // Created at the first question and kept for later solve commands, so there is a
            // single listener however many moves are asked for.
            if (!analysis_) {
                analysis_ = std::make_unique<AIServiceManager>(*ctx_.http, ctx_.analysis);
                analysisAnswers_ = analysis_->AddListener(
                    [this](const std::string& code, int status, const std::string& body) {
                        // Drops answers when no command state exists and answers to an earlier
                        // question, such as one that came after its time-out.
                        if (!solve_ || code != solve_->code) return;
                        solve_->answered = true;
                        solve_->status = status;
                        solve_->body = body;
                    });
            }
            s.fen = board->Board().GetFENFromBoard();
            s.code = "script-" + std::to_string(c.line) + "-" + std::to_string(s.played);
            // The code and the cleared flag must be in place before the query goes out, so that an
            // answer arriving during the call is recognised and not wiped afterwards.
            s.answered = false;
            analysis_->AIQueryBestMove(s.code, s.fen, SOLVE_DEPTH);
            phase(SolveState::Asking);
            return {};
        }
        case SolveState::Asking: {
            if (!s.answered) {
                if (!late()) return {};
                return {Outcome::Fail, "the analysis service did not answer"};
            }
            if (s.status != AIServiceManager::STATUS_OK)
                return {Outcome::Fail, "the analysis service failed"};
            std::optional<DAIBestMove> answer = DAIBestMove::Parse(s.body);
            if (!answer) return {Outcome::Fail, "the analysis service's answer is unusable: " + Cut(s.body)};
            // There is no move left to play, so the command has reached its end and passes.
            if (answer->IsCheckmate()) return ok();
            s.move = answer->GetBestMove();
            // Entry 0 is the point the move starts from and entry 1 its target; either is null
            // when the answer names a point the board does not have.
            const auto points = board->Board().GetMoveTableFromSfsMove(SfsMove(s.move));
            if (!points[0] || !points[1])
                return {Outcome::Fail, "the best move '" + s.move + "' is off the board"};
            // Kept for the next phase, which taps the target on a later frame than the piece.
            s.target = &board->PointNode(*points[1]);
            Outcome o = Tap(c, &board->PointNode(*points[0]), "point " + s.move.substr(0, 2));
            if (o.kind == Outcome::Fail) return o;
            phase(SolveState::TapTarget);
            return {};
        }
        case SolveState::TapTarget: {
            Outcome o = Tap(c, s.target, "point " + s.move.substr(2));
            if (o.kind == Outcome::Fail) return o;
            if (o.kind == Outcome::Pending) return {};
            // Counts the tap, not yet a move the game accepted; WaitReply checks that.
            ++s.played;
            phase(SolveState::WaitReply);
            return {};
        }
        case SolveState::WaitReply: {
            // Both conditions are needed. Right after the tap the turn flag may still be the
            // player's while the board is unchanged, and once the player's move is made the board
            // differs while the opponent is still thinking.
            const bool moved = board->Board().GetFENFromBoard() != s.fen;
            if (moved && GamePlayManager::isMyTurn) {
                phase(SolveState::Ask);
                return {};
            }
            if (!late()) return {};
            return {Outcome::Fail,
                    moved ? "no reply after " + s.move : "the move " + s.move + " was not played"};
        }
    }
    return {};
}

std::string ScriptDriver::Dump() const {
    std::string out;
    std::string scene = ctx_.sceneName ? ctx_.sceneName() : std::string();
    out += "dump: scene " + (scene.empty() ? std::string("none") : scene) + "\n";
    NxSdk::NxLayerController* lc = NxSdk::NxLayerController::Instance();
    std::vector<const NxSdk::NxLayer*> layers;
    if (lc) {
        // Highest position first, and each stack from its end, so the topmost layer heads the
        // dump.
        for (int p = NxSdk::NxLayerController::POSITIONS - 1; p >= 0; --p) {
            const auto& stack = lc->Layers(NxSdk::NxLayer::Position(p));
            for (auto it = stack.rbegin(); it != stack.rend(); ++it)
                layers.push_back(*it);
        }
    }
    // Grouped by layer first and printed afterwards, because the visible nodes come in draw order,
    // in which the layers need not follow the order wanted here.
    std::map<const NxSdk::NxLayer*, std::vector<std::string>> lines;
    for (const Visible& v : VisibleNodes()) {
        const vx::Node& node = *v.node;
        // A node without a name cannot be addressed by tap, so it is left out.
        if (node.Name().empty()) continue;
        std::string line;
        if (auto* t = dynamic_cast<const vx::TextNode*>(&node)) {
            std::string text = Shown(*t);
            if (text.empty()) continue;
            line = "text " + node.Name() + " \"" + Cut(text) + "\"";
        } else if (node.InputEnabled()) {
            std::string label;
            if (auto* f = dynamic_cast<const NxSdk::NxInputField*>(&node))
                label = f->DisplayText();
            else
                label = LabelOf(node);
            line = std::string(dynamic_cast<const NxSdk::NxInputField*>(&node) ? "field " : "button ") +
                   node.Name() + (Enabled(node) ? " enabled" : " disabled");
            if (!label.empty()) line += " \"" + Cut(label) + "\"";
        } else {
            continue;
        }
        lines[LayerOf(node)].push_back(std::move(line));
    }
    auto section = [&](const NxSdk::NxLayer* layer, const std::string& title) {
        out += title + "\n";
        // A layer with nothing to list still gets its title line, which shows that it is open.
        auto it = lines.find(layer);
        if (it == lines.end()) return;
        for (const std::string& l : it->second)
            out += "    " + l + "\n";
    };
    for (const NxSdk::NxLayer* l : layers) {
        std::string state = l->isLayerAnimOpenDone && l->GraphicRaycaster() ? "open" : "opening";
        section(l, "  layer " + l->layerKey + " (" + PositionName(l->position) + ", " + state + ")");
    }
    if (layers.empty()) out += "  no layer open\n";
    // Nodes that belong to no layer, such as those of the scene itself, are stored under null and
    // come last.
    if (lines.count(nullptr)) section(nullptr, "  outside layers");
    return out;
}

}  // namespace vexaquz
