/*
 * Shows a number and animates it with a tween. UpdateNumber starts a run that writes number and
 * the label at each step, while targetNumber holds the end value from the start. Every path that
 * sets the label directly cancels the run first, so an old tween can't overwrite it.
 */
#include "ui_kit/NxTextValueChange.h"

#include <charconv>
#include <cmath>

#include "common/NxCommon.h"
#include "ui_kit/NxText.h"

namespace NxSdk {

NxTextValueChange::NxTextValueChange(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    auto& text = Add<NxText>("txtNumber");
    text.SetStretch(true);
    text.SetVAlign(vx::TextVAlign::Middle);
    txtNumber = &text;
}

std::string NxTextValueChange::FormatValue(float value) const {
    if (!std::isfinite(value)) value = 0;
    if (isMoney) {
        if (isSubMoney && value >= minSubMoney) return NxCommon::ConvertSubMoneyString(value, 3, false);
        return NxCommon::ConvertStringMoney(value, ",");
    }
    char buf[32];
    // to_chars writes no terminating zero, so the string is cut at r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

void NxTextValueChange::Show(float value) {
    if (txtNumber) txtNumber->SetText(FormatValue(value));
}

bool NxTextValueChange::Running() const {
    // A nonzero id alone isn't proof of a live tween, so the tween system is asked too.
    return run_ && ui_.GetTweens().IsActive(run_);
}

void NxTextValueChange::Cancel() {
    if (run_) ui_.GetTweens().Kill(run_);
    run_ = 0;
}

void NxTextValueChange::SetNumber(float num) {
    Cancel();
    number = targetNumber = num;
    Show(num);
}

void NxTextValueChange::UpdateNumber(float newNumber) {
    targetNumber = newNumber;
    // Cancelling leaves number where the run had got to: retargeted to 200 while showing 40, the
    // next run goes from 40 to 200.
    Cancel();
    if (timeRun <= 0) {
        SetNumber(newNumber);
        return;
    }
    run_ = ui_.GetTweens()
               .Value(Life(), number, newNumber, timeRun,
                      [this](float v) {
                          number = v;
                          Show(v);
                      })
               .OnComplete([this, newNumber] {
                   run_ = 0;
                   // Ends on the exact target, whatever the last interpolated step gave.
                   number = newNumber;
                   Show(newNumber);
               })
               .Id();
}

void NxTextValueChange::StopValueChange() {
    Cancel();
    // Stopping jumps to the target; it doesn't freeze at the value shown.
    number = targetNumber;
    Show(targetNumber);
}

void NxTextValueChange::SetTimeRun(float seconds) {
    if (!Running()) timeRun = seconds;
}

void NxTextValueChange::ShowOnlyText(const std::string& str) {
    // number and targetNumber stay as they were; only the label changes.
    Cancel();
    if (txtNumber) txtNumber->SetText(str);
}

}  // namespace NxSdk
