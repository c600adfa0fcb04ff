/*
 * Turns a number of seconds into eight characters and gives each its own text node. The countdown
 * and the clock show a value at once and then every second from a scheduler job owned by run_,
 * which is replaced on each start so that only one job runs.
 */
#include "ui_kit/NxDigitClock.h"

#include <algorithm>
#include <cstdio>

#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {

NxDigits::NxDigits(std::string name) : vx::Node(std::move(name)) {
    SetSize({8 * 30, 50});
    for (int i = 0; i < 8; ++i) {
        auto& d = Add<NxText>("d" + std::to_string(i));
        d.SetAnchor({0, 0.5f});
        d.SetPivot({0, 0.5f});
        d.SetSize({30, 50});
        d.SetPosition({30.0f * float(i), 0});
        d.SetAlign(vx::TextAlign::Center);
        d.SetVAlign(vx::TextVAlign::Middle);
        d.SetFontSize(NxTheme::TEXT_TITLE);
        d.SetColor(NxTheme::GOLD_LIGHT);
        digits_[i] = &d;
    }
    Show(0);
}

void NxDigits::Show(long long total) {
    total = std::max(0LL, total);
    char buf[32];
    // Capping the hours at 99 keeps the string at exactly eight characters, one per tile: 3725
    // gives "01:02:05".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", std::min(99LL, total / 3600), total % 3600 / 60,
                  total % 60);
    shown_ = buf;
    for (int i = 0; i < 8; ++i)
        digits_[i]->SetText(std::string(1, shown_[size_t(i)]));
}

void NxCountDown::StartCountDown(int seconds) {
    StopCountDown();
    left_ = std::max(0, seconds);
    Show(left_);
    ui_.GetScheduler().Every(*run_, 1, [this] {
        left_ = std::max(0, left_ - 1);
        Show(left_);
        if (left_ == 0) {
            // Stopping before onDone lets the handler start a new countdown without having it
            // cancelled here. A start from 0 also arrives here, one second later.
            StopCountDown();
            if (onDone) onDone();
        }
    });
}

void NxClock::StartClock() {
    StopClock();
    auto tick = [this] {
        // Wraps at midnight: 90000 shows as 01:00:00. Without a source the digits stay as they
        // are.
        if (now) Show(now() % 86400);
    };
    tick();
    ui_.GetScheduler().Every(*run_, 1, tick);
}

}  // namespace NxSdk
