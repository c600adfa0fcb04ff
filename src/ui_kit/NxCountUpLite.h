#pragma once

#include <string>

#include "ui_kit/NxCountLite.h"

namespace NxSdk {

// A second-by-second count-up label (time spent): adds 1 every second, never completes; a pause
// of the app is added at resume.
class NxCountUpLite : public NxCountLite {
public:
    explicit NxCountUpLite(NxUiContext& ui, std::string name = "NxCountUpLite");

    void StartCountUp();
    void StopCountUp() { Stop(); }
    void ShowTextOnly(const std::string& str, vx::Color cText) { ShowText(str, cText); }

protected:
    bool AfterTick() override { return true; }
    void OnResumed(double pausedSeconds) override;
};

}  // namespace NxSdk
