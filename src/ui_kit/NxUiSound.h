#pragma once

#include <string_view>

namespace NxSdk {

// Plays the kit's interface sounds ("buttonclick_1", "done", ...). The audio controller
// implements it and is handed to the kit's context at wiring time; without one the kit is silent.
class NxUiSound {
public:
    virtual ~NxUiSound() = default;
    virtual void PlaySound(std::string_view name) = 0;
};

}  // namespace NxSdk
