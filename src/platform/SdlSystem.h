#pragma once

#include <memory>
#include <string>

namespace vx {

// SDL, SDL_image and SDL_ttf initialised for as long as an instance lives (instances nest; the
// last one out shuts them down). Headless forces SDL's "dummy" video driver, so it works with no
// display at all.
class SdlSystem {
public:
    // Null with `error` set (SDL's reason) when SDL cannot start, e.g. no display.
    static std::unique_ptr<SdlSystem> Start(bool headless, std::string* error);
    ~SdlSystem();
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;

private:
    SdlSystem() = default;
};

}  // namespace vx
