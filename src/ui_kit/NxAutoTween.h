#pragma once

#include <string>

#include "runtime/Tweens.h"
#include "ui_kit/NxBehaviour.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// NxAutoMove and NxAutoScale: remember the local position (scale) they had when they first
// started; each time they are shown, go back to it and tween to vTarget over `time` with loopType
// and easeType (loops < 0: forever). Hiding cancels the tween.
class NxAutoTween : public NxBehaviour {
public:
    vx::Vec2 vTarget;
    float time = 1;
    int loops = -1;
    vx::LoopType loopType = vx::LoopType::Yoyo;
    vx::Ease easeType = vx::Ease::InOutQuad;

protected:
    NxAutoTween(NxUiContext& ui, std::string name, bool scale)
        : NxBehaviour(std::move(name)), ui_(ui), scale_(scale) {}
    void OnShown() override;
    void OnHidden() override;

private:
    void Begin();
    NxUiContext& ui_;
    bool scale_;
    bool recorded_ = false;
    vx::Vec2 start_;
    vx::TweenId tween_ = 0;
};

class NxAutoMove : public NxAutoTween {
public:
    explicit NxAutoMove(NxUiContext& ui, std::string name = "NxAutoMove")
        : NxAutoTween(ui, std::move(name), false) {}
};

class NxAutoScale : public NxAutoTween {
public:
    explicit NxAutoScale(NxUiContext& ui, std::string name = "NxAutoScale")
        : NxAutoTween(ui, std::move(name), true) {}
};

}  // namespace NxSdk
