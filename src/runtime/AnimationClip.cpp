/*
 * Records what a clip will do as timed entries, without starting anything. Move, Scale, Rotate and
 * Fade each wrap their arguments in a function and pass it to Tween, which stores it; Call stores
 * a plain callback. Each builder returns the clip, so calls can be chained.
 */
#include "runtime/AnimationClip.h"

#include <algorithm>

#include "runtime/Node.h"

namespace vx {

AnimationClip& AnimationClip::Tween(double at, double duration, std::function<TweenRef(Tweens&)> make) {
    // Negative times are raised to 0, so no entry starts before the clip does.
    entries_.push_back({std::max(0.0, at), std::max(0.0, duration), std::move(make), nullptr});
    return *this;
}

AnimationClip& AnimationClip::Move(Node& target, Vec2 to, double duration, Ease ease, double at,
                                   std::optional<Vec2> from) {
    // The function runs later and captures by value; capturing the reference itself would copy the
    // node, so a pointer is captured.
    Node* t = &target;
    return Tween(at, duration, [=](Tweens& tw) {
        TweenRef r = tw.Move(*t, to, duration).SetEase(ease);
        if (from) r.From(*from);
        return r;
    });
}

AnimationClip& AnimationClip::Scale(Node& target, Vec2 to, double duration, Ease ease, double at,
                                    std::optional<Vec2> from) {
    Node* t = &target;
    return Tween(at, duration, [=](Tweens& tw) {
        TweenRef r = tw.Scale(*t, to, duration).SetEase(ease);
        if (from) r.From(*from);
        return r;
    });
}

AnimationClip& AnimationClip::Rotate(Node& target, float to, double duration, Ease ease, double at,
                                     std::optional<float> from) {
    Node* t = &target;
    return Tween(at, duration, [=](Tweens& tw) {
        TweenRef r = tw.Rotate(*t, to, duration).SetEase(ease);
        if (from) r.From(*from);
        return r;
    });
}

AnimationClip& AnimationClip::Fade(Node& target, float to, double duration, Ease ease, double at,
                                   std::optional<float> from) {
    Node* t = &target;
    return Tween(at, duration, [=](Tweens& tw) {
        TweenRef r = tw.Fade(*t, to, duration).SetEase(ease);
        if (from) r.From(*from);
        return r;
    });
}

AnimationClip& AnimationClip::Call(double at, std::function<void()> call) {
    // A call takes no time and has no make function, which tells it from a tween.
    entries_.push_back({std::max(0.0, at), 0, nullptr, std::move(call)});
    return *this;
}

double AnimationClip::Length() const {
    // A set length wins even when entries run past it. Otherwise a tween at 0.5 lasting 1 and a
    // call at 2 give 2.
    if (length_) return std::max(0.0, *length_);
    double end = 0;
    for (auto& e : entries_)
        end = std::max(end, e.at + e.duration);
    return end;
}

}  // namespace vx
