#pragma once

#include <string>

#include "runtime/Node.h"
#include "runtime/Tweens.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxPanel;
class NxText;

// A download progress bar: a gold fill in a dark rounded track and the percent as text.
// RunFakeProgress creeps to 100 % when the real progress is unknown.
class NxProgressBar : public vx::Node {
public:
    explicit NxProgressBar(NxUiContext& ui, std::string name = "NxProgressBar");

    float currentPercent = 0;

    void SetProgress(float percent);
    // Runs from the current percent (99 when already at 100 or more) to 100 over
    // (100 - current) / 100 * second seconds.
    void RunFakeProgress(float second);
    void StopFakeProgress();
    bool FakeRunning() const;

    NxText& Text() const { return *text_; }
    float FillFraction() const { return fill_; }

private:
    void ShowFill(float fraction);

    NxUiContext& ui_;
    NxPanel* track_ = nullptr;
    NxPanel* imgFill_ = nullptr;
    NxText* text_ = nullptr;
    float fill_ = 0;
    vx::TweenId fake_ = 0;
};

}  // namespace NxSdk
