#pragma once

#include <string>

#include "ui_kit/NxCountLite.h"

namespace NxSdk {

// A second-by-second countdown label. Ticks once the fraction of its starting time has passed,
// then every second, down to 0, where it is done and raises OnCountDownComplete. At or below
// timeShowSpecial seconds (when set) it switches to colorSpecial once and raises OnShowSpecial.
// A pause of the app is taken off the remaining time at resume.
class NxCountDownLite : public NxCountLite {
public:
    explicit NxCountDownLite(NxUiContext& ui, std::string name = "NxCountDownLite");

    vx::Color colorSpecial = vx::Color::Hex(0xFF5A3C);
    int timeShowSpecial = 0;  // 0: never
    bool isShowSpecial = false;
    vx::Signal<> OnCountDownComplete;
    vx::Signal<> OnShowSpecial;

    void SetSeconds(float secondTemp) override;
    void StartCountDown();
    void StopCountDown() { Stop(); }
    void ShowTextOnly(const std::string& str, bool isSpecial);
    void ShowTextOnly(const std::string& str, vx::Color cText);

protected:
    bool AfterTick() override;
    void AfterShow() override;
    void OnResumed(double pausedSeconds) override;

private:
    void RestoreNormalColor();
};

}  // namespace NxSdk
