#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Easing.h"
#include "runtime/Math.h"
#include "runtime/Tweens.h"

namespace vx {

class Node;

// A named timeline of tweens and calls, played by an Animator. Stores recipes, not running
// tweens: each play makes fresh tweens. Times are seconds from the clip's start. Targets are
// held as plain pointers; a target destroyed before the clip plays is skipped (tweens check it).
class AnimationClip {
public:
    explicit AnimationClip(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // Any tween: `make` builds it (ease, from, loops...) and the clip sets its delay and owner.
    AnimationClip& Tween(double at, double duration, std::function<TweenRef(Tweens&)> make);
    AnimationClip& Move(Node& target, Vec2 to, double duration, Ease ease = Ease::Linear, double at = 0,
                        std::optional<Vec2> from = std::nullopt);
    AnimationClip& Scale(Node& target, Vec2 to, double duration, Ease ease = Ease::Linear, double at = 0,
                         std::optional<Vec2> from = std::nullopt);
    AnimationClip& Rotate(Node& target, float to, double duration, Ease ease = Ease::Linear, double at = 0,
                          std::optional<float> from = std::nullopt);
    AnimationClip& Fade(Node& target, float to, double duration, Ease ease = Ease::Linear, double at = 0,
                        std::optional<float> from = std::nullopt);
    AnimationClip& Call(double at, std::function<void()> call);
    // Plays again at its end instead of stopping (the end event fires every time).
    AnimationClip& SetLoop(bool loop) {
        loop_ = loop;
        return *this;
    }
    // State entered at the clip's end (played when a clip of that name exists).
    AnimationClip& SetNext(std::string state) {
        next_ = std::move(state);
        return *this;
    }
    // Overrides the length (default: the end of the last entry).
    AnimationClip& SetLength(double seconds) {
        length_ = seconds;
        return *this;
    }

    double Length() const;
    // A clip with no entries and no set length is a resting state: it plays forever, no end event.
    bool Resting() const { return entries_.empty() && !length_; }
    bool Loops() const { return loop_; }
    const std::string& Next() const { return next_; }

private:
    friend class Animator;
    struct Entry {
        double at = 0;
        double duration = 0;
        std::function<TweenRef(Tweens&)> make;  // a tween, or
        std::function<void()> call;             // a call
    };
    std::string name_;
    std::vector<Entry> entries_;
    std::optional<double> length_;
    bool loop_ = false;
    std::string next_;
};

}  // namespace vx
