/*
 * Adds an end and a warning colour to the shared counter by stepping it by -1. The base class
 * calls AfterShow whenever it shows the time and AfterTick after each step, and the two signals
 * are raised from there or on resume.
 */
#include "ui_kit/NxCountDownLite.h"

#include <algorithm>

namespace NxSdk {

NxCountDownLite::NxCountDownLite(NxUiContext& ui, std::string name) : NxCountLite(ui, std::move(name), -1) {}

void NxCountDownLite::RestoreNormalColor() {
    if (!isShowSpecial) return;
    isShowSpecial = false;
    if (txtCountDown) txtCountDown->SetColor(colorNormal);
}

void NxCountDownLite::SetSeconds(float secondTemp) {
    Stop();
    // Must come before the base call, which shows the new time and may switch to the special
    // colour again at once.
    RestoreNormalColor();
    NxCountLite::SetSeconds(secondTemp);
}

void NxCountDownLite::StartCountDown() {
    if (seconds < 0) {
        seconds = 0;
        secondReal = 0;
    }
    RestoreNormalColor();
    ShowTime();
    Start();
}

bool NxCountDownLite::AfterTick() {
    if (seconds > 0) return true;
    isCountDone = true;
    secondReal = 0;
    OnCountDownComplete.Emit();
    return false;
}

void NxCountDownLite::AfterShow() {
    if (timeShowSpecial > 0 && !isShowSpecial && seconds <= timeShowSpecial) {
        isShowSpecial = true;
        if (txtCountDown) txtCountDown->SetColor(colorSpecial);
        OnShowSpecial.Emit();
    }
}

void NxCountDownLite::OnResumed(double pausedSeconds) {
    // With 59.5 s left and a pause of 20 s, 39.5 s remain and the label shows 40. At 0 no ticking
    // starts, so completion is raised here.
    float left = std::max(0.0f, secondReal - float(pausedSeconds));
    SetSeconds(left);
    if (left > 0)
        StartCountDown();
    else
        OnCountDownComplete.Emit();
}

void NxCountDownLite::ShowTextOnly(const std::string& str, bool isSpecial) {
    // Recording the flag lets a later SetSeconds or StartCountDown restore the normal colour.
    isShowSpecial = isSpecial;
    ShowText(str, isSpecial ? colorSpecial : colorNormal);
}

void NxCountDownLite::ShowTextOnly(const std::string& str, vx::Color cText) {
    ShowText(str, cText);
}

}  // namespace NxSdk
