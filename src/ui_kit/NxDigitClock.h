#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Node.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxText;

// Clock digits: "hh:mm:ss" drawn one digit per tile, so digits never shift as they change.
class NxDigits : public vx::Node {
public:
    explicit NxDigits(std::string name = "NxDigits");
    void Show(long long totalSeconds);
    const std::string& Shown() const { return shown_; }

private:
    NxText* digits_[8] = {};
    std::string shown_;
};

// A digit-clock countdown: once started, counts down to 0 second by second, then raises onDone.
class NxCountDown : public NxDigits {
public:
    explicit NxCountDown(NxUiContext& ui, std::string name = "NxCountDown")
        : NxDigits(std::move(name)), ui_(ui) {}
    std::function<void()> onDone;
    void StartCountDown(int seconds);
    void StopCountDown() { run_ = std::make_unique<vx::Lifetime>(); }

private:
    NxUiContext& ui_;
    int left_ = 0;
    std::unique_ptr<vx::Lifetime> run_ = std::make_unique<vx::Lifetime>();
};

// The time of day in clock digits, once started; `now` gives seconds since midnight.
class NxClock : public NxDigits {
public:
    explicit NxClock(NxUiContext& ui, std::string name = "NxClock") : NxDigits(std::move(name)), ui_(ui) {}
    std::function<long long()> now;
    void StartClock();
    void StopClock() { run_ = std::make_unique<vx::Lifetime>(); }

private:
    NxUiContext& ui_;
    std::unique_ptr<vx::Lifetime> run_ = std::make_unique<vx::Lifetime>();
};

}  // namespace NxSdk
