#pragma once

#include <functional>
#include <string>

#include "runtime/Button.h"
#include "ui_kit/NxBehaviour.h"
#include "ui_kit/NxCountDownLite.h"

namespace NxSdk {

// Presses a button by itself after a countdown: each time it is shown with countdown > 0 it runs
// the attached NxCountDownLite for that long, then clicks btAction, raises actionCallback and,
// with autoHide, hides itself.
class NxAutoAction : public NxBehaviour {
public:
    explicit NxAutoAction(NxUiContext& ui, std::string name = "NxAutoAction")
        : NxBehaviour(std::move(name)), ui_(ui) {}

    float countdown = 0;
    NxCountDownLite* countDown = nullptr;
    vx::Button* btAction = nullptr;
    std::function<void()> actionCallback;
    bool autoHide = true;

protected:
    void OnShown() override;
    void OnHidden() override { done_.Disconnect(); }

private:
    void Begin();
    void Act();
    NxUiContext& ui_;
    vx::Connection done_;
};

// Raises EnabledCallback when shown and DisabledCallback when hidden.
class NxAutoEnableOrDisableCallback : public NxBehaviour {
public:
    explicit NxAutoEnableOrDisableCallback(std::string name = "NxAutoEnableOrDisableCallback")
        : NxBehaviour(std::move(name)) {}
    vx::Signal<> EnabledCallback;
    vx::Signal<> DisabledCallback;

protected:
    void OnShown() override { EnabledCallback.Emit(); }
    void OnHidden() override { DisabledCallback.Emit(); }
};

}  // namespace NxSdk
