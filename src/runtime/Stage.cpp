/*
 * Turns the node tree into flat lists and applies queued tree changes. Walk carries matrix,
 * opacity, sorting order and clip from parent to child; Draw uses it to fill items_, and
 * CollectReceivers uses the same descent for input, so drawing and hit order follow one sort rule.
 * Screen size and scaler both end in SetScreenSize, which resizes the root. SetScene and
 * QueueDestroy merely record requests; Flush carries them out and must not run while a list of
 * node pointers is still in use.
 */
#include "runtime/Stage.h"

#include <algorithm>

#include "runtime/DrawContext.h"
#include "runtime/Renderer.h"

namespace vx {
namespace {

// No value means unclipped, while a rectangle of zero size clips everything. Disjoint inputs
// therefore give an empty rectangle, not nullopt: x spans 0..10 and 20..30 give x0 = 20, x1 = 10
// and width 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Under rotation the result is the upright box around the turned corners, so it is larger than the
// shape: a 10 x 10 square turned by 45 degrees gives a box about 14.1 wide.
Rect Bounds(const Affine& m, const Rect& r) {
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

template <typename Visit>
void Walk(const Node& node, const Affine& parent, int order, const std::optional<Rect>& clip, Visit&& visit,
          bool skipTransparent, float opacity) {
    if (!node.ActiveSelf()) return;
    float op = opacity * node.Opacity();
    if (skipTransparent && op <= 0) return;
    if (!skipTransparent && !node.SubtreeInput()) return;  // collecting receivers: input group off
    Affine world = parent * node.LocalMatrix();
    // A node's own order replaces the inherited one for its whole subtree, until a descendant sets
    // another.
    if (auto o = node.SortingOrder()) order = *o;
    visit(node, world, op, order, clip);
    if (node.ChildCount() == 0) return;
    std::optional<Rect> childClip = clip;
    // The node was visited with the clip it inherited; its own rectangle limits just its
    // descendants.
    if (node.ClipChildren()) childClip = Intersect(clip, Bounds(world, node.LocalRect()));
    for (auto& c : node.Children())
        Walk(*c, world, order, childClip, visit, skipTransparent, op);
}

}  // namespace

Stage::Stage(Vec2 screenPixels) : root_(std::make_unique<Node>("root")) {
    root_->SetPivot({0, 0});
    root_->SetStageRecursive(this);
    auto scene = std::make_unique<Node>("scene");
    scene->SetStretch(true);
    scene_ = &root_->AddChild(std::move(scene));
    // Needs root_ to exist, because it writes the scale and size to the root.
    SetScreenSize(screenPixels);
}

Stage::~Stage() {
    // The tree goes while the other members still exist. Left to member order, doomed_ would be
    // destroyed before root_, and a node destructor that queues another node would write to a dead
    // vector.
    doomed_.clear();
    nextScene_.reset();
    root_.reset();
}

void Stage::SetScene(std::unique_ptr<Node> scene) {
    if (!scene) scene = std::make_unique<Node>("scene");
    // A second call before Flush() replaces the waiting scene, which is destroyed right here.
    nextScene_ = std::move(scene);
}

void Stage::SetScaler(const UiScaler& scaler) {
    scaler_ = scaler;
    SetScreenSize(screen_.pixels);
}

void Stage::SetScreenSize(Vec2 pixels) {
    ScreenInfo info;
    // At least one pixel each way, so a window of size 0 x 0 is treated as 1 x 1.
    info.pixels = {std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)};
    info.scale = scaler_.ScaleFor(info.pixels);
    info.units = scaler_.CanvasSize(info.pixels);
    bool changed = !(info.pixels == screen_.pixels) || info.scale != screen_.scale;
    screen_ = info;
    root_->SetScale(info.scale);
    root_->SetSize(info.units);
    // Emitted last, so listeners already see the resized root.
    if (changed) onScreenChanged.Emit(screen_);
}

void Stage::Collect(const Node& node, const Affine& parent, float opacity, int order,
                    const std::optional<Rect>& clip) {
    Walk(
        node, parent, order, clip,
        [this](const Node& n, const Affine& world, float op, int ord, const std::optional<Rect>& c) {
            items_.push_back({&n, world, op, ord, c});
        },
        true, opacity);
}

void Stage::Draw(Renderer& renderer) {
    items_.clear();
    Collect(*root_, Affine{}, 1, 0, std::nullopt);
    // Stable, so equal orders keep tree order: nodes with orders 0, 5, 0 are drawn first, third,
    // second.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
    DrawContext ctx{renderer, text_};
    std::optional<Rect> clip;
    renderer.SetClip(clip);
    for (const DrawItem& item : items_) {
        // The renderer is told about a clip just when it differs from the previous item's.
        if (item.clip != clip) {
            clip = item.clip;
            renderer.SetClip(clip);
        }
        item.node->Draw(ctx, item.world, item.opacity);
    }
    if (clip) renderer.SetClip(std::nullopt);
}

void Stage::CollectReceivers(std::vector<Receiver>& out) const {
    struct Found {
        Receiver r;
        int order;
    };
    std::vector<Found> found;
    // Passing false for skipTransparent keeps fully transparent nodes as receivers, and leaves out
    // subtrees whose input is off.
    Walk(
        *root_, Affine{}, 0, std::nullopt,
        [&](const Node& n, const Affine& world, float, int ord, const std::optional<Rect>& c) {
            if (n.InputEnabled()) found.push_back({{const_cast<Node*>(&n), world, c}, ord});
        },
        false, 1);
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.order < b.order; });
    out.clear();
    for (auto& f : found)
        out.push_back(f.r);
}

std::vector<const Node*> Stage::LastDrawOrder() const {
    std::vector<const Node*> order;
    for (auto& i : items_)
        order.push_back(i.node);
    return order;
}

void Stage::QueueDestroy(Node& node) {
    // The watch tells Flush() whether the node still exists, so queuing a node twice, or together
    // with its ancestor, is harmless.
    doomed_.emplace_back(&node, node.Life().Watch());
}

void Stage::Flush() {
    // Destruction may queue more (a destructor destroying a neighbour): loop until quiet.
    while (!doomed_.empty()) {
        // Destructors may append to doomed_, so the loop runs over a list they cannot touch.
        auto batch = std::move(doomed_);
        doomed_.clear();
        for (auto& [node, alive] : batch) {
            if (!alive.Alive()) continue;  // already gone with an ancestor
            if (node == root_.get()) continue;
            if (node == scene_) {
                // scene_ must keep pointing at a node, so a destroyed scene is swapped for an
                // empty one below.
                SetScene(nullptr);
                continue;
            }
            if (node->Parent()) node->Detach().reset();
        }
    }
    if (nextScene_) {
        // Taken out first, so that a SetScene call made by a destructor or listener from here on
        // waits for the next Flush().
        auto incoming = std::move(nextScene_);
        incoming->SetStretch(true);
        auto old = scene_->Detach();
        // Index 0 keeps the scene beneath the root's other children at equal order. The old scene
        // is released after scene_ has moved on, so its destructors never see a dangling scene_.
        scene_ = &root_->InsertChild(0, std::move(incoming));
        old.reset();
        onSceneChanged.Emit(*scene_);
    }
}

}  // namespace vx
