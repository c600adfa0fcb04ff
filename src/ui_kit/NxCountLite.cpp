/*
 * Splits a time into a shown whole number, an exact value and a first delay, then steps it from
 * the frame loop. SetSeconds prepares these values and leaves the counter stopped; Start hooks
 * Tick to each frame until Stop replaces run_, which owns that callback. Each step changes
 * seconds, raises OnChangeNumber, shows the text and asks the subclass through AfterTick whether
 * to go on.
 */
#include "ui_kit/NxCountLite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/NxUtf8.h"
#include "ui_kit/NxText.h"

namespace NxSdk {
namespace {

// Longest time a label takes: larger values (and garbage) are clamped to it.
constexpr float MAX_SECONDS = 1e9f;

std::string Two(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

}  // namespace

NxCountLite::NxCountLite(NxUiContext& ui, std::string name, int step)
    : vx::Node(std::move(name)), ui_(ui), step_(step) {
    auto& text = Add<NxText>("txtCountDown");
    text.SetStretch(true);
    text.SetAlign(vx::TextAlign::Center);
    text.SetVAlign(vx::TextVAlign::Middle);
    txtCountDown = &text;
    pause_ = ui.Loop().onPause.Connect([this] { timePause = ui_.WallSeconds(); });
    resume_ = ui.Loop().onResume.Connect([this] {
        // A finished, stopped or hidden label has no running time to correct. The lower bound of 0
        // below ignores a clock that went backwards during the pause.
        if (isCountDone || !ticking_ || !ActiveInHierarchy()) return;
        OnResumed(std::max(0.0, ui_.WallSeconds() - timePause));
    });
}

NxCountLite::~NxCountLite() = default;

std::string NxCountLite::Format(int totalSeconds, NxCountDownType type, bool autoChange,
                                const std::string& day, const std::string& days) {
    long long t = std::max(0, totalSeconds);
    if (autoChange) {
        NxCountDownType needed = t >= 86400  ? NxCountDownType::DAYS
                                 : t >= 3600 ? NxCountDownType::HOURS
                                 : t >= 60   ? NxCountDownType::MINUS
                                             : NxCountDownType::SECONDS;
        // Relies on the enum running from the smallest unit to the largest. 90 seconds with type
        // SECONDS becomes MINUS and reads "01:30"; without autoChange it reads "90".
        type = std::max(type, needed);
    }
    switch (type) {
        case NxCountDownType::SECONDS:
            return Two(t);
        case NxCountDownType::MINUS:
            return Two(t / 60) + ":" + Two(t % 60);
        case NxCountDownType::HOURS:
            return Two(t / 3600) + ":" + Two(t % 3600 / 60) + ":" + Two(t % 60);
        case NxCountDownType::DAYS: {
            long long d = t / 86400;
            // 90061 seconds give "01 day, 01:01:01" when the unit word is "day"; the plural word
            // starts at 2 days.
            return Two(d) + " " + (d > 1 ? days : day) + ", " + Two(t % 86400 / 3600) + ":" +
                   Two(t % 3600 / 60) + ":" + Two(t % 60);
        }
    }
    return Two(t);
}

void NxCountLite::SetSeconds(float secondTemp) {
    Stop();
    isCountDone = true;
    // Infinite or NaN input becomes 0, and the clamp keeps the later conversion to int in range.
    float s = std::isfinite(secondTemp) ? std::clamp(secondTemp, -MAX_SECONDS, MAX_SECONDS) : 0.0f;
    // Summed frame times drift by a few microseconds: within a millisecond of a whole second
    // counts as that second.
    if (std::fabs(s - std::round(s)) < 1e-3f) s = std::round(s);
    // Truncation gives a negative time a fraction of at most 0, so its delay stays 0.
    float whole = std::trunc(s);
    float fraction = s - whole;
    secondReal = s;
    if (step_ < 0) {
        // Counting down shows the second under way: 59.5 left shows 60 until half a second passed.
        seconds = int(whole) + (fraction > 0 ? 1 : 0);
        delay = fraction > 0 ? fraction : 0;
    } else {
        // Counting up shows the seconds completed; the next one completes after the rest of it.
        seconds = int(whole);
        // 12.25 counted shows 12 and ticks first after 0.75 s.
        delay = fraction > 0 ? 1 - fraction : 0;
    }
    ShowTime();
}

void NxCountLite::SetColor(vx::Color cText, bool stopAll) {
    if (stopAll) Stop();
    if (txtCountDown) txtCountDown->SetColor(cText);
}

void NxCountLite::Start() {
    Stop();
    isCountDone = false;
    ticking_ = true;
    // With no fraction to wait for, the first tick comes after a full second.
    tickLeft_ = delay > 0 ? delay : 1;
    ui_.GetScheduler().EachFrame(*run_, [this](const vx::FrameTime& t) { Tick(t.delta); });
}

void NxCountLite::Stop() {
    ticking_ = false;
    run_ = std::make_unique<vx::Lifetime>();
}

void NxCountLite::Tick(double dt) {
    tickLeft_ -= dt;
    // The double negation makes the sign follow step_: counting down subtracts the frame time,
    // counting up adds it.
    secondReal -= float(dt) * float(-step_);
    // Loops so that a long frame catches up: with 1 s left to the tick, a 2.5 s frame steps twice
    // and leaves 0.5 s.
    while (ticking_ && tickLeft_ <= vx::FrameTime::EPSILON) {
        seconds = std::max(0, seconds + step_);
        OnChangeNumber.Emit(seconds);
        ShowTime();
        if (!ticking_) return;  // a listener stopped or reset it
        if (!AfterTick()) {
            Stop();
            return;
        }
        // Adding to the remainder, rather than setting it to 1, carries the overshoot into the
        // next second and avoids drift.
        tickLeft_ += 1;
    }
}

void NxCountLite::ShowTime() {
    std::string day = NxUtf8::ToLower(ui_.Translate("DAY"));
    std::string days = NxUtf8::ToLower(ui_.Translate("DAYS"));
    std::string text = Format(seconds, typeCountDown, autoChangeType, day, days);
    if (showSecondText) text += "s";
    if (txtCountDown) txtCountDown->SetText(text);
    AfterShow();
}

// Replaces the clock with free text. The time is zeroed as well, so GetSeconds returns 0, and
// AfterShow is not called.
void NxCountLite::ShowText(const std::string& text, vx::Color color) {
    Stop();
    isCountDone = true;
    seconds = 0;
    secondReal = 0;
    delay = 0;
    if (txtCountDown) {
        txtCountDown->SetColor(color);
        txtCountDown->SetText(text);
    }
}

void NxCountLite::OnActiveChanged(bool activeInHierarchy) {
    if (!activeInHierarchy) Stop();
}

}  // namespace NxSdk
