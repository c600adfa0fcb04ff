/*
 * Advances tweens once per frame and applies them to nodes or setter functions. The factory
 * methods build a record through Make and return a TweenRef, whose setters look the record up by
 * id and change it in place. Tick drops tweens whose owner or target is gone, captures the start
 * value once the delay is over, then applies the eased value or finishes the tween. Killed tweens
 * stay in the list until a running pass ends, because callbacks may create or kill tweens
 * meanwhile.
 */
#include "runtime/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "runtime/Log.h"
#include "runtime/Node.h"

namespace vx {
namespace {

// An exception is logged and swallowed here; if it escaped from Tick, the remaining tweens would
// miss the frame and ticking_ would stay true.
void RunCompletion(const std::function<void()>& done) {
    if (!done) return;
    try {
        done();
    } catch (const std::exception& e) {
        LogError("tweens", std::string("completion threw: ") + e.what());
    } catch (...) {
        LogError("tweens", "completion threw a non-standard exception");
    }
}

}  // namespace

// --- TweenRef ---

TweenRef& TweenRef::SetEase(Ease ease) {
    if (auto* t = tweens_ ? tweens_->Find(id_) : nullptr) t->ease = ease;
    return *this;
}
TweenRef& TweenRef::SetDelay(double seconds) {
    // A negative or NaN delay becomes 0.
    if (auto* t = tweens_ ? tweens_->Find(id_) : nullptr) t->delay = std::max(0.0, seconds);
    return *this;
}
TweenRef& TweenRef::SetLoops(int count, LoopType type) {
    if (auto* t = tweens_ ? tweens_->Find(id_) : nullptr) {
        // Tick finishes only tweens with a positive loop count, so a stored 0 would run forever;
        // it is taken as one run.
        t->loops = count == 0 ? 1 : count;
        t->loopType = type;
    }
    return *this;
}
TweenRef& TweenRef::From(Vec2 value) {
    if (auto* t = tweens_ ? tweens_->Find(id_) : nullptr) {
        t->from = value;
        t->hasFrom = true;
    }
    return *this;
}
TweenRef& TweenRef::From(float value) {
    return From(Vec2{value, value});
}
TweenRef& TweenRef::SetOwner(const Lifetime& owner) {
    // Replaces the owner set by Make. A target node is watched separately, so its destruction
    // still ends the tween.
    if (auto* t = tweens_ ? tweens_->Find(id_) : nullptr) t->owner = owner.Watch();
    return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> done) {
    if (auto* t = tweens_ ? tweens_->Find(id_) : nullptr) t->onComplete = std::move(done);
    return *this;
}
bool TweenRef::Active() const {
    return tweens_ && tweens_->IsActive(id_);
}
void TweenRef::Kill(bool complete) {
    if (tweens_) tweens_->Kill(id_, complete);
}

// --- Tweens ---

TweenRef Tweens::Make(Property property, Node* target, const Lifetime& owner, Vec2 to, double duration) {
    auto t = std::make_unique<Tween>();
    t->id = nextId_++;
    t->property = property;
    t->target = target;
    if (target) t->targetAlive = target->Life().Watch();
    t->owner = owner.Watch();
    t->to = to;
    // NaN and infinite durations become 0, which makes a single-run tween finish on its first pass
    // after the delay.
    t->duration = std::isfinite(duration) ? std::max(0.0, duration) : 0;
    index_[t->id] = t.get();
    TweenId id = t->id;
    tweens_.push_back(std::move(t));
    return TweenRef(this, id);
}

TweenRef Tweens::Move(Node& node, Vec2 to, double duration) {
    return Make(Property::Position, &node, node.Life(), to, duration);
}
TweenRef Tweens::Scale(Node& node, Vec2 to, double duration) {
    return Make(Property::Scale, &node, node.Life(), to, duration);
}
TweenRef Tweens::Rotate(Node& node, float toDegrees, double duration) {
    return Make(Property::Rotation, &node, node.Life(), {toDegrees, toDegrees}, duration);
}
TweenRef Tweens::Fade(Node& node, float toOpacity, double duration) {
    return Make(Property::Opacity, &node, node.Life(), {toOpacity, toOpacity}, duration);
}
TweenRef Tweens::Value(const Lifetime& owner, float from, float to, double duration,
                       std::function<void(float)> apply) {
    TweenRef ref = Make(Property::Value, nullptr, owner, {to, to}, duration);
    Tween* t = Find(ref.Id());
    t->apply = std::move(apply);
    t->from = {from, from};
    // Capture has no node to read a start value from, so it must be given here.
    t->hasFrom = true;
    return ref;
}

Tweens::Tween* Tweens::Find(TweenId id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
}

bool Tweens::IsActive(TweenId id) const {
    auto it = index_.find(id);
    return it != index_.end() && !it->second->dead && it->second->owner.Alive() && !TargetGone(*it->second);
}

bool Tweens::TargetGone(const Tween& t) const {
    return t.property != Property::Value && !t.targetAlive.Alive();
}

// Runs on the first applied frame, so a delayed tween starts from wherever the node is by then. A
// value given through From wins. Rotation and opacity use only x.
void Tweens::Capture(Tween& t) {
    t.begun = true;
    if (t.hasFrom) return;
    switch (t.property) {
        case Property::Position:
            t.from = t.target->Position();
            break;
        case Property::Scale:
            t.from = t.target->Scale();
            break;
        case Property::Rotation:
            t.from = {t.target->Rotation(), 0};
            break;
        case Property::Opacity:
            t.from = {t.target->Opacity(), 0};
            break;
        case Property::Value:
            break;
    }
}

void Tweens::Apply(Tween& t, float e) {
    switch (t.property) {
        case Property::Position:
            t.target->SetPosition(Lerp(t.from, t.to, e));
            break;
        case Property::Scale:
            t.target->SetScale(Lerp(t.from, t.to, e));
            break;
        case Property::Rotation:
            t.target->SetRotation(Lerp(t.from.x, t.to.x, e));
            break;
        case Property::Opacity:
            t.target->SetOpacity(Lerp(t.from.x, t.to.x, e));
            break;
        case Property::Value:
            if (t.apply) {
                try {
                    t.apply(Lerp(t.from.x, t.to.x, e));
                } catch (...) {
                    LogError("tweens", "a value tween's setter threw; the tween stops");
                    t.dead = true;
                }
            }
            break;
    }
}

// Skips the easing, so the tween lands on an exact end. Yoyo with 2 loops goes out and back and
// gets 0, the start value; 3 loops get 1, the end value. An endless tween killed with complete
// also gets 1.
void Tweens::ApplyFinal(Tween& t) {
    if (!t.begun) Capture(t);
    // A yoyo with an even number of loops ends where it began.
    bool backAtStart = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
    Apply(t, backAtStart ? 0.0f : 1.0f);
}

void Tweens::Remove(Tween& t) {
    t.dead = true;
    index_.erase(t.id);
    // Tick walks tweens_ by index, so erasing during a pass would shift entries under it; Tick
    // sweeps them afterwards.
    if (!ticking_) std::erase_if(tweens_, [](const auto& p) { return p->dead; });
}

void Tweens::Kill(TweenId id, bool complete) {
    Tween* t = Find(id);
    if (!t || t->dead) return;
    bool alive = t->owner.Alive() && !TargetGone(*t);
    // Taken out first because Remove can free the tween, while the completion runs after it.
    auto done = std::move(t->onComplete);
    if (complete && alive) ApplyFinal(*t);
    Remove(*t);
    if (complete && alive) RunCompletion(done);
}

size_t Tweens::KillOwner(const Lifetime& owner, bool complete) {
    // Ids are collected first, since Kill can erase from tweens_ and a completion can add to it,
    // and either would break the iteration.
    std::vector<TweenId> ids;
    for (auto& t : tweens_)
        if (!t->dead && t->owner.Owns(owner)) ids.push_back(t->id);
    for (TweenId id : ids)
        Kill(id, complete);
    return ids.size();
}

size_t Tweens::KillTarget(const Node& node, bool complete) {
    // The liveness test keeps out a tween whose dead node had the same address as this one.
    std::vector<TweenId> ids;
    for (auto& t : tweens_)
        if (!t->dead && t->target == &node && t->targetAlive.Alive()) ids.push_back(t->id);
    for (TweenId id : ids)
        Kill(id, complete);
    return ids.size();
}

void Tweens::Tick(const FrameTime& time) {
    ticking_ = true;
    const TweenId firstNew = nextId_;
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        // Tweens are held by unique_ptr, so t stays valid when a callback adds one and the vector
        // reallocates.
        Tween& t = *tweens_[i];
        if (t.dead || t.id >= firstNew) continue;
        if (!t.owner.Alive() || TargetGone(t)) {
            t.dead = true;
            index_.erase(t.id);
            continue;
        }
        if (t.startTime < 0) t.startTime = time.now;
        double local = time.now - t.startTime - t.delay;
        if (local + FrameTime::EPSILON < 0) continue;
        local = std::max(0.0, local);
        if (!t.begun) Capture(t);
        double cycles = t.duration > 0 ? local / t.duration : INFINITY;
        // With start 10, delay 0.1, duration 0.25 and 2 loops, local reaches 0.5 at time 10.6,
        // which is 2 * 0.25, and the tween ends.
        if (t.loops > 0 && (local + FrameTime::EPSILON) >= t.loops * t.duration) {
            auto done = std::move(t.onComplete);
            ApplyFinal(t);
            t.dead = true;
            // Out of the index before the completion runs, so the callback already sees the tween
            // as inactive.
            index_.erase(t.id);
            RunCompletion(done);
            continue;
        }
        if (!std::isfinite(cycles)) cycles = 0;  // endless loop of a zero-length tween
        double cycle = std::floor(cycles);
        float phase = float(cycles - cycle);
        // At 1.25 s into 1 s loops, cycle is 1 and phase 0.25; the odd cycle runs backwards, so
        // phase becomes 0.75.
        if (t.loopType == LoopType::Yoyo && int64_t(cycle) % 2 == 1) phase = 1 - phase;
        Apply(t, Evaluate(t.ease, phase));
    }
    ticking_ = false;
    std::erase_if(tweens_, [](const auto& p) { return p->dead; });
}

}  // namespace vx
