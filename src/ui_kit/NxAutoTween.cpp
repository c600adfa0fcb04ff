/*
 * Restarts one looping move or scale tween at each showing, with scale_ choosing which property it
 * drives.
 */
#include "ui_kit/NxAutoTween.h"

namespace NxSdk {

void NxAutoTween::OnShown() {
    ShownNextFrame(ui_.GetScheduler(), [this] { Begin(); });
}

void NxAutoTween::Begin() {
    if (!recorded_) {
        // Recorded once only; a later showing could find the node stopped partway and take that as
        // its start.
        start_ = scale_ ? Scale() : Position();
        recorded_ = true;
    }
    ui_.GetTweens().Kill(tween_);
    vx::TweenRef ref;
    if (scale_) {
        SetScale(start_);
        ref = ui_.GetTweens().Scale(*this, vTarget, time);
    } else {
        SetPosition(start_);
        ref = ui_.GetTweens().Move(*this, vTarget, time);
    }
    tween_ = ref.SetEase(easeType).SetLoops(loops, loopType).Id();
}

void NxAutoTween::OnHidden() {
    ui_.GetTweens().Kill(tween_);
    tween_ = 0;
}

}  // namespace NxSdk
