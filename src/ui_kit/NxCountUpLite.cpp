/*
 * Steps the shared counter by +1 and, after a pause, rebuilds it from the exact time.
 */
#include "ui_kit/NxCountUpLite.h"

namespace NxSdk {

NxCountUpLite::NxCountUpLite(NxUiContext& ui, std::string name) : NxCountLite(ui, std::move(name), +1) {}

void NxCountUpLite::StartCountUp() {
    if (seconds < 0) {
        seconds = 0;
        secondReal = 0;
    }
    if (txtCountDown) txtCountDown->SetColor(colorNormal);
    ShowTime();
    Start();
}

void NxCountUpLite::OnResumed(double pausedSeconds) {
    // 12.25 s plus a 10 s pause shows 22, with the next tick due in 0.75 s. SetSeconds stops the
    // ticking, so it has to be started again.
    SetSeconds(secondReal + float(pausedSeconds));
    StartCountUp();
}

}  // namespace NxSdk
