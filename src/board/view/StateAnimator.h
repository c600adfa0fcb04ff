#pragma once

#include <string>

#include "board/BoardHooks.h"
#include "runtime/Animator.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"

namespace NxSdk {
class NxText;
}

namespace vexaquz {

struct BoardTextures;

// The state cue object over the board: a banner that pops in with the cue's word and fades
// out. Hidden between cues; every clip end hides it.
class StateAnimator : public vx::Node {
public:
    StateAnimator(vx::Scheduler& scheduler, vx::Tweens& tweens, const BoardTextures& textures);

    // READY, START, DRAW, WIN, LOSE: hide, scale 1, show, fire the trigger. Others: nothing.
    void PlayAnim(StateAnimKey key);
    void OnAnimationDone();

    // "Ready", "Start", "Draw", "Win", "Lose" (empty for the sound-only keys).
    static const char* Trigger(StateAnimKey key);
    // The cue's word: the translation of "2_Puzzle/<Trigger>", or a Vietnamese default when no
    // translation is wired.
    static std::string Word(StateAnimKey key);

    vx::Animator& Anim() { return animator_; }
    NxSdk::NxText& Label() const { return *label_; }

private:
    vx::Node* content_ = nullptr;
    vx::ImageNode* banner_ = nullptr;
    NxSdk::NxText* label_ = nullptr;
    vx::Animator animator_;
    vx::Connection clipEnd_;
};

}  // namespace vexaquz
