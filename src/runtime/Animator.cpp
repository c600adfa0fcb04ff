/*
 * Runs one clip at a time by handing its entries to the shared scheduler and tweens under the
 * Lifetime in run_. A trigger goes through Play, which stops the old run and calls Begin; Begin
 * also schedules End, which loops the clip or moves on to the next one. Stop replaces run_, and
 * that is how End learns that a listener took over.
 */
#include "runtime/Animator.h"

namespace vx {

Animator::~Animator() {
    tweens_.KillOwner(*run_);
    scheduler_.CancelOwner(*run_);
}

AnimationClip& Animator::AddClip(std::string name) {
    auto clip = std::make_unique<AnimationClip>(name);
    AnimationClip& ref = *clip;
    clips_[std::move(name)] = std::move(clip);
    return ref;
}

AnimationClip* Animator::Clip(std::string_view name) {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

bool Animator::SetTrigger(std::string_view trigger) {
    auto t = transitions_.find(trigger);
    // A transition wins over a clip named like the trigger. If its target clip is missing the
    // result is false, with no second try under the trigger's own name.
    return Play(t != transitions_.end() ? std::string_view(t->second) : trigger);
}

bool Animator::Play(std::string_view name) {
    AnimationClip* clip = Clip(name);
    if (!clip) return false;
    Stop(false);
    Begin(*clip);
    return true;
}

void Animator::Stop(bool complete) {
    // Both cancellations come before run_ is replaced, because delayed tweens hold a reference to
    // the old Lifetime.
    tweens_.KillOwner(*run_, complete);
    scheduler_.CancelOwner(*run_);
    run_ = std::make_unique<Lifetime>();
    playing_ = false;
}

double Animator::StateTime() const {
    return playing_ ? scheduler_.Now() - startedAt_ : 0;
}

void Animator::Begin(AnimationClip& clip) {
    state_ = clip.Name();
    playing_ = true;
    startedAt_ = scheduler_.Now();
    const Lifetime& run = *run_;
    for (auto& e : clip.entries_) {
        if (e.make) {
            if (e.at <= 0) {
                e.make(tweens_).SetOwner(run);
            } else {
                // Made when due, so the tween starts from the values the clip has reached.
                auto make = e.make;
                scheduler_.After(run, e.at, [this, make, &run] { make(tweens_).SetOwner(run); });
            }
        } else if (e.call) {
            scheduler_.After(run, e.at, e.call);
        }
    }
    // A resting clip gets no End, so it counts as playing until something stops it.
    if (clip.Resting()) return;
    AnimationClip* c = &clip;
    scheduler_.After(run, clip.Length(), [this, c] { End(*c); });
}

void Animator::End(AnimationClip& clip) {
    // Tweens that end with the clip show their end values when listeners hear of it.
    tweens_.KillOwner(*run_, true);
    playing_ = false;
    std::string name = clip.Name();
    // Play or Stop in a listener destroys this Lifetime, so the watch reads dead and End leaves
    // the new state alone.
    Lifetime::Weak runAlive = run_->Watch();
    onClipEnd.Emit(name);
    if (!runAlive.Alive()) return;  // a listener started something else
    if (clip.Loops()) {
        Stop(false);
        Begin(clip);
    } else if (!clip.Next().empty() && Clip(clip.Next())) {
        Play(clip.Next());
    }
}

}  // namespace vx
