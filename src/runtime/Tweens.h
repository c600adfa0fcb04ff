#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/Easing.h"
#include "runtime/FrameTime.h"
#include "runtime/Lifetime.h"
#include "runtime/Math.h"

namespace vx {

class Node;
class Tweens;

using TweenId = uint64_t;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate direction
};

// Chainable settings of a tween just made; a stale reference (tween ended) does nothing.
//     tweens.Move(piece, {120, 40}, 0.25).SetEase(Ease::OutQuad).OnComplete([&] { Land(); });
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(Tweens* tweens, TweenId id) : tweens_(tweens), id_(id) {}

    TweenRef& SetEase(Ease ease);
    TweenRef& SetDelay(double seconds);
    // count < 0 loops forever; the loop count includes the first run.
    TweenRef& SetLoops(int count, LoopType type = LoopType::Restart);
    // Start value (otherwise the property's value when the tween starts, after its delay).
    TweenRef& From(Vec2 value);
    TweenRef& From(float value);
    // Ownership for cancellation (default: the target node, or the owner given to Value()).
    TweenRef& SetOwner(const Lifetime& owner);
    TweenRef& OnComplete(std::function<void()> done);

    TweenId Id() const { return id_; }
    bool Active() const;
    void Kill(bool complete = false);

private:
    Tweens* tweens_ = nullptr;
    TweenId id_ = 0;
};

// Runs tweens once per frame on game time. Stores every live tween with its target (held
// weakly: a tween whose node is gone is dropped, never applied) and its owner.
//
// Timing: a tween's clock starts at the first pass after it was made, where it shows its start
// value; it shows the end value on the first frame at or after start + delay + duration, and then
// completes. Tweens made during a pass (e.g. from a completion) start on the next pass.
// Kill with complete = true jumps to the final value and runs the completion.
class Tweens {
public:
    Tweens() = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenRef Move(Node& node, Vec2 to, double duration);  // local position
    TweenRef Scale(Node& node, Vec2 to, double duration);
    TweenRef Scale(Node& node, float to, double duration) { return Scale(node, Vec2{to, to}, duration); }
    TweenRef Rotate(Node& node, float toDegrees, double duration);
    TweenRef Fade(Node& node, float toOpacity, double duration);  // opacity group
    TweenRef Value(const Lifetime& owner, float from, float to, double duration,
                   std::function<void(float)> apply);

    void Kill(TweenId id, bool complete = false);
    // Kills every tween owned by `owner`; returns how many.
    size_t KillOwner(const Lifetime& owner, bool complete = false);
    // Kills every tween that targets `node`.
    size_t KillTarget(const Node& node, bool complete = false);
    bool IsActive(TweenId id) const;
    size_t ActiveCount() const { return index_.size(); }

    void Tick(const FrameTime& time);

private:
    friend class TweenRef;
    enum class Property { Position, Scale, Rotation, Opacity, Value };
    struct Tween {
        TweenId id;
        Property property;
        Node* target = nullptr;
        Lifetime::Weak targetAlive;
        Lifetime::Weak owner;
        std::function<void(float)> apply;
        Vec2 from, to;
        bool hasFrom = false;
        double duration = 0;
        double delay = 0;
        Ease ease = Ease::Linear;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        std::function<void()> onComplete;
        double startTime = -1;  // set on the first pass
        bool begun = false;     // start value captured
        bool dead = false;
    };

    TweenRef Make(Property property, Node* target, const Lifetime& owner, Vec2 to, double duration);
    Tween* Find(TweenId id);
    void Capture(Tween& t);
    void Apply(Tween& t, float eased);
    void ApplyFinal(Tween& t);
    void Remove(Tween& t);
    bool TargetGone(const Tween& t) const;

    std::vector<std::unique_ptr<Tween>> tweens_;
    std::unordered_map<TweenId, Tween*> index_;
    TweenId nextId_ = 1;
    bool ticking_ = false;
};

}  // namespace vx
