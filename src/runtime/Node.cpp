/*
 * Maintains a tree of owned nodes and works out sizes, matrices, activity and opacity from it on
 * demand. Nothing derived is cached: queries recompute from the parent links, so a setter has
 * nothing to invalidate. Attaching and detaching compare ActiveInHierarchy before and after the
 * relink, then send stage and activity changes down the subtree through SetStageRecursive and
 * NotifyActive. On a stage, Destroy only marks and queues the node, while off stage it detaches
 * and deletes at once.
 */
#include "runtime/Node.h"

#include <algorithm>
#include <typeinfo>

#include "runtime/Log.h"
#include "runtime/Stage.h"

namespace vx {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children go first, deepest first, while their parent is still whole.
    while (!children_.empty())
        children_.pop_back();
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    return InsertChild(children_.size(), std::move(child));
}

Node& Node::InsertChild(size_t index, std::unique_ptr<Node> child) {
    // Taken before the pointer is moved into the vector; the node itself stays at the same
    // address, so the reference remains good for the return value.
    Node& ref = *child;
    if (child->parent_) {
        LogError("node", "InsertChild: '" + child->name_ + "' already has a parent");
    }
    // Must be read before parent_ changes. A detached active node counts as active, so attaching
    // it below an inactive parent reports a change to false.
    bool wasActive = child->ActiveInHierarchy();
    child->parent_ = this;
    // An index past the end appends.
    children_.insert(children_.begin() + std::min(index, children_.size()), std::move(child));
    if (ref.stage_ != stage_) ref.SetStageRecursive(stage_);
    bool nowActive = ref.ActiveInHierarchy();
    if (wasActive != nowActive) ref.NotifyActive(nowActive);
    return ref;
}

std::unique_ptr<Node> Node::Detach() {
    if (!parent_) return nullptr;
    bool wasActive = ActiveInHierarchy();
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // The owning pointer is moved out before the erase; erasing the slot while it still owned the
    // node would delete this object in the middle of its own method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    if (stage_) SetStageRecursive(nullptr);
    // Without a parent only active_ counts, so an active node taken from an inactive parent
    // becomes active here. The two states differ, which makes !wasActive the new one.
    if (wasActive != ActiveInHierarchy()) NotifyActive(!wasActive);
    return self;
}

void Node::Destroy() {
    if (pendingDestroy_) return;
    if (stage_) {
        pendingDestroy_ = true;
        stage_->QueueDestroy(*this);
        return;
    }
    if (!parent_) {
        LogError("node", "Destroy: '" + name_ + "' has no parent and no stage; its owner must delete it");
        return;
    }
    // Deletes this object, so no member may be touched afterwards.
    Detach().reset();
}

void Node::DestroyChildren() {
    for (auto& c : children_)
        c->Destroy();
}

// Walks one name per step and takes the first child that matches, without backtracking to a later
// sibling of the same name. An empty path returns this node.
Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (node && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : node->children_) {
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(node);
}

bool Node::IsAncestorOf(const Node& other) const {
    for (const Node* p = other.parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

std::unique_ptr<Node> Node::Clone() const {
    std::unique_ptr<Node> copy = CloneSelf();
    // A class that inherits CloneSelf gets an object of its base class; comparing the dynamic
    // types catches that before any state is copied.
    if (!copy || typeid(*copy) != typeid(*this)) {
        LogError("node", "Clone: '" + name_ + "' is of a class that cannot be copied (" +
                             typeid(*this).name() + " has no CloneSelf)");
        return nullptr;
    }
    copy->name_ = name_;
    copy->position_ = position_;
    copy->scale_ = scale_;
    copy->rotation_ = rotation_;
    copy->pivot_ = pivot_;
    copy->anchor_ = anchor_;
    copy->size_ = size_;
    copy->insets_ = insets_;
    copy->stretch_ = stretch_;
    // Written directly and before the children are attached, so AddChild below measures their
    // activity against the copy's final flag.
    copy->active_ = active_;
    copy->inputEnabled_ = inputEnabled_;
    copy->subtreeInput_ = subtreeInput_;
    copy->clipChildren_ = clipChildren_;
    copy->opacity_ = opacity_;
    copy->sortingOrder_ = sortingOrder_;
    for (const auto& child : children_) {
        if (child->pendingDestroy_) continue;
        std::unique_ptr<Node> childCopy = child->Clone();
        // One child that cannot be copied discards the whole partial copy.
        if (!childCopy) return nullptr;
        copy->AddChild(std::move(childCopy));
    }
    return copy;
}

size_t Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return size_t(std::find_if(s.begin(), s.end(), [this](auto& c) { return c.get() == this; }) - s.begin());
}

void Node::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    size_t from = SiblingIndex();
    index = std::min(index, s.size() - 1);
    if (from == index) return;
    auto self = std::move(s[from]);
    // The index is the final position, after removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size() - 1);
}

Vec2 Node::Size() const {
    if (!stretch_ || !parent_) return size_;
    // Recurses through stretched ancestors up to the first with a size of its own. A parent 300
    // wide with insets 20 and 30 gives 250; insets larger than the parent give 0, not a negative
    // size.
    Vec2 p = parent_->Size();
    return {std::max(0.0f, p.x - insets_.left - insets_.right),
            std::max(0.0f, p.y - insets_.top - insets_.bottom)};
}

void Node::SetStretch(bool stretch, Insets insets) {
    stretch_ = stretch;
    insets_ = insets;
}

Rect Node::LocalRect() const {
    Vec2 s = Size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Affine Node::LocalMatrix() const {
    Vec2 origin = position_;
    if (parent_) {
        Vec2 ps = parent_->Size();
        Vec2 pp = parent_->pivot_;
        if (stretch_) {
            Vec2 s = Size();
            // The parent's origin is its pivot, so its left edge lies at -pp.x * ps.x. With width
            // 300, both pivots 0.5 and insets 20 and 30, x is -150 + 20 + 125 = -5. The anchor
            // plays no part when stretched.
            origin += Vec2{-pp.x * ps.x + insets_.left + pivot_.x * s.x,
                           -pp.y * ps.y + insets_.top + pivot_.y * s.y};
        } else {
            origin += Vec2{(anchor_.x - pp.x) * ps.x, (anchor_.y - pp.y) * ps.y};
        }
    }
    if (rotation_ == 0) return {scale_.x, 0, 0, scale_.y, origin.x, origin.y};
    return Affine::Make(origin, rotation_, scale_);
}

Affine Node::WorldMatrix() const {
    Affine m = LocalMatrix();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->LocalMatrix() * m;
    return m;
}

void Node::SetWorldPosition(Vec2 world) {
    if (!parent_) {
        position_ = world;
        return;
    }
    Vec2 inParent = parent_->WorldToLocal(world);
    Vec2 current = LocalMatrix().Apply({0, 0});
    // Adding the difference keeps the anchor or inset offset out of position_. With position 10
    // and offset -150 the pivot is at -140; a target of -100 adds 40, giving position 50.
    position_ += inParent - current;
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    bool was = ActiveInHierarchy();
    active_ = active;
    bool now = ActiveInHierarchy();
    if (was != now) NotifyActive(now);
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::NotifyActive(bool nowActive) {
    OnActiveChanged(nowActive);
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        // A child switched off itself was inactive before and stays so, hence its subtree hears
        // nothing.
        if (c->active_) c->NotifyActive(nowActive);
    }
}

void Node::SetOpacity(float opacity) {
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
}

float Node::WorldOpacity() const {
    float o = 1;
    for (const Node* n = this; n; n = n->parent_)
        o *= n->opacity_;
    return o;
}

void Node::SetStageRecursive(Stage* stage) {
    stage_ = stage;
    for (auto& c : children_)
        c->SetStageRecursive(stage);
    // Runs after the descendants' own callbacks, when the whole subtree already holds the new
    // stage pointer.
    OnStageChanged(stage);
}

}  // namespace vx
