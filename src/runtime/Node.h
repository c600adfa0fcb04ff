#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Lifetime.h"
#include "runtime/Math.h"

namespace vx {

class Stage;
struct DrawContext;
struct PointerEvent;
struct KeyEvent;
struct WheelEvent;

// Space kept free around a stretched node, in the parent's units.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// One element of the scene graph. Stores its local transform (position, scale, rotation, pivot,
// anchor), a rectangle size, flags (active, input, clipping), an opacity group factor and an
// optional sorting order that makes it a drawing surface. Owns its children; its parent and
// stage pointers are non-owning and kept in step by AddChild/Detach.
//
// Geometry: a node's local origin is its pivot point; its rectangle spans
// [-pivot * size, (1 - pivot) * size]. Position is the offset of the pivot from the anchor
// point in the parent's rectangle (anchor (0.5, 0.5) = parent centre; (0, 0) = top-left).
// Units are the stage's reference units; x right, y down, rotation in degrees clockwise.
//
// Lifetime: Life() ends with the node, which cancels its scheduler work and tweens.
// Not copyable (identity).
class Node {
public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const Lifetime& Life() const { return life_; }

    // --- Tree ---
    // Creates a child of type T at the end of the children: `auto& label = node.Add<TextNode>("title");`
    template <typename T, typename... Args>
    T& Add(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *child;
        AddChild(std::move(child));
        return ref;
    }
    Node& AddChild(std::unique_ptr<Node> child);
    Node& InsertChild(size_t index, std::unique_ptr<Node> child);
    // Removes this node from its parent and hands it over (null when it has no parent).
    std::unique_ptr<Node> Detach();
    // Destroys this node: at the stage's end-of-frame point when it is on a stage (so a node can
    // destroy itself from its own click handler), at once otherwise (it must then have a parent).
    void Destroy();
    void DestroyChildren();
    bool PendingDestroy() const { return pendingDestroy_; }

    Node* Parent() const { return parent_; }
    Stage* GetStage() const { return stage_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Node* Find(std::string_view path) const;
    bool IsAncestorOf(const Node& other) const;

    // A copy of this node and its subtree, detached: names, transforms, sizes, flags, opacity,
    // sorting orders and each class's display state (texture, tint, text, shared material...).
    // Not copied: parent, stage, listeners, timers and tweens (they belong to the original), and
    // children already queued for destruction. Null, logged, when a node of the subtree is of a
    // class that does not say how it is copied (see CloneSelf).
    std::unique_ptr<Node> Clone() const;

    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // --- Transform ---
    Vec2 Position() const { return position_; }
    void SetPosition(Vec2 p) { position_ = p; }
    Vec2 Scale() const { return scale_; }
    void SetScale(Vec2 s) { scale_ = s; }
    void SetScale(float s) { scale_ = {s, s}; }
    float Rotation() const { return rotation_; }
    void SetRotation(float degrees) { rotation_ = degrees; }
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    Vec2 Anchor() const { return anchor_; }
    void SetAnchor(Vec2 a) { anchor_ = a; }
    // Size of the rectangle; a stretched node takes its parent's size less the insets.
    Vec2 Size() const;
    void SetSize(Vec2 s) { size_ = s; }
    void SetStretch(bool stretch, Insets insets = {});
    bool Stretched() const { return stretch_; }
    Insets StretchInsets() const { return insets_; }

    Rect LocalRect() const;
    // Parent's local space <- this node's local space.
    Affine LocalMatrix() const;
    // Stage pixels <- this node's local space.
    Affine WorldMatrix() const;
    Vec2 LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    Vec2 WorldPosition() const { return LocalToWorld({0, 0}); }
    // Moves the node so its pivot lands on a world point (keeps parent, rotation, scale).
    void SetWorldPosition(Vec2 world);

    // --- Flags ---
    void SetActive(bool active);
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    // Opacity group: multiplies the opacity of this node and everything below it.
    void SetOpacity(float opacity);
    float Opacity() const { return opacity_; }
    float WorldOpacity() const;
    // A node with a sorting order is a drawing surface: it and its subtree draw in the order of
    // the surfaces' sorting orders, then tree order. Nodes without one draw with their nearest
    // surface ancestor (the stage root is surface 0).
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    void ClearSortingOrder() { sortingOrder_.reset(); }
    std::optional<int> SortingOrder() const { return sortingOrder_; }
    // Clips the drawing of the subtree to this node's rectangle (its bounding box when rotated).
    void SetClipChildren(bool clip) { clipChildren_ = clip; }
    bool ClipChildren() const { return clipChildren_; }

    // --- Input ---
    // An input receiver takes the pointer when it is active in the hierarchy and enabled here.
    void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    bool InputEnabled() const { return inputEnabled_; }
    // Input group: switched off, no receiver in this subtree (this node included) takes the
    // pointer; it goes to what lies below, as if they were not there. On by default.
    void SetSubtreeInput(bool enabled) { subtreeInput_ = enabled; }
    bool SubtreeInput() const { return subtreeInput_; }
    // Whether a point in local units is on this node (default: inside its rectangle).
    virtual bool HitTest(Vec2 local) const { return LocalRect().Contains(local); }
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnClick(PointerEvent&) {}
    // Drags go to the nearest receiver, from the pressed one up, that handles them.
    virtual bool HandlesDrag() const { return false; }
    virtual void OnDragBegin(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnDragEnd(PointerEvent&) {}
    // Keyboard focus (see InputRouter::SetFocus): keys and typed text go to the focused node.
    // Setting `handled` on a key keeps it from the game's own keys (Esc is back, Enter submits).
    virtual void OnKeyDown(KeyEvent&) {}
    // Committed text (a typed character, a finished IME composition), UTF-8.
    virtual void OnTextInput(std::string_view /*utf8*/) {}
    // The IME's composition in progress (empty when it ends); `cursor` in code points.
    virtual void OnTextEditing(std::string_view /*utf8*/, int /*cursor*/) {}
    virtual void OnFocusChanged(bool /*focused*/) {}
    // A wheel over this receiver or a descendant: offered from the receiver up until handled.
    virtual void OnWheel(WheelEvent&) {}

    // --- Drawing ---
    // Draws this node only (children are drawn by the stage). `world` maps local units to pixels.
    virtual void Draw(DrawContext&, const Affine& /*world*/, float /*opacity*/) const {}

protected:
    // A new node of exactly this class holding this class's own state, without children; the
    // Node part (transform, flags...) is copied by Clone. Every class that can be copied
    // overrides it; a class that does not is refused by Clone rather than sliced into its base.
    virtual std::unique_ptr<Node> CloneSelf() const { return std::make_unique<Node>(); }

    // Called when ActiveInHierarchy() changes, including on attach and detach.
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}
    // Called after the node joined (stage != null) or left a stage.
    virtual void OnStageChanged(Stage* /*stage*/) {}

private:
    friend class Stage;
    void SetStageRecursive(Stage* stage);
    void NotifyActive(bool nowActive);

    std::string name_;
    Lifetime life_;
    Node* parent_ = nullptr;
    Stage* stage_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;

    Vec2 position_;
    Vec2 scale_{1, 1};
    float rotation_ = 0;
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchor_{0.5f, 0.5f};
    Vec2 size_;
    Insets insets_;
    bool stretch_ = false;

    bool active_ = true;
    bool inputEnabled_ = false;
    bool subtreeInput_ = true;
    bool clipChildren_ = false;
    bool pendingDestroy_ = false;
    float opacity_ = 1;
    std::optional<int> sortingOrder_;
};

}  // namespace vx
