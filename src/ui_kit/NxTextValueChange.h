#pragma once

#include <string>

#include "runtime/Node.h"
#include "runtime/TextNode.h"
#include "runtime/Tweens.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxText;

// A number label that runs to a new value instead of jumping (gold, points, counters). Money
// is shown with thousands groups, or in the short K/M/B form from minSubMoney on when isSubMoney;
// other numbers in their shortest decimal form. A new target while running starts from the
// value shown.
class NxTextValueChange : public vx::Node {
public:
    explicit NxTextValueChange(NxUiContext& ui, std::string name = "NxTextValueChange");

    vx::TextNode* txtNumber = nullptr;
    bool isMoney = true;
    bool isSubMoney = false;
    float minSubMoney = 1000000;
    float timeRun = 1;
    float number = 0;
    float targetNumber = 0;

    void SetNumber(float num);
    void UpdateNumber(float newNumber);
    void StopValueChange();
    // Changes the duration of later runs (not of one already running).
    void SetTimeRun(float seconds);
    void ShowOnlyText(const std::string& str);
    bool Running() const;

    std::string FormatValue(float value) const;

private:
    void Show(float value);
    void Cancel();

    NxUiContext& ui_;
    vx::TweenId run_ = 0;
};

}  // namespace NxSdk
