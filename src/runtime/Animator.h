#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/AnimationClip.h"
#include "runtime/Lifetime.h"
#include "runtime/Scheduler.h"
#include "runtime/Signal.h"
#include "runtime/Tweens.h"

namespace vx {

// Plays named clips on a node tree: SetTrigger("Open") plays the clip the trigger leads to
// (a transition added with AddTransition, else the clip of that name). Stores the clips, the
// transitions and the current state; owns the tweens and calls of the clip that plays (its own
// Lifetime), so a new trigger, Stop() or the animator's destruction ends them.
// Subscribers of onClipEnd hear each clip's end, with the clip's name, before the next state
// starts.
class Animator {
public:
    Animator(Scheduler& scheduler, Tweens& tweens) : scheduler_(scheduler), tweens_(tweens) {}
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;
    ~Animator();

    AnimationClip& AddClip(std::string name);
    AnimationClip* Clip(std::string_view name);
    void AddTransition(std::string trigger, std::string clip) {
        transitions_[std::move(trigger)] = std::move(clip);
    }

    // Plays the trigger's clip from its start; false (and nothing changes) when there is none.
    bool SetTrigger(std::string_view trigger);
    bool Play(std::string_view clip);
    // Ends the playing clip; with complete, its tweens jump to their end values (no end event).
    void Stop(bool complete = false);

    // The state's name: the playing clip, or the last one reached ("" before any).
    const std::string& CurrentState() const { return state_; }
    bool IsPlaying() const { return playing_; }
    // Seconds since the current clip started (0 when stopped).
    double StateTime() const;

    Signal<const std::string&> onClipEnd;

private:
    void Begin(AnimationClip& clip);
    void End(AnimationClip& clip);

    Scheduler& scheduler_;
    Tweens& tweens_;
    std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> transitions_;
    std::string state_;
    bool playing_ = false;
    double startedAt_ = 0;
    std::unique_ptr<Lifetime> run_ = std::make_unique<Lifetime>();  // renewed on every play
};

}  // namespace vx
