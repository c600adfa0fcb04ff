#pragma once

#include <memory>
#include <string>

#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "runtime/TextNode.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxText;

enum class NxCountDownType { SECONDS = 0, MINUS = 1, HOURS = 2, DAYS = 3 };

// What the countdown and count-up labels share: a whole-second value shown as a clock
// (txtCountDown, its own stretched text unless pointed elsewhere), the exact time behind it, the
// ticking stepped by the frame loop, and the correction after the app was paused.
//
// State: `seconds` is the value shown; `secondReal` the exact time; `delay` the fraction of a
// second before the first tick. Ticking stops when the label is hidden or destroyed, and starts
// again only through Start().
class NxCountLite : public vx::Node {
public:
    NxCountLite(NxUiContext& ui, std::string name, int step);
    ~NxCountLite() override;

    vx::TextNode* txtCountDown = nullptr;
    NxCountDownType typeCountDown = NxCountDownType::SECONDS;
    bool autoChangeType = false;
    bool showSecondText = false;
    vx::Color colorNormal = vx::Color::White();

    int seconds = 0;
    float secondReal = 0;
    float delay = 0;
    bool isCountDone = true;
    double timePause = 0;

    vx::Signal<int> OnChangeNumber;

    virtual void SetSeconds(float secondTemp);
    // Exact time left (down) or counted (up), never below 0.
    float GetSeconds() const { return secondReal > 0 ? secondReal : 0; }
    bool Ticking() const { return ticking_; }
    void SetColor(vx::Color cText, bool stopAll);

    // The text for a number of seconds: SECONDS "ss", MINUS "mm:ss", HOURS "hh:mm:ss", DAYS
    // "dd day(s), hh:mm:ss" (each field at least two digits); with autoChange the larger of the
    // type and what the time needs. `days` is the unit word, already lower-cased.
    static std::string Format(int totalSeconds, NxCountDownType type, bool autoChange, const std::string& day,
                              const std::string& days);

protected:
    void Start();
    void Stop();
    void ShowTime();
    void ShowText(const std::string& text, vx::Color color);
    // Called after each tick has changed `seconds`; returns false to stop ticking.
    virtual bool AfterTick() = 0;
    // Called by ShowTime after the text is set (the countdown's special colour).
    virtual void AfterShow() {}
    virtual void OnResumed(double pausedSeconds) = 0;
    void OnActiveChanged(bool activeInHierarchy) override;
    NxUiContext& ui_;

private:
    void Tick(double dt);

    int step_;
    bool ticking_ = false;
    double tickLeft_ = 0;
    std::unique_ptr<vx::Lifetime> run_ = std::make_unique<vx::Lifetime>();
    vx::Connection pause_, resume_;
};

}  // namespace NxSdk
