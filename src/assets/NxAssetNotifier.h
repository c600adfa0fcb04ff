#pragma once

#include <string>

#include "runtime/Lifetime.h"

namespace NxSdk {

// How the asset layer reaches the player: the error toast and the shared message popup of the
// screen framework. The kit's adapter implements it at wiring time; tests record the calls.
// Texts are translation keys or literal texts; the receiver translates (an untranslated text
// shows itself).
class NxAssetNotifier {
public:
    virtual ~NxAssetNotifier() = default;
    virtual void ShowErrorToast(const std::string& key) = 0;
    virtual void OpenPopup(const std::string& title, const std::string& content) = 0;
};

// A download progress display (the kit's NxProgressBar through an adapter). The controller
// holds it weakly: a display destroyed during a download is simply no longer updated.
class NxProgressView {
public:
    virtual ~NxProgressView() = default;
    // percent 0..100.
    virtual void SetProgress(float percent) = 0;
    const vx::Lifetime& ProgressLife() const { return progressLife_; }

private:
    vx::Lifetime progressLife_;
};

}  // namespace NxSdk
