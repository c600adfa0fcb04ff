#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Lifetime.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "runtime/UiScaler.h"

namespace vx {

class Renderer;
class TextEngine;

struct ScreenInfo {
    Vec2 pixels;      // output size in pixels
    float scale = 1;  // pixels per unit
    Vec2 units;       // output size in units (the root's size)
};

// The root of the scene graph on one screen. Stores the root node (scaled by the UI scaler so
// that its size is the screen in units), the current scene (the root's first child, replaced
// with SetScene), the nodes waiting for destruction, and the per-frame draw list.
// Children added to Root() directly, next to the scene, survive scene changes.
//
// Structural changes that would break a traversal are deferred to one point, Flush(), which the
// main loop calls at the end of every frame: Node::Destroy and SetScene take effect there.
class Stage {
public:
    explicit Stage(Vec2 screenPixels = UiScaler::REFERENCE);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    Node& Root() { return *root_; }
    const Node& Root() const { return *root_; }
    // The current scene's root (an empty node filling the screen until a scene is set).
    Node& Scene() { return *scene_; }
    // Replaces the scene at the next Flush(); the old scene and all its work are destroyed there.
    void SetScene(std::unique_ptr<Node> scene);

    void SetScaler(const UiScaler& scaler);
    const UiScaler& Scaler() const { return scaler_; }
    void SetScreenSize(Vec2 pixels);
    const ScreenInfo& Screen() const { return screen_; }
    // Screen size or scale changes.
    Signal<const ScreenInfo&> onScreenChanged;
    // A scene set with SetScene has replaced the previous one (emitted from Flush, once the old
    // scene is gone).
    Signal<Node&> onSceneChanged;

    // Pixels <-> units of the root.
    Vec2 ScreenToUnits(Vec2 pixels) const { return pixels * (1 / screen_.scale); }

    void SetTextEngine(TextEngine* text) { text_ = text; }
    TextEngine* Text() const { return text_; }
    Color clearColor = Color::Black();

    // Draws the tree: surfaces by sorting order, then tree order.
    void Draw(Renderer& renderer);
    // Input receivers in draw order (last = top-most), each with its world matrix.
    struct Receiver {
        Node* node;
        Affine world;
        std::optional<Rect> clip;  // pixels; points outside miss
    };
    void CollectReceivers(std::vector<Receiver>& out) const;

    // Applies deferred destruction and scene changes.
    void Flush();

    // The nodes drawn in the last Draw(), bottom first (for tests and tools).
    std::vector<const Node*> LastDrawOrder() const;

private:
    friend class Node;
    void QueueDestroy(Node& node);
    struct DrawItem {
        const Node* node;
        Affine world;
        float opacity;
        int order;
        std::optional<Rect> clip;
    };
    void Collect(const Node& node, const Affine& parent, float opacity, int order,
                 const std::optional<Rect>& clip);

    UiScaler scaler_;
    ScreenInfo screen_;
    std::unique_ptr<Node> root_;
    Node* scene_ = nullptr;
    std::unique_ptr<Node> nextScene_;
    std::vector<std::pair<Node*, Lifetime::Weak>> doomed_;
    TextEngine* text_ = nullptr;
    std::vector<DrawItem> items_;
};

}  // namespace vx
